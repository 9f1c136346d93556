// The game-won marker that unlocks level skipping on later runs, and the
// sequence that ends a won game: the marker, the closing picture, the table.
#pragma once

#include "input/input.h"

#include <allegro.h>

// Whether `gamewon` in the state folder unlocks level skipping: its first
// word is exactly "toggle".
bool LevelToggle();

// Writes the marker "toggle " to `gamewon`, completely and closed on return;
// false when it could not be stored, which leaves any old marker as it was.
bool MarkGameWon();

// Ends a won game: the marker, then "wingame.bmp", then the high-score table.
void GameWon(int score, FONT* ourfont, Input& input);
