/*
 * Stores a one-word marker file and tests for that word when asked.
 */
#include "state/gamewon.h"

#include "core/datafiles.h"
#include "core/fileread.h"
#include "paths/paths.h"

#include <sstream>
#include <string>

bool LevelToggle() {
    std::string text;
    std::string why;
    ReadFileStart(StateFile(MARKER_FILE), MAX_STATE_FILE_BYTES, text, why);
    std::istringstream in(text);
    std::string word;
    in >> word;
    // Extraction stops at whitespace, so the stored "toggle " matches, while "toggled" or empty
    // text does not.
    return word == "toggle";
}

bool MarkGameWon() {
    return StoreStateFile(MARKER_FILE, "toggle ", "the game-won marker");
}
