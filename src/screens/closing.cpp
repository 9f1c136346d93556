/*
 * Ends a won run with the closing picture and then the score table, the assisted flag picking the
 * hall; live play passes Splash -1 where playback passes a time in milliseconds, and only live
 * play calls MarkGameWon.
 */
#include "screens/closing.h"

#include "core/datafiles.h"
#include "screens/highscores.h"
#include "screens/splash.h"
#include "state/gamewon.h"

std::string GameWon(int score, FONT* ourfont, Input& input, const std::string& caption,
                    bool assisted) {
    // Stored before the screens: a failure in them must not lose the unlock.
    MarkGameWon();
    Splash(GAME_WON_PICTURE, ourfont, 0, -1, 0, input, -1, caption);
    return HighScores(score, ourfont, input, assisted ? ASSISTED_HALL : INFAMY_HALL);
}

void ReplayGameWon(int score, FONT* ourfont, Input& input, const std::string& initials,
                   const std::string& caption, bool assisted) {
    // Two seconds, after which the picture leaves by itself.
    const int CLOSING_MS = 2000;
    Splash(GAME_WON_PICTURE, ourfont, 0, -1, 0, input, CLOSING_MS, caption);
    ReplayHighScores(score, ourfont, input, initials, assisted ? ASSISTED_HALL : INFAMY_HALL);
}
