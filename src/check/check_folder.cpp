// The data folder as a whole: each of its files in the order the game meets them.
#include "check/checks.h"

#include "demo/demo.h"

void CheckDataFolder(Report& report, Images& images) {
    CheckFont(report);
    CheckPictures(report, images);
    CheckSounds(report);
    for (const char* anim : ANIMATIONS) {
        CheckAnimation(anim, report, images);
    }
    CheckLevels(report, images);
    CheckStateFiles(report, LevelSetChecksum(LEVEL_LIST));
}

void CheckStateFiles(Report& report, uint32_t levels) {
    CheckHighScores(report);
    CheckGameWon(report);
    CheckProgress(report);
    CheckStatistics(report);
    CheckSplits(report);
    CheckBestRun(report, levels);
}
