#include "state/gamewon.h"

#include "core/datafiles.h"
#include "paths/paths.h"
#include "screens/highscores.h"
#include "screens/splash.h"

#include "core/fileread.h"

#include <sstream>
#include <string>

bool LevelToggle() {
    std::string text;
    std::string why;
    ReadFileStart(StateFile(MARKER_FILE), MAX_STATE_FILE_BYTES, text, why);
    std::istringstream in(text);
    std::string word;
    in >> word;
    return word == "toggle";
}

bool MarkGameWon() {
    return MakeStateFolder() && ReplaceFile(StateFile(MARKER_FILE), "toggle ");
}

std::string GameWon(int score, FONT* ourfont, Input& input, const std::string& caption) {
    // Stored before the screens: a failure in them must not lose the unlock.
    MarkGameWon();
    Splash(GAME_WON_PICTURE, ourfont, 0, -1, 0, input, -1, caption);
    return HighScores(score, ourfont, input);
}

void ReplayGameWon(int score, FONT* ourfont, Input& input, const std::string& initials,
                   const std::string& caption) {
    const int CLOSING_MS = 2000;
    Splash(GAME_WON_PICTURE, ourfont, 0, -1, 0, input, CLOSING_MS, caption);
    ReplayHighScores(score, ourfont, input, initials);
}
