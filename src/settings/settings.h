// What the player chose, kept between runs: the settings file's names and
// values, reading it with line-numbered complaints and writing it atomically.
#pragma once

#include "input/input.h"

#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Every choice the settings file can hold; the defaults are the game as it
// plays with no file at all.
struct Settings {
    bool fullscreen = false;
    // The window is 800 x 600 times this, or the largest that fits the desktop.
    int scale = 1;
    // Sound: whether a device is asked for at all, the volumes of the effects
    // and of the music (0 to 100), and the mute that M toggles.
    bool sound = true;
    int effects_volume = 100;
    int music_volume = 100;
    bool muted = false;
    // The keys and pad buttons of the controls.
    Bindings bindings;
    // The run's time shown on the closing picture.
    bool timer = false;
    // Practice's ghost of the best attempt, which G turns off and on.
    bool ghost = true;
    // Each frame of a level waits for the library's vertical retrace before
    // it is shown (why it is off by default: ChooseRetraceWait).
    bool vsync = false;
};

// The lines one name of the file reads and writes.
using SettingLines = std::vector<std::pair<std::string, std::string>>;

// One name the settings file may hold. A name ending in '.' stands for every
// name that starts with it ("bind." takes "bind.fire").
struct SettingName {
    const char* name;
    // Takes `value` of the line named `name` into `settings`; false when the
    // value is bad, which leaves `settings` as it was.
    bool (*read)(Settings& settings, const std::string& name, const std::string& value);
    // Adds the lines that store `settings`' choice for this name.
    void (*write)(const Settings& settings, SettingLines& lines);
    // What the value may be, for the complaint about a bad one.
    const char* expected;
    // Instead of `read`, for names whose values can be wrong in many ways:
    // takes the line as `read` does and returns what is wrong with it, or ""
    // when it was taken.
    std::string (*take)(Settings& settings, const std::string& name,
                        const std::string& value) = nullptr;
};

// The names the file may hold, in the order a fresh file lists them.
const std::vector<SettingName>& SettingNames();

// Helpers for the names' read and write functions.
bool ReadYesNo(const std::string& value, bool& out);
bool ReadInteger(const std::string& value, int low, int high, int& out);
std::string YesNo(bool value);

// The settings file: "$XDG_CONFIG_HOME/infamy/settings.cfg", or under
// "$HOME/.config" when that is unset, empty or relative; empty when neither
// gives an absolute folder.
std::string SettingsPath(const char* xdg_config_home, const char* home);
// The same from the environment.
std::string SettingsPath();

// Reads `name = value` lines from `in` into `settings`; blank lines and lines
// starting with '#' are skipped, and so is a comment after a value (a '#'
// after a blank); a later line wins over an earlier one. A line ends at LF,
// CR LF or CR; a UTF-8 byte-order mark at the start is skipped. Each line that
// cannot be taken gets one complaint naming `file` and the line number, with
// control bytes shown escaped, and leaves its setting as it was.
void ReadSettings(std::istream& in, const std::string& file, Settings& settings,
                  std::ostream& complaints);
// The file at `path` into `settings`: nothing happens when it is missing, and
// an unreadable one is one complaint. Never fatal.
void LoadSettings(const std::string& path, Settings& settings, std::ostream& complaints);

// The text of a settings file holding `settings`, made from the file's old
// text: each name's line gets the new value where it stands, with its
// comment (a line whose value stays is kept whole); comments and every line
// the game did not take (unknown, malformed, refused) stay byte for byte;
// names the old text lacks are added at the end. The file's line ends (LF,
// CR LF or CR, as its first line has it) and byte-order mark are kept.
std::string SettingsText(const std::string& old_text, const Settings& settings);
// Stores `settings` at `path`, making its folder when needed, replacing the
// file all at once. False when it could not be written; the old file stays.
bool SaveSettings(const std::string& path, const Settings& settings);
// Saves `settings` at `path` as SaveSettings does; when that fails, one line on
// `complaints` says the choice is not kept, naming the file, or why there is
// none (`path` empty: no absolute XDG_CONFIG_HOME or HOME).
bool StoreSettings(const std::string& path, const Settings& settings, std::ostream& complaints);
