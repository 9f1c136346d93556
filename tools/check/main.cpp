// infamy-check [DIR]: reads a data folder, or a level pack, as the game does
// and reports every problem in it, one line each as FILE:LINE: severity:
// text, then a summary. Without DIR it checks the data folder beside the
// checker's real location, the one the game beside it plays; a pack (a folder
// with a pack.txt) is checked with that data folder, its levels' proofs played
// again on it. With --state STATE_DIR it checks instead the files the game
// writes for the player in STATE_DIR (where `infamy --help` says they are),
// kept for the levels of DIR. Exit status: 0 when the folder is sound
// (warnings and notes allowed), 1 when it has errors, 2 for bad usage.
#include "check/checks.h"

#include "core/library.h"
#include "paths/paths.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static const char* const USAGE =
    "usage: infamy-check [--state STATE_DIR] [DATA_DIR|PACK_DIR]\n"
    "Checks the game's data folder (default: data/ beside the checker),\n"
    "or a level pack with it, and reports every problem as\n"
    "FILE:LINE: severity: message. With --state, checks instead the files\n"
    "the game writes for the player in STATE_DIR (the table, the marker, the\n"
    "progress, the statistics, the splits and the best run; infamy --help\n"
    "says where they are), kept for the levels of the folder or the pack.\n"
    "Exit status: 0 sound, 1 problems found, 2 bad usage.\n";

// --state STATE_DIR: the state files there, kept for the levels of the list
// `level_list`.
static int CheckStateFolder(std::string state, const std::string& level_list) {
    while (state.size() > 1 && state.back() == '/') {
        state.pop_back();
    }
    uint32_t levels = LevelSetChecksum(level_list);
    struct stat st;
    if (stat(state.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || chdir(state.c_str()) != 0) {
        std::fprintf(stderr, "infamy-check: cannot enter the state folder '%s'\n", state.c_str());
        return 2;
    }
    Report report;
    report.dir = state;
    CheckStateFiles(report, levels);
    report.Summary();
    return report.errors > 0 ? 1 : 0;
}

int main(int argc, char** argv) {
    std::string dir, state;
    int first = 1;
    if (argc >= 2 && std::string(argv[1]) == "--state") {
        if (argc < 3 || argv[2][0] == '\0') {
            std::fputs(USAGE, stderr);
            return 2;
        }
        state = argv[2];
        first = 3;
    }
    if (argc > first + 1) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    if (argc == first + 1) {
        dir = argv[first];
        if (dir == "-h" || dir == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (dir.empty() || dir[0] == '-') {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    // The folder the game beside the checker plays, found the same way.
    std::string data = ChooseDataFolder("", nullptr, BuiltInDataFolder(), ExecutablePath());
    if (dir.empty()) {
        dir = data;
    }
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    struct stat st;
    Pack pack;
    const bool is_pack = stat((dir + "/" + PACK_INFO_FILE).c_str(), &st) == 0;
    if (is_pack) {
        std::ostringstream ignored; // the pack's check says it all, by line
        if (!LoadPack(dir, pack, ignored)) {
            std::fprintf(stderr, "infamy-check: cannot read the pack '%s'\n", dir.c_str());
            return 2;
        }
    }
    if (!state.empty()) {
        return CheckStateFolder(state, is_pack ? pack.File(LEVEL_LIST) : dir + "/" + LEVEL_LIST);
    }
    // A pack's levels are played with the data folder's figures.
    const std::string& work = is_pack ? data : dir;
    if (chdir(work.c_str()) != 0) {
        std::fprintf(stderr, "infamy-check: cannot enter the data folder '%s'\n", work.c_str());
        return 2;
    }
    // No display is needed: memory bitmaps, image files and datafiles work without
    // one. Images convert to 16-bit colour as they load, as in the game's window.
    if (!StartLibrary(SYSTEM_NONE)) {
        std::fprintf(stderr, "infamy-check: cannot initialise Allegro\n");
        return 2;
    }
    set_color_depth(16);
    // The targets' trace of a proof played again is no finding.
    std::cout.rdbuf(nullptr);

    Report report;
    report.dir = dir;
    Images images;
    if (is_pack) {
        CheckPack(report, images, pack);
    } else {
        CheckDataFolder(report, images);
    }
    report.Summary();
    return report.errors > 0 ? 1 : 0;
}
