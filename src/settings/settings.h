// What the player chose, kept between runs: the settings file's names and
// values, reading it with line-numbered complaints and writing it atomically.
#pragma once

#include "input/input.h"

#include <istream>
#include <ostream>
#include <string>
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
    // With the timer, each level's time and the difference to the best run's
    // at its picture (0, "on"), and the difference so far on the head-up
    // display too (1, "live"), or neither (2, "off"), as SPLITS_WORDS name them.
    int splits = 0;
    // The ghost raced: none (0, "off"), practice's of the level's best
    // attempt (1, "on"), or that and, through a run, the best run's (2,
    // "run"), as GHOST_WORDS name them; G hides and shows it.
    int ghost = 1;
    // Each frame of a level waits for the library's vertical retrace before
    // it is shown (why it is off by default: ChooseRetraceWait).
    bool vsync = false;
    // A won level's bonus over 300 counts up faster, within 10 seconds
    // (ChooseQuickCount).
    bool quick_count = false;
    // The hints that teach the rules in the first levels, until the game is won.
    bool hints = true;

    // The assists, for a player who finds the game too hard; a run played
    // with any of them goes into the assisted table. The game's speed in
    // percent (50 to 100 in steps of 10), the levels' time limits in percent
    // (100, 150 or 200), and a fall into the abyss taking the player back to
    // the last floor it stood on.
    int assist_speed = 100;
    int assist_time = 100;
    bool assist_abyss = false;
    // Comfort: the blood of a kill (0 full, 1 low, 2 off: a white puff, as
    // BloodShown counts them); Esc in a level or on a picture asking before
    // it ends the run; the title again after a run instead of the end of the
    // program; the head-up display's size (1 or 2).
    int blood = 0;
    bool confirm_quit = false;
    bool back_to_title = false;
    int hud_scale = 1;

    // Whether any assist is chosen.
    bool Assisted() const { return assist_speed != 100 || assist_time != 100 || assist_abyss; }
};

// The words the settings file gives the blood, in the order of their values.
const char* const BLOOD_WORDS[] = {"full", "low", "off"};
// The words the settings file gives the splits, in the order of their values.
const char* const SPLITS_WORDS[] = {"on", "live", "off"};
const int SPLITS_LIVE = 1;
const int SPLITS_OFF = 2;
// The words the settings file gives the ghost, in the order of their values;
// "yes", "no" and the other words of an on or off choice read as "on" and "off".
const char* const GHOST_WORDS[] = {"off", "on", "run"};
const int GHOST_OFF = 0;
const int GHOST_ON = 1;
const int GHOST_RUN = 2;
// The time assist's value as the file writes it ("1", "1.5", "2"), and read.
std::string TimesWord(int percent);
bool ReadTimes(const std::string& value, int& percent);

// One name the settings file may hold. A name ending in '.' stands for every
// name that starts with it ("bind." takes "bind.fire").
struct SettingName {
    const char* name;
    // Takes `value` of the line named `name` into `settings`; false when the
    // value is bad, which leaves `settings` as it was.
    bool (*read)(Settings& settings, const std::string& name, const std::string& value);
    // The value the line named `name` gives `settings`' choice; false when
    // the file holds no line of it for that choice (a binding left to the
    // game's own keys).
    bool (*value)(const Settings& settings, const std::string& name, std::string& out);
    // What the value may be, for the complaint about a bad one.
    const char* expected;
    // Instead of `read`, for names whose values can be wrong in many ways:
    // takes the line as `read` does and returns what is wrong with it, or ""
    // when it was taken.
    std::string (*take)(Settings& settings, const std::string& name,
                        const std::string& value) = nullptr;
    // Whether a file lacking the name gets its line even when the value is
    // the game's default; an on or off choice gets one only when changed.
    bool listed_at_default = true;
};

// The names the file may hold, in the order a fresh file lists them.
const std::vector<SettingName>& SettingNames();
// Every name a line may have, one each ("bind." as "bind.run", "bind.crouch"
// and so on), in the same order.
std::vector<std::string> FileNames();
// The names whose lines a fresh file holding `settings` lists.
std::vector<std::string> ChosenNames(const Settings& settings);
// Every name of the bindings ("bind.run" ... "pad.practice").
std::vector<std::string> BindingNames();
// The value of the line of `name` for `settings`' choice, as the file writes
// it; false when the file holds no line of it for that choice (a binding
// left to the game's own keys) or the name is none of the file's.
bool SettingValue(const Settings& settings, const std::string& name, std::string& out);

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

// The text of the settings file `old_text` with `settings`' choices for
// `names` merged in, and nothing else changed. The last line of each name,
// the one that wins, takes its new value where it stands, with its comment
// (kept whole when it was taken with that value); a binding back to the
// game's own keys has every line of its name taken out; a name the text
// lacks is added at the end (an on or off choice only when it is not the
// default). Every other line stays byte for byte: comments, repeated names,
// lines the game refused, names not in `names` whatever their value. Only
// a refused line that the merged text would take (its key freed by the
// change) goes, so that the file read again gives what was stored. The line
// ends (LF, CR LF or CR, as the file's first line has it) and the byte-order
// mark are kept.
std::string SettingsText(const std::string& old_text, const Settings& settings,
                         const std::vector<std::string>& names);
// The same for every name `settings` chooses: a fresh file, from "".
std::string SettingsText(const std::string& old_text, const Settings& settings);
// Merges `settings`' choices for `names` into the file at `path` as it stands
// on disk now (SettingsText), making its folder when needed and replacing the
// file all at once, with its folder locked against another copy of the game
// doing the same. False, with the reason in `why`, when it could not be
// stored: the file could not be read, it may not be written (its mode says
// so, whatever the folder allows), or the write failed. The old file stays.
bool SaveSettings(const std::string& path, const Settings& settings,
                  const std::vector<std::string>& names, std::string& why);
// Saves as SaveSettings does; when that fails, one line on `complaints` says
// the choice is not kept, naming the file and the reason, or why there is
// none (`path` empty: no absolute XDG_CONFIG_HOME or HOME).
bool StoreSettings(const std::string& path, const Settings& settings,
                   const std::vector<std::string>& names, std::ostream& complaints);
