// infamy-check [DATA_DIR]: reads a data folder as the game does and reports
// every problem in it, one line each as FILE:LINE: severity: text, then a
// summary. Without DATA_DIR it checks the data folder beside the checker's real
// location, the one the game beside it plays. Exit status: 0 when the folder is
// sound (warnings and notes allowed), 1 when it has errors, 2 for bad usage.
#include "checks.h"

#include "core/library.h"
#include "paths/paths.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

static const char* const USAGE =
    "usage: infamy-check [DATA_DIR]\n"
    "Checks the game's data folder (default: data/ beside the checker)\n"
    "and reports every problem as FILE:LINE: severity: message.\n"
    "Exit status: 0 sound, 1 problems found, 2 bad usage.\n";

int main(int argc, char** argv) {
    std::string dir;
    if (argc > 2) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    if (argc == 2) {
        dir = argv[1];
        if (dir == "-h" || dir == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (dir.empty() || dir[0] == '-') {
            std::fputs(USAGE, stderr);
            return 2;
        }
    } else {
        // The folder the game beside the checker plays, found the same way.
        dir = ChooseDataFolder("", nullptr, BuiltInDataFolder(), ExecutablePath());
    }
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    if (chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "infamy-check: cannot enter the data folder '%s'\n", dir.c_str());
        return 2;
    }
    // No display is needed: memory bitmaps, image files and datafiles work without
    // one. Images convert to 16-bit colour as they load, as in the game's window.
    if (!StartLibrary(SYSTEM_NONE)) {
        std::fprintf(stderr, "infamy-check: cannot initialise Allegro\n");
        return 2;
    }
    set_color_depth(16);

    Report report;
    report.dir = dir;
    Images images;
    CheckFont(report);
    CheckPictures(report, images);
    CheckSounds(report);
    for (const char* anim : ANIMATIONS) {
        CheckAnimation(anim, report, images);
    }
    CheckLevels(report, images);
    CheckHighScores(report);
    CheckGameWon(report);
    CheckProgress(report);
    report.Summary();
    return report.errors > 0 ? 1 : 0;
}
