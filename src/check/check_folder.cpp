// The data folder as a whole: each of its files in the order the game meets them.
#include "check/checks.h"

void CheckDataFolder(Report& report, Images& images) {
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
}
