// The game-won marker that unlocks level skipping on later runs, and the
// sequence that ends a won game: the marker, the closing picture, the table.
#pragma once

#include "input/input.h"

#include <allegro.h>

#include <string>

// Whether `gamewon` in the state folder unlocks level skipping: its first
// word is exactly "toggle".
bool LevelToggle();

// Writes the marker "toggle " to `gamewon`, completely and closed on return;
// false when it could not be stored, which leaves any old marker as it was.
bool MarkGameWon();

// Ends a won game: the marker, then "wingame.bmp" (with `caption` on it),
// then the high-score table. Returns the initials stored, or "".
std::string GameWon(int score, FONT* ourfont, Input& input, const std::string& caption = "");
// The same screens as a demo plays a won run back, each leaving by itself;
// neither the marker nor the table is written.
void ReplayGameWon(int score, FONT* ourfont, Input& input, const std::string& initials,
                   const std::string& caption = "");
