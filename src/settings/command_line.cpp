/*
 * Turns the command line into the Options of a run, and writes the usage and version texts. The
 * table from Flags() drives both sides: ParseCommandLine looks an argument up there and lets the
 * row's `apply` write into Options, and Usage prints the same rows, so a flag added to the table
 * is parsed and listed at once. ReadOptions ties it together by parsing twice, first into a
 * throwaway Options to catch mistakes, help and version, then over the settings file's values.
 * KeepChoice serves later, during play, and keeps this run's settings apart from the stored ones.
 */
#include "settings/command_line.h"

#include "packs/pack.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#ifndef INFAMY_VERSION
// A build that does not define the version still compiles, and --version then prints "infamy
// unknown".
#define INFAMY_VERSION "unknown"
#endif

static const int EXIT_USAGE = 2;
// The status when a text asked for could not be flushed to standard output, so that a script can
// tell it from a mistyped command (2).
static const int EXIT_NOT_PRINTED = 1;

// Built on the first call and not changed after it, so the pointers FindFlag hands out stay valid.
// The `apply` lambdas capture nothing, which lets them convert to the plain function pointer in
// Flag; one that captured would not compile.
const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--help", nullptr, "print this help and exit",
         [](Options& o, const std::string&) { return o.help = true; }},
        {"--version", nullptr, "print the name and version and exit",
         [](Options& o, const std::string&) { return o.version = true; }},
        {"--fullscreen", nullptr, "play fullscreen, on the whole desktop",
         [](Options& o, const std::string&) { return o.settings.fullscreen = true; }},
        {"--windowed", nullptr, "play in a window",
         [](Options& o, const std::string&) {
             // Two statements on purpose: `return o.settings.fullscreen = false` would return
             // false, which the parser takes for a bad value. The flags that set true can return
             // the assignment itself.
             o.settings.fullscreen = false;
             return true;
         }},
        {"--scale", "N", "make the window N times 800 x 600 (1 to 4)",
         [](Options& o, const std::string& v) { return ReadInteger(v, 1, 4, o.settings.scale); }},
        {"--nosound", nullptr, "play without sound, asking for no sound device",
         [](Options& o, const std::string&) {
             o.settings.sound = false;
             return true;
         }},
        {"--keys", nullptr, "print the keys and pad buttons in force and exit",
         [](Options& o, const std::string&) { return o.keys = true; }},
        {"--data-dir", "DIR", "read the game's data from DIR (as INFAMY_DATA_DIR does)",
         [](Options& o, const std::string& v) {
             // An empty value, as in `--data-dir=`, is refused because an empty string in Options
             // stands for a flag that was not given; the checks at the end of ParseCommandLine
             // rely on that.
             o.data_dir = v;
             return !v.empty();
         }},
        {"--record", "FILE", "write the run to FILE as a demo",
         [](Options& o, const std::string& v) {
             o.record = v;
             return !v.empty();
         }},
        {"--play", "FILE", "play the demo in FILE back (Esc stops it)",
         [](Options& o, const std::string& v) {
             o.play = v;
             return !v.empty();
         }},
        {"--fast", nullptr, "with --play: no window, as fast as it runs; print each attempt",
         [](Options& o, const std::string&) { return o.fast = true; }},
        {"--pack", "NAME|DIR", "play the level pack NAME (or the one in folder DIR)",
         [](Options& o, const std::string& v) {
             o.pack = v;
             return !v.empty();
         }},
        {"--install-pack", "FILE", "install the pack archive FILE (.zip) and exit",
         [](Options& o, const std::string& v) {
             o.install_pack = v;
             return !v.empty();
         }},
        {"--write-pack", "FILE", "with --pack: write the pack to FILE (.zip) to share, and exit",
         [](Options& o, const std::string& v) {
             o.write_pack = v;
             return !v.empty();
         }},
        {"--edit", "NAME|DIR", "edit the level pack NAME (or in folder DIR), a new one if none",
         [](Options& o, const std::string& v) {
             o.edit = v;
             return !v.empty();
         }},
        {"--ghost", "FILE", "practise against the ghost of the demo in FILE (its wins, level by level)",
         [](Options& o, const std::string& v) {
             o.ghost = v;
             return !v.empty();
         }},
        {"--stats", nullptr, "print the statistics of your play (with --pack: the pack's) and exit",
         [](Options& o, const std::string&) { return o.stats = true; }},
        {"--timer", nullptr, "show the run's time on the closing picture",
         [](Options& o, const std::string&) { return o.settings.timer = true; }},
    };
    return flags;
}

// Text for the usage only: nothing here binds a key, so a change to the game's own keys has to be
// repeated in these rows by hand.
const std::vector<KeyHelp>& KeysHelp() {
    static const std::vector<KeyHelp> keys = {
        {"Right arrow", "run"},
        {"Up, Down, left Ctrl", "crouch; let go to jump"},
        {"Space, left arrow", "fire"},
        {"Esc", "quit (the title, a level, the picture after it)"},
        {"Tab", "skip a level, once the whole game is won"},
        {"P", "pause a level, and go on (losing the focus pauses it too)"},
        {"F11", "switch between the window and fullscreen, at any screen"},
        {"Enter", "leave a picture screen (Esc too: the closing one, the table)"},
        {"Up, Down, Enter", "pick and accept the letters of your initials"},
        {"M", "mute or unmute the sound, at any moment"},
        {"O", "on the title: the options (display, sound, timer, keys)"},
        {"L", "on the title: practise a level reached, against your best"},
        {"G", "while practising, or racing your best run: hide or show the ghost"},
        {"P", "on the title: the level packs (see --pack)"},
        {"T", "on the title: the statistics of your play (see --stats)"},
        {"E", "on the title: the level editor on your pack my-levels (see --edit)"},
    };
    return keys;
}

// `put` runs twice, on this run's settings and on a copy of the stored ones, so it must set a
// fixed value and not toggle. With a file that says windowed and a run started with --fullscreen,
// a toggle would make the run windowed and store fullscreen.
bool KeepChoice(Options& options, const std::string& path, const std::string& name,
                const std::function<void(Settings&)>& put, std::ostream& complaints) {
    put(options.settings);
    Settings stored = options.saved;
    put(stored);
    // Only `name` is handed over as changed, so the other settings in `stored` are not written as
    // new choices.
    if (!StoreSettings(path, stored, {name}, complaints)) {
        return false;
    }
    options.saved = stored;
    return true;
}

// Names must match in full: a shortened `--full` finds nothing. Null means no such flag.
static const Flag* FindFlag(const std::string& name) {
    for (const Flag& flag : Flags()) {
        if (name == flag.name) {
            return &flag;
        }
    }
    return nullptr;
}

// Flags are applied as they are met, so a later one wins (`--scale=2 --scale=3` gives 3), and on
// failure `options` already holds what came before the mistake.
bool ParseCommandLine(const std::vector<std::string>& args, Options& options,
                      std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string::size_type equals = arg.find('=');
        // Splits at the first '=' only: `--record=a=b` gives the name `--record` and the value
        // `a=b`. Without an '=', `equals` is npos and substr takes the whole argument.
        std::string name = arg.substr(0, equals);
        const Flag* flag = arg.compare(0, 2, "--") == 0 ? FindFlag(name) : nullptr;
        if (flag == nullptr) {
            error = arg.compare(0, 1, "-") == 0 ? "unknown option '" + arg + "'"
                                                : "unexpected argument '" + arg + "'";
            return false;
        }
        std::string value;
        if (flag->value == nullptr) {
            if (equals != std::string::npos) {
                error = std::string(flag->name) + " takes no value";
                return false;
            }
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so `--record --fast` records to a
            // file named `--fast`. Advancing `i` keeps the loop from reading the value again as a
            // flag.
            value = args[++i];
        } else {
            error = std::string(flag->name) + " needs a value (" + flag->value + ")";
            return false;
        }
        if (!flag->apply(options, value)) {
            error = "bad value '" + value + "' for " + flag->name;
            return false;
        }
    }
    // The rules between flags wait until the loop is over, so the order of the flags does not
    // matter: `--fast --play FILE` is as good as the reverse.
    if (options.fast && options.play.empty()) {
        error = "--fast goes with --play";
        return false;
    }
    if (!options.write_pack.empty() && options.pack.empty()) {
        error = "--write-pack goes with --pack";
        return false;
    }
    if (!options.install_pack.empty() && !options.pack.empty()) {
        error = "--install-pack and --pack cannot go together";
        return false;
    }
    if (!options.edit.empty() && (!options.pack.empty() || !options.install_pack.empty() ||
                                  !options.play.empty() || !options.record.empty())) {
        error = "--edit goes with none of --pack, --install-pack, --play and --record";
        return false;
    }
    if (!options.play.empty() && !options.record.empty()) {
        error = "--play and --record cannot go together";
        return false;
    }
    return true;
}

// Pads to `width` after a two-space indent. With 22, `--scale N` (9 characters) gets 13 spaces, so
// its help starts after 24 characters; a text of 22 or more still gets one space to part it from
// the help.
static std::string Column(const std::string& text, std::size_t width) {
    return "  " + text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

std::string Usage(const std::string& settings_path, const Places& places) {
    const std::size_t WIDTH = 22;
    std::string text = "Usage: infamy [OPTION]...\n"
                       "A side-scrolling shooter: win each level's kills before its time runs out.\n"
                       "\nOptions:\n";
    for (const Flag& flag : Flags()) {
        std::string name = flag.name;
        if (flag.value != nullptr) {
            name += std::string(" ") + flag.value;
        }
        text += Column(name, WIDTH) + flag.help + "\n";
    }
    text += "\nKeys:\n";
    for (const KeyHelp& key : KeysHelp()) {
        text += Column(key.keys, WIDTH) + key.action + "\n";
    }
    text += "The settings file can bind other keys and pad buttons, with lines such as\n"
            "'bind.fire = Space, LControl' or 'pad.fire = 0'; --keys lists them.\n";
    text += "\nFiles:\n";
    text += Column("settings", WIDTH) +
            (settings_path.empty() ? "none (neither XDG_CONFIG_HOME nor HOME is an absolute path)"
                                   : settings_path) +
            "\n";
    text += Column("data", WIDTH) + places.data + "\n";
    // back() needs a string that is not empty, so the empty case is chosen first. A slash is added
    // only where the path does not end in one.
    text += Column("scores", WIDTH) +
            (places.state.empty()
                 ? std::string("not kept (neither XDG_DATA_HOME nor HOME is an absolute path)")
                 : places.state + (places.state.back() == '/' ? "" : "/")) +
            "\n";
    // The two extra spaces match Column's indent, so these lines stand under the second column.
    text += std::string(WIDTH + 2, ' ') +
            "holds the high-score table (highscores), the unlock of level\n" +
            std::string(WIDTH + 2, ' ') + "skipping (gamewon), the levels reached with the\n" +
            std::string(WIDTH + 2, ' ') + "best of each for practice (progress), the statistics\n" +
            std::string(WIDTH + 2, ' ') + "(statistics), and the best run's splits (splits) and\n" +
            std::string(WIDTH + 2, ' ') + "demo (best-run.demo, which ghost = run races)\n";
    std::vector<std::string> packs = PackFolders(places.data);
    // Only the first folder carries the label; the rest line up beneath it.
    for (std::size_t i = 0; i < packs.size(); ++i) {
        text += Column(i == 0 ? "packs" : "", WIDTH) + packs[i] + "\n";
    }
    text += std::string(WIDTH + 2, ' ') + "the level packs --pack NAME finds (each keeps its own\n" +
            std::string(WIDTH + 2, ' ') + "table, progress and best run in " + PACK_STATE_SUBFOLDER +
            "/NAME\n" + std::string(WIDTH + 2, ' ') + "beside the scores)\n";
    return text;
}

std::string VersionText() {
    return std::string("infamy ") + INFAMY_VERSION + "\n";
}

Options ReadOptions(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string path = SettingsPath();
    // Used for the checks, --help, --version and the data folder the help shows, then dropped.
    // Parsing before the settings file is read keeps the file's complaints from mixing with a
    // usage mistake.
    Options checked;
    std::string error;
    if (!ParseCommandLine(args, checked, error)) {
        // The mistake, not a screenful of help that scrolls it away.
        std::fprintf(stderr, "infamy: %s\nTry 'infamy --help'\n", error.c_str());
        std::exit(EXIT_USAGE);
    }
    // Reached only when the whole line parsed, so `--help --bogus` still ends as a mistake. Given
    // both flags, help wins.
    if (checked.help || checked.version) {
        std::fputs(
            (checked.help ? Usage(path, FindPlaces(checked.data_dir)) : VersionText()).c_str(),
            stdout);
        // Text that never arrived (a full disk, a closed pipe) is no success.
        std::exit(std::fflush(stdout) == 0 ? 0 : EXIT_NOT_PRINTED);
    }
    Options options;
    LoadSettings(path, options.saved, std::cerr);
    // Copied before the flags are applied, so `saved` keeps the file's choices alone.
    options.settings = options.saved;
    // The result can be ignored: the same arguments passed above, and neither the flags nor the
    // checks between them depend on what the file set.
    ParseCommandLine(args, options, error);
    // Waits for the second parse, since the bindings it prints include those from the settings
    // file.
    if (options.keys) {
        std::fputs(options.settings.bindings.Describe().c_str(), stdout);
        std::exit(std::fflush(stdout) == 0 ? 0 : EXIT_NOT_PRINTED);
    }
    return options;
}
