// How the game was started: the command line's flags read over the settings
// file's choices, and the usage and version texts they print.
#pragma once

#include "paths/paths.h"
#include "settings/settings.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Everything the command line can say.
struct Options {
    // The settings of this run: the file's, with the flags' choices on top.
    Settings settings;
    // The settings file's own choices: a choice made while playing is stored
    // over these, so a flag holds for its run only.
    Settings saved;
    // --data-dir: another data folder for this run; empty for the usual one.
    std::string data_dir;
    // --record FILE: the run is written to FILE as a demo; --play FILE: the
    // demo in FILE is played back, with --fast headless and as fast as it runs.
    std::string record;
    std::string play;
    bool fast = false;
    // --pack NAME|DIR: the levels of a pack are played, with its own table,
    // marker and progress. --install-pack FILE: the pack archive FILE is
    // installed among the player's packs. --write-pack FILE: with --pack,
    // the pack is written to FILE as an archive to share.
    std::string pack;
    std::string install_pack;
    std::string write_pack;
    // --edit NAME|DIR: the level editor on the pack NAME (or in folder DIR);
    // a new pack when there is none, a copy among the player's packs of one
    // the player cannot write.
    std::string edit;
    bool help = false;
    bool version = false;
    // --keys: print the bindings in force and exit.
    bool keys = false;
    // --stats: print the statistics and exit.
    bool stats = false;
    // --ghost FILE: practice races the ghosts of the demo in FILE.
    std::string ghost;
};

// A choice made while playing (F11, M, G): `put` makes it in the settings in
// force, and it is stored as the line of `name` in the settings file at
// `path`. The file's own choices take it only once the file holds it, so
// that the options screen, which compares them with the file as it opens,
// never takes the file's older value for an edit by hand. False when it could
// not be stored, which `complaints` says; it holds for this run all the same.
bool KeepChoice(Options& options, const std::string& path, const std::string& name,
                const std::function<void(Settings&)>& put, std::ostream& complaints);

// One flag of the command line, as --help lists it.
struct Flag {
    const char* name;
    // What follows the flag, as the usage names it ("N"); null for a flag that
    // takes no value. The value may also be joined on: --scale=2.
    const char* value;
    const char* help;
    // Takes the flag (and its value) into `options`; false when the value is bad.
    bool (*apply)(Options& options, const std::string& value);
};

// The flags, in the order --help lists them.
const std::vector<Flag>& Flags();

// One line of the keys part of the usage.
struct KeyHelp {
    const char* keys;
    const char* action;
};
const std::vector<KeyHelp>& KeysHelp();

// Reads `args` (the arguments after the program's name) into `options`. False,
// with `error` saying what was wrong, at the first unknown flag, missing or bad
// value, or argument that is no flag.
bool ParseCommandLine(const std::vector<std::string>& args, Options& options,
                      std::string& error);

// The usage: every flag, the keys, and where the game keeps its files.
std::string Usage(const std::string& settings_path, const Places& places);
// "infamy" and the version.
std::string VersionText();

// The options of this run, from the command line of `main` and the settings
// file. The command line is checked first: --help and --version print to
// standard output and end the process with 0, a bad command line prints what
// was wrong and where the help is to standard error and ends it with 2. Then the
// settings file is read (its complaints go to standard error) and the flags
// are laid over it.
Options ReadOptions(int argc, char** argv);
