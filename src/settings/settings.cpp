#include "settings/settings.h"

#include "core/fileread.h"
#include "core/files.h"
#include "core/namevalue.h"
#include "paths/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

static const int MAX_SCALE = 4;
// The slowest the speed assist plays (as the clocks' SLOWEST_PACE, which
// the settings do not see).
static const int SLOWEST_SPEED = 50;
static const int MAX_VOLUME = 100;
// A settings file is a few lines; anything this large is not one.
static const std::size_t MAX_FILE_BYTES = 1 << 20;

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

// The action of a binding's name ("bind.fire", "pad.fire"), and whether it
// names the pad's buttons.
static bool BindingOf(const std::string& name, Action& action, bool& buttons) {
    buttons = name.rfind("pad.", 0) == 0;
    if (!Bindings::Handles(name)) {
        return false;
    }
    for (int a = 0; a < ACTION_COUNT; ++a) {
        action = static_cast<Action>(a);
        if (name.substr(name.find('.') + 1) == ActionName(action)) {
            return true;
        }
    }
    return false;
}

// Only what a line chose is written: the defaults stay the game's.
static bool BindingValue(const Settings& s, const std::string& name, std::string& out) {
    Action action;
    bool buttons;
    if (!BindingOf(name, action, buttons)) {
        return false;
    }
    const Binding& binding = s.bindings[action];
    if (!(buttons ? binding.buttons_set : binding.keys_set)) {
        return false;
    }
    out = s.bindings.List(action, buttons);
    return true;
}

static std::string TakeBinding(Settings& s, const std::string& name, const std::string& value) {
    std::string why = s.bindings.Set(name, value);
    return why.empty() ? why : name + ": " + why;
}

// An on or off choice; a fresh file leaves it out while it is the default.
template <bool Settings::*CHOICE, const char* NAME> SettingName OnOffName() {
    SettingName entry = {NAME,
                         [](Settings& s, const std::string&, const std::string& v) {
                             return ReadYesNo(v, s.*CHOICE);
                         },
                         [](const Settings& s, const std::string&, std::string& out) {
                             out = s.*CHOICE ? "on" : "off";
                             return true;
                         },
                         "on or off"};
    entry.listed_at_default = false;
    return entry;
}

// A whole number from LOW to HIGH in steps of STEP; a fresh file leaves it
// out while it is the default.
template <int Settings::*CHOICE, const char* NAME, int LOW, int HIGH, int STEP>
SettingName NumberName(const char* expected) {
    SettingName entry = {NAME,
                         [](Settings& s, const std::string&, const std::string& v) {
                             int number = 0;
                             if (!ReadInteger(v, LOW, HIGH, number) || (number - LOW) % STEP != 0) {
                                 return false;
                             }
                             s.*CHOICE = number;
                             return true;
                         },
                         [](const Settings& s, const std::string&, std::string& out) {
                             out = std::to_string(s.*CHOICE);
                             return true;
                         },
                         expected};
    entry.listed_at_default = false;
    return entry;
}

// One of `WORDS`, kept as its place among them; a fresh file leaves it out
// while it is the default.
template <int Settings::*CHOICE, const char* NAME, const char* const (&WORDS)[3]>
SettingName WordName(const char* expected) {
    SettingName entry = {NAME,
                         [](Settings& s, const std::string&, const std::string& v) {
                             for (int i = 0; i < 3; ++i) {
                                 if (v == WORDS[i]) {
                                     s.*CHOICE = i;
                                     return true;
                                 }
                             }
                             return false;
                         },
                         [](const Settings& s, const std::string&, std::string& out) {
                             out = WORDS[s.*CHOICE];
                             return true;
                         },
                         expected};
    entry.listed_at_default = false;
    return entry;
}

std::string TimesWord(int percent) {
    return percent == 150 ? "1.5" : percent == 200 ? "2" : "1";
}

bool ReadTimes(const std::string& value, int& percent) {
    for (int candidate : {100, 150, 200}) {
        if (value == TimesWord(candidate)) {
            percent = candidate;
            return true;
        }
    }
    return false;
}

// The time assist: "1", "1.5" or "2"; a fresh file leaves it out at 1.
static SettingName TimesName() {
    SettingName entry = {"assist.time",
                         [](Settings& s, const std::string&, const std::string& v) {
                             return ReadTimes(v, s.assist_time);
                         },
                         [](const Settings& s, const std::string&, std::string& out) {
                             out = TimesWord(s.assist_time);
                             return true;
                         },
                         "1, 1.5 or 2"};
    entry.listed_at_default = false;
    return entry;
}

// The ghost: off, on (practice's) or run (a run's too); the file's older on
// or off words read as before.
static SettingName GhostName() {
    SettingName entry = {"ghost",
                         [](Settings& s, const std::string&, const std::string& v) {
                             bool on = false;
                             if (ReadYesNo(v, on)) {
                                 s.ghost = on ? GHOST_ON : GHOST_OFF;
                                 return true;
                             }
                             if (v == GHOST_WORDS[GHOST_RUN]) {
                                 s.ghost = GHOST_RUN;
                                 return true;
                             }
                             return false;
                         },
                         [](const Settings& s, const std::string&, std::string& out) {
                             out = GHOST_WORDS[std::clamp(s.ghost, GHOST_OFF, GHOST_RUN)];
                             return true;
                         },
                         "on, off or run"};
    entry.listed_at_default = false;
    return entry;
}

static constexpr char ASSIST_SPEED[] = "assist.speed";
static constexpr char ASSIST_ABYSS[] = "assist.abyss";
static constexpr char BLOOD[] = "blood";
static constexpr char CONFIRM_QUIT[] = "confirm_quit";
static constexpr char BACK_TO_TITLE[] = "back_to_title";
static constexpr char HUD_SCALE[] = "hud_scale";
static constexpr char TIMER[] = "timer";
static constexpr char SPLITS[] = "splits";
static constexpr char VSYNC[] = "vsync";
static constexpr char QUICK_COUNT[] = "quick_count";
static constexpr char HINTS[] = "hints";

const std::vector<SettingName>& SettingNames() {
    static const std::vector<SettingName> names = {
        {"fullscreen",
         [](Settings& s, const std::string&, const std::string& v) {
             return ReadYesNo(v, s.fullscreen);
         },
         [](const Settings& s, const std::string&, std::string& out) {
             out = YesNo(s.fullscreen);
             return true;
         },
         "yes or no"},
        {"scale",
         [](Settings& s, const std::string&, const std::string& v) {
             return ReadInteger(v, 1, MAX_SCALE, s.scale);
         },
         [](const Settings& s, const std::string&, std::string& out) {
             out = std::to_string(s.scale);
             return true;
         },
         "a whole number from 1 to 4"},
        {"sound",
         [](Settings& s, const std::string&, const std::string& v) {
             return ReadYesNo(v, s.sound);
         },
         [](const Settings& s, const std::string&, std::string& out) {
             out = s.sound ? "on" : "off";
             return true;
         },
         "on or off"},
        {"effects_volume",
         [](Settings& s, const std::string&, const std::string& v) {
             return ReadInteger(v, 0, MAX_VOLUME, s.effects_volume);
         },
         [](const Settings& s, const std::string&, std::string& out) {
             out = std::to_string(s.effects_volume);
             return true;
         },
         "a whole number from 0 to 100"},
        {"music_volume",
         [](Settings& s, const std::string&, const std::string& v) {
             return ReadInteger(v, 0, MAX_VOLUME, s.music_volume);
         },
         [](const Settings& s, const std::string&, std::string& out) {
             out = std::to_string(s.music_volume);
             return true;
         },
         "a whole number from 0 to 100"},
        {"muted",
         [](Settings& s, const std::string&, const std::string& v) {
             return ReadYesNo(v, s.muted);
         },
         [](const Settings& s, const std::string&, std::string& out) {
             out = YesNo(s.muted);
             return true;
         },
         "yes or no"},
        OnOffName<&Settings::timer, TIMER>(),
        WordName<&Settings::splits, SPLITS, SPLITS_WORDS>("on, live or off"),
        GhostName(),
        OnOffName<&Settings::vsync, VSYNC>(),
        OnOffName<&Settings::quick_count, QUICK_COUNT>(),
        OnOffName<&Settings::hints, HINTS>(),
        NumberName<&Settings::assist_speed, ASSIST_SPEED, SLOWEST_SPEED, 100, 10>(
            "50, 60, 70, 80, 90 or 100"),
        TimesName(),
        OnOffName<&Settings::assist_abyss, ASSIST_ABYSS>(),
        WordName<&Settings::blood, BLOOD, BLOOD_WORDS>("full, low or off"),
        OnOffName<&Settings::confirm_quit, CONFIRM_QUIT>(),
        OnOffName<&Settings::back_to_title, BACK_TO_TITLE>(),
        NumberName<&Settings::hud_scale, HUD_SCALE, 1, 2, 1>("1 or 2"),
        {"bind.", nullptr, BindingValue, "", TakeBinding},
        {"pad.", nullptr, BindingValue, "", TakeBinding},
    };
    return names;
}

static bool IsPrefix(const SettingName& entry) {
    const std::string pattern = entry.name;
    return !pattern.empty() && pattern.back() == '.';
}

std::vector<std::string> FileNames() {
    std::vector<std::string> names;
    for (const SettingName& entry : SettingNames()) {
        if (!IsPrefix(entry)) {
            names.push_back(entry.name);
            continue;
        }
        for (int a = 0; a < ACTION_COUNT; ++a) {
            names.push_back(entry.name + std::string(ActionName(static_cast<Action>(a))));
        }
    }
    return names;
}

std::vector<std::string> BindingNames() {
    std::vector<std::string> names;
    for (const std::string& name : FileNames()) {
        if (Bindings::Handles(name)) {
            names.push_back(name);
        }
    }
    return names;
}

static const SettingName* FindName(const std::string& name) {
    for (const SettingName& entry : SettingNames()) {
        std::string pattern = entry.name;
        if (IsPrefix(entry)
                ? name.size() > pattern.size() && name.compare(0, pattern.size(), pattern) == 0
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

// The whole of the file at `path` in `text`, read as the game reads every
// file (core/fileread.h): a folder, a FIFO or a device in its place is refused
// at once, and nothing past MAX_FILE_BYTES is read. False with `error` set
// when it could not be read; a missing file leaves `error` empty.
static bool ReadSettingsFile(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    error.clear();
    if (access(path.c_str(), F_OK) != 0 && errno == ENOENT) {
        return false;
    }
    return ReadWholeFile(path, MAX_FILE_BYTES, text, error);
}

void LoadSettings(const std::string& path, Settings& settings, std::ostream& complaints) {
    if (path.empty()) {
        return;
    }
    std::string text;
    std::string error;
    if (!ReadSettingsFile(path, text, error)) {
        if (!error.empty()) {
            complaints << "infamy: " << path << ": " << error
                       << "; playing with the default settings\n";
        }
        return;
    }
    std::istringstream in(text);
    ReadSettings(in, path, settings, complaints);
}

bool SettingValue(const Settings& settings, const std::string& name, std::string& out) {
    const SettingName* entry = FindName(name);
    return entry != nullptr && entry->value(settings, name, out);
}

// Whether a file lacking `name` gets its line for `settings`' choice.
static bool Listed(const Settings& settings, const std::string& name) {
    const SettingName* entry = FindName(name);
    std::string value, plain;
    if (!SettingValue(settings, name, value)) {
        return false;
    }
    return entry->listed_at_default || !SettingValue(Settings(), name, plain) || value != plain;
}

std::vector<std::string> ChosenNames(const Settings& settings) {
    std::vector<std::string> names;
    for (const std::string& name : FileNames()) {
        if (Listed(settings, name)) {
            names.push_back(name);
        }
    }
    return names;
}

namespace {

// One line of the merged text: its text and line end, the old line it
// stands for (-1 for a line the merge added), and whether the merge wrote it.
struct MergedLine {
    std::string text;
    std::string end;
    int from;
    bool written;
};

std::string Joined(const std::string& mark, const std::vector<MergedLine>& lines) {
    std::string text = mark;
    for (const MergedLine& line : lines) {
        text += line.text + line.end;
    }
    return text;
}

// Takes out of `lines` the old lines the game refused in the old text that
// the merged text would take: lines of a key the change freed, which would
// otherwise rebind it at the next start. True when one went.
bool DropFreedLines(const std::string& mark, const std::vector<ReadLine>& old,
                    std::vector<MergedLine>& lines) {
    Settings again;
    std::ostringstream ignored;
    std::vector<ReadLine> merged = TakeLines(Joined(mark, lines), "", again, ignored);
    std::vector<MergedLine> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int from = lines[i].from;
        bool freed = from >= 0 && !lines[i].written && i < merged.size() && !old[from].taken &&
                     merged[i].taken;
        if (!freed) {
            kept.push_back(lines[i]);
        }
    }
    bool dropped = kept.size() != lines.size();
    lines.swap(kept);
    return dropped;
}

} // namespace

std::string SettingsText(const std::string& old_text, const Settings& settings,
                         const std::vector<std::string>& names) {
    Settings old_settings;
    std::ostringstream ignored;
    const std::vector<ReadLine> old = TakeLines(old_text, "", old_settings, ignored);
    const std::string mark =
        old_text.compare(0, BYTE_ORDER_MARK.size(), BYTE_ORDER_MARK) == 0 ? BYTE_ORDER_MARK : "";
    std::string end = "\n";
    for (const ReadLine& r : old) {
        if (!r.line.end.empty()) {
            end = r.line.end;
            break;
        }
    }
    std::vector<MergedLine> lines;
    for (std::size_t i = 0; i < old.size(); ++i) {
        lines.push_back({old[i].line.text, old[i].line.end, static_cast<int>(i), false});
    }
    std::vector<MergedLine> added;
    for (const std::string& name : names) {
        std::string value;
        const bool has_line = SettingValue(settings, name, value);
        int last = -1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const ReadLine& r = old[lines[i].from];
            if (r.parsed.kind == NameValueLine::ENTRY && r.parsed.name == name) {
                last = static_cast<int>(i);
            }
        }
        if (!has_line) {
            // Back to the game's own: no line of the name may choose otherwise.
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [&](const MergedLine& line) {
                                           const NameValueLine& p = old[line.from].parsed;
                                           return p.kind == NameValueLine::ENTRY && p.name == name;
                                       }),
                        lines.end());
        } else if (last >= 0) {
            const ReadLine& r = old[lines[last].from];
            if (!(r.taken && r.parsed.value == value)) {
                lines[last].text = NameValueText(name, value, r.parsed);
                lines[last].written = true;
            }
        } else if (Listed(settings, name)) {
            added.push_back({name + " = " + value, end, -1, true});
        }
    }
    if (!added.empty()) {
        if (old.empty()) {
            lines.push_back({"# infamy's settings, one 'name = value' a line.", end, -1, true});
        } else if (!lines.empty() && lines.back().end.empty()) {
            // After a last line that had no line end of its own.
            lines.back().end = end;
        }
        lines.insert(lines.end(), added.begin(), added.end());
    }
    // A line taken out can free another key in turn; a hostile file could
    // chain that for as long as it is, so the passes are bounded.
    const int MOST_PASSES = 16;
    for (int pass = 0; pass < MOST_PASSES && DropFreedLines(mark, old, lines); ++pass) {
    }
    return Joined(mark, lines);
}

std::string SettingsText(const std::string& old_text, const Settings& settings) {
    return SettingsText(old_text, settings, ChosenNames(settings));
}

// Why a file the game may not write must not be replaced, though its folder
// would take a new one. "" when it may be.
static std::string WriteRefused(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        // Whoever runs the game, root too: the mode is the player's word.
        return "it is read-only";
    }
    int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return errno == ENOENT ? "" : std::strerror(errno);
    }
    close(fd);
    return "";
}

bool SaveSettings(const std::string& path, const Settings& settings,
                  const std::vector<std::string>& names, std::string& why) {
    why.clear();
    std::string::size_type slash = path.find_last_of('/');
    if (path.empty() || slash == std::string::npos) {
        why = "no folder for it";
        return false;
    }
    errno = 0;
    if (!MakeFolders(path.substr(0, slash))) {
        why = errno == EEXIST || errno == 0
                  ? "something that is no folder stands where its folder goes"
                  : std::string("cannot make its folder: ") + std::strerror(errno);
        return false;
    }
    // Read, merged and replaced with the folder locked: another copy of the
    // game storing its own change meanwhile is not undone.
    FolderLock lock(path);
    std::string old_text;
    ReadSettingsFile(path, old_text, why);
    // A file that could not be read is not written over blindly either.
    if (!why.empty()) {
        return false;
    }
    why = WriteRefused(path);
    if (!why.empty()) {
        return false;
    }
    std::string text = SettingsText(old_text, settings, names);
    if (text == old_text) {
        return true;
    }
    return ReplaceFile(path, text, why);
}

bool StoreSettings(const std::string& path, const Settings& settings,
                   const std::vector<std::string>& names, std::ostream& complaints) {
    if (path.empty()) {
        complaints << "infamy: neither XDG_CONFIG_HOME nor HOME is an absolute folder: the "
                      "settings are not kept\n";
        return false;
    }
    std::string why;
    if (!SaveSettings(path, settings, names, why)) {
        complaints << "infamy: cannot store the settings in '" << Printable(path)
                   << "': " << Printable(why) << "\n";
        return false;
    }
    return true;
}
