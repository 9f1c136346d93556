// Where the game's files are: the read-only data folder it works in, and the
// player's own folder that keeps the high-score table and the game-won marker.
#pragma once

#include <string>

// The running executable's real path, read from /proc/self/exe; where that
// fails, Allegro's get_executable_name with its links resolved.
std::string ExecutablePath();

// `path`, when relative, taken from the working directory: a file named on
// the command line stays where it was named once the game works in its data
// folder.
std::string AbsolutePath(const std::string& path);

// The data folder fixed when the game was built (-DINFAMY_DATA_DIR), or empty
// for a game that finds `data/` beside its executable.
std::string BuiltInDataFolder();

// The data folder of one run: `flag` (--data-dir) when given, else `env`
// (INFAMY_DATA_DIR) when set and not empty, else `built_in`, else `data/`
// beside `executable`. A relative folder is taken from the working directory.
std::string ChooseDataFolder(const std::string& flag, const char* env, const std::string& built_in,
                             const std::string& executable);

// A per-user base folder of the XDG rules: `value` (e.g. of XDG_DATA_HOME)
// when it is absolute, else `home` followed by `fallback` (e.g.
// "/.local/share") when `home` is absolute; empty when neither is.
std::string XdgFolder(const char* value, const char* home, const char* fallback);

// What decides where `highscores` and `gamewon` live.
struct StatePlace {
    bool fixed_data;         // the build fixes the data folder (the package)
    std::string data_folder; // absolute
    bool data_writable;
    const char* xdg_data_home; // null when unset
    const char* home;          // null when unset
};

// A game with a fixed data folder keeps the player's files in
// $XDG_DATA_HOME/infamy (by default ~/.local/share/infamy), even for root; one
// that found its data beside itself keeps them in that data folder while it
// can write there, and otherwise in the same per-user folder. Empty when there
// is nowhere to keep them.
std::string StateFolder(const StatePlace& place);

// What keeps `folder` from being a data folder: it is missing, not a folder,
// or without some of the files the game loads by their own names. Empty when
// none of that holds; what the files hold is for their readers to judge.
std::string DataFolderProblem(const std::string& folder);

// The folders of this run, found from the command line and the environment.
struct Places {
    std::string data;
    std::string state; // empty: the table and the marker are not kept
};
Places FindPlaces(const std::string& data_dir_flag);

// The state folder this run uses; the working directory until start-up sets
// another. Set once, before anything reads or writes a state file.
void UseStateFolder(const std::string& folder);
// The state folder set last (empty: none is kept).
std::string StateFolderInUse();
// The path of the state file `name`; empty when the run keeps no state.
std::string StateFile(const char* name);
// Makes the state folder, and folders above it that are missing, with mode
// 0700; true when it exists afterwards. Called before a state file is written;
// false when the run keeps no state.
bool MakeStateFolder();

// Replaces the state file `name` with `text`, after making the state folder.
// A failure leaves the old file as it was and is said in one line on standard
// error, naming the file (which holds `what`) and the system's reason; a run
// that keeps no state, which start-up has said, says nothing more.
bool StoreStateFile(const char* name, const std::string& text, const char* what);
