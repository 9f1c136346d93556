// The end of a won game: the marker, the closing picture and the table,
// live and as a demo plays them back.
#pragma once

#include "input/input.h"

#include <allegro.h>

#include <string>

// Ends a won game: the marker, then "wingame.bmp" (with `caption` on it),
// then the high-score table, or the assisted table for a run played with an
// assist. Returns the initials stored, or "".
std::string GameWon(int score, FONT* ourfont, Input& input, const std::string& caption = "",
                    bool assisted = false);
// The same screens as a demo plays a won run back, each leaving by itself;
// neither the marker nor the table is written.
void ReplayGameWon(int score, FONT* ourfont, Input& input, const std::string& initials,
                   const std::string& caption = "", bool assisted = false);
