// The level editor's screen: the level as it plays (its tiles and the
// figures' first frames) with a grid, scrolled and zoomed out until it fits;
// painting with the mouse (left paints, right erases) or a keyboard cursor;
// the level's record and the pack's list on keys; the checker's findings
// beside the map, each a jump to its cell; F1 for every key; a question
// before unsaved work is lost; and test-play in one key.
#pragma once

#include "core/vec2.h"
#include "editor/model.h"
#include "input/input.h"

#include <allegro.h>

#include <functional>
#include <string>

// Plays the one level of the list `level_list` as the game plays it, from
// its start or with the player's feet at `from`; true when it was won.
using TestPlayer = std::function<bool(const std::string& level_list, const Vec2f* from)>;

// Edits the opened `editor` until it is left (Escape, answered when there is
// unsaved work) or the game closes. The data folder is the working directory.
void EditLevels(Editor& editor, FONT* font, Input& input, const TestPlayer& test_play);
