#include "settings/settings.h"

#include "core/files.h"
#include "core/namevalue.h"
#include "paths/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

static const int MAX_SCALE = 4;
static const int MAX_VOLUME = 100;
// A settings file is a few lines; anything this large is not one, and
// reading on (a device, say) could take for ever.
static const long MAX_FILE_BYTES = 1 << 20;

bool ReadYesNo(const std::string& value, bool& out) {
    static const char* const YES[] = {"yes", "true", "on", "1"};
    static const char* const NO[] = {"no", "false", "off", "0"};
    for (const char* word : YES) {
        if (value == word) {
            out = true;
            return true;
        }
    }
    for (const char* word : NO) {
        if (value == word) {
            out = false;
            return true;
        }
    }
    return false;
}

bool ReadInteger(const std::string& value, int low, int high, int& out) {
    if (value.empty() || value.size() > 9 ||
        value.find_first_not_of("0123456789", value[0] == '-' ? 1 : 0) != std::string::npos ||
        value == "-") {
        return false;
    }
    int number = std::atoi(value.c_str());
    if (number < low || number > high) {
        return false;
    }
    out = number;
    return true;
}

std::string YesNo(bool value) {
    return value ? "yes" : "no";
}

// Only what a line chose is written back: the defaults stay the game's.
static void AddBindingLines(const Settings& s, bool buttons, SettingLines& lines) {
    for (int a = 0; a < ACTION_COUNT; ++a) {
        const Binding& binding = s.bindings.of[a];
        if (buttons ? binding.buttons_set : binding.keys_set) {
            Action action = static_cast<Action>(a);
            lines.push_back({std::string(buttons ? "pad." : "bind.") + ActionName(action),
                             s.bindings.List(action, buttons)});
        }
    }
}

static std::string TakeBinding(Settings& s, const std::string& name, const std::string& value) {
    std::string why = s.bindings.Set(name, value);
    return why.empty() ? why : name + ": " + why;
}

// An on or off choice that a fresh file leaves out while it is the default:
// only one the player changed is written.
template <bool Settings::*CHOICE, const char* NAME> SettingName OnOffName() {
    return {NAME,
            [](Settings& s, const std::string&, const std::string& v) {
                return ReadYesNo(v, s.*CHOICE);
            },
            [](const Settings& s, SettingLines& lines) {
                if (s.*CHOICE != Settings().*CHOICE) {
                    lines.push_back({NAME, s.*CHOICE ? "on" : "off"});
                }
            },
            "on or off"};
}

static constexpr char TIMER[] = "timer";
static constexpr char GHOST[] = "ghost";
static constexpr char VSYNC[] = "vsync";

const std::vector<SettingName>& SettingNames() {
    static const std::vector<SettingName> names = {
        {"fullscreen",
         [](Settings& s, const std::string&, const std::string& v) {
             return ReadYesNo(v, s.fullscreen);
         },
         [](const Settings& s, SettingLines& lines) {
             lines.push_back({"fullscreen", YesNo(s.fullscreen)});
         },
         "yes or no"},
        {"scale",
         [](Settings& s, const std::string&, const std::string& v) {
             return ReadInteger(v, 1, MAX_SCALE, s.scale);
         },
         [](const Settings& s, SettingLines& lines) {
             lines.push_back({"scale", std::to_string(s.scale)});
         },
         "a whole number from 1 to 4"},
        {"sound",
         [](Settings& s, const std::string&, const std::string& v) {
             return ReadYesNo(v, s.sound);
         },
         [](const Settings& s, SettingLines& lines) {
             lines.push_back({"sound", s.sound ? "on" : "off"});
         },
         "on or off"},
        {"effects_volume",
         [](Settings& s, const std::string&, const std::string& v) {
             return ReadInteger(v, 0, MAX_VOLUME, s.effects_volume);
         },
         [](const Settings& s, SettingLines& lines) {
             lines.push_back({"effects_volume", std::to_string(s.effects_volume)});
         },
         "a whole number from 0 to 100"},
        {"music_volume",
         [](Settings& s, const std::string&, const std::string& v) {
             return ReadInteger(v, 0, MAX_VOLUME, s.music_volume);
         },
         [](const Settings& s, SettingLines& lines) {
             lines.push_back({"music_volume", std::to_string(s.music_volume)});
         },
         "a whole number from 0 to 100"},
        {"muted",
         [](Settings& s, const std::string&, const std::string& v) {
             return ReadYesNo(v, s.muted);
         },
         [](const Settings& s, SettingLines& lines) {
             lines.push_back({"muted", YesNo(s.muted)});
         },
         "yes or no"},
        OnOffName<&Settings::timer, TIMER>(),
        OnOffName<&Settings::ghost, GHOST>(),
        OnOffName<&Settings::vsync, VSYNC>(),
        {"bind.", nullptr, [](const Settings& s, SettingLines& l) { AddBindingLines(s, false, l); },
         "", TakeBinding},
        {"pad.", nullptr, [](const Settings& s, SettingLines& l) { AddBindingLines(s, true, l); },
         "", TakeBinding},
    };
    return names;
}

static const SettingName* FindName(const std::string& name) {
    for (const SettingName& entry : SettingNames()) {
        std::string pattern = entry.name;
        bool prefix = !pattern.empty() && pattern.back() == '.';
        if (prefix ? name.size() > pattern.size() && name.compare(0, pattern.size(), pattern) == 0
                   : name == pattern) {
            return &entry;
        }
    }
    return nullptr;
}

// One line of the file as the reader met it: whether its setting was taken.
struct ReadLine {
    FileLine line;
    NameValueLine parsed;
    bool taken;
};

// Reads every line of `text` into `settings` in order, as ReadSettings
// describes, and says of each line whether it was taken.
static std::vector<ReadLine> TakeLines(const std::string& text, const std::string& file,
                                       Settings& settings, std::ostream& complaints) {
    std::vector<ReadLine> read;
    int number = 0;
    for (FileLine& line : SplitLines(text)) {
        ++number;
        NameValueLine parsed = ParseNameValue(line.text);
        std::string why;
        if (parsed.kind == NameValueLine::MALFORMED) {
            why = "expected 'name = value', found '" + Trim(line.text) + "'";
        } else if (parsed.kind == NameValueLine::ENTRY) {
            const SettingName* entry = FindName(parsed.name);
            if (entry == nullptr) {
                why = "unknown setting '" + parsed.name + "'";
            } else {
                // A bad value must not leave half of itself behind.
                Settings taken = settings;
                if (entry->take != nullptr) {
                    why = entry->take(taken, parsed.name, parsed.value);
                } else if (!entry->read(taken, parsed.name, parsed.value)) {
                    why = "bad value '" + parsed.value + "' for " + parsed.name + " (expected " +
                          entry->expected + ")";
                }
                if (why.empty()) {
                    settings = taken;
                }
            }
        }
        if (!why.empty()) {
            complaints << Printable("infamy: " + file + ":" + std::to_string(number) + ": " + why)
                       << "\n";
        }
        bool taken = parsed.kind == NameValueLine::ENTRY && why.empty();
        read.push_back({std::move(line), std::move(parsed), taken});
    }
    return read;
}

void ReadSettings(std::istream& in, const std::string& file, Settings& settings,
                  std::ostream& complaints) {
    std::ostringstream text;
    text << in.rdbuf();
    TakeLines(text.str(), file, settings, complaints);
}

std::string SettingsPath(const char* xdg_config_home, const char* home) {
    std::string base = XdgFolder(xdg_config_home, home, "/.config");
    return base.empty() ? base : base + "/infamy/settings.cfg";
}

std::string SettingsPath() {
    return SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

// The whole of the file at `path` in `text`. False with `error` set when it
// could not be read; a missing file leaves `error` empty.
static bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    error.clear();
    // Opened without waiting: a FIFO in the file's place would block for good.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) {
            error = std::strerror(errno);
        }
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        close(fd);
        error = "not a regular file";
        return false;
    }
    FILE* in = fdopen(fd, "rb");
    if (in == nullptr) {
        error = std::strerror(errno);
        close(fd);
        return false;
    }
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) {
        text.append(chunk, got);
        if (static_cast<long>(text.size()) > MAX_FILE_BYTES) {
            error = "larger than a settings file can be";
            break;
        }
    }
    if (error.empty() && std::ferror(in)) {
        error = std::strerror(errno);
    }
    std::fclose(in);
    return error.empty();
}

void LoadSettings(const std::string& path, Settings& settings, std::ostream& complaints) {
    if (path.empty()) {
        return;
    }
    std::string text;
    std::string error;
    if (!ReadWholeFile(path, text, error)) {
        if (!error.empty()) {
            complaints << "infamy: cannot read " << path << ": " << error
                       << "; playing with the default settings\n";
        }
        return;
    }
    std::istringstream in(text);
    ReadSettings(in, path, settings, complaints);
}

std::string SettingsText(const std::string& old_text, const Settings& settings) {
    SettingLines lines;
    for (const SettingName& entry : SettingNames()) {
        entry.write(settings, lines);
    }
    // The old text read again as the game read it, to know which lines it took.
    Settings old;
    std::ostringstream ignored;
    std::vector<ReadLine> read = TakeLines(old_text, "", old, ignored);
    std::string end = "\n";
    for (const ReadLine& r : read) {
        if (!r.line.end.empty()) {
            end = r.line.end;
            break;
        }
    }
    std::string text;
    if (old_text.compare(0, BYTE_ORDER_MARK.size(), BYTE_ORDER_MARK) == 0) {
        text = BYTE_ORDER_MARK;
    }
    if (read.empty()) {
        text += "# infamy's settings, one 'name = value' a line." + end;
    }
    std::set<std::string> written;
    for (const ReadLine& r : read) {
        // What the game did not take stays as the player wrote it, to be
        // mended by hand.
        if (!r.taken) {
            text += r.line.text + r.line.end;
            continue;
        }
        // A taken line keeps its place with the value it has now, and its
        // comment; a second line of the same name, or one no longer chosen, goes.
        for (const auto& [name, value] : lines) {
            if (name == r.parsed.name && written.insert(name).second) {
                std::string line = value == r.parsed.value
                                       ? r.line.text
                                       : name + " = " + value + r.parsed.comment;
                text += line + r.line.end;
            }
        }
    }
    for (const auto& [name, value] : lines) {
        if (written.insert(name).second) {
            // After a last line that had no line end of its own.
            if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
                text += end;
            }
            text += name + " = " + value + end;
        }
    }
    return text;
}

bool SaveSettings(const std::string& path, const Settings& settings) {
    std::string::size_type slash = path.find_last_of('/');
    if (path.empty() || slash == std::string::npos || !MakeFolders(path.substr(0, slash))) {
        return false;
    }
    std::string old_text;
    std::string error;
    ReadWholeFile(path, old_text, error);
    // A file that could not be read is not written over blindly either.
    if (!error.empty()) {
        return false;
    }
    return ReplaceFile(path, SettingsText(old_text, settings));
}

bool StoreSettings(const std::string& path, const Settings& settings, std::ostream& complaints) {
    if (path.empty()) {
        complaints << "infamy: neither XDG_CONFIG_HOME nor HOME is an absolute folder: the "
                      "settings are not kept\n";
        return false;
    }
    if (!SaveSettings(path, settings)) {
        complaints << "infamy: cannot store the settings in '" << Printable(path) << "'\n";
        return false;
    }
    return true;
}
