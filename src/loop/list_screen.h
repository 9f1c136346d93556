// A screen of lines to choose from (the practice screen's levels, the level
// packs): Up and Down move the cursor one line a press, with a blip, Enter
// chooses the line under it, Esc or a close request leaves.
#pragma once

#include "input/input.h"

#include <allegro.h>

#include <functional>
#include <string>

// A list's model as the screen moves through it: `move` takes -1 (Up) or +1
// (Down), `chosen` says the line under the cursor (-1 when there is none).
struct ListModel {
    std::function<void(int step)> move;
    std::function<int()> chosen;
};

// How to use such a screen, with the keys of `bindings`: "(UP/DOWN to
// choose, ENTER to play, ESC for the title)" with the game's own, or "(ESC for
// the title)" with no line to choose; each action's first key only when all
// of them would not fit in `f`.
std::string ListHelp(const Bindings& bindings, FONT* f, bool lines_to_choose);

// Runs the screen, drawn by `draw`, until Enter chooses (what `chosen` said
// then) or it is left (-1). What is held as it opens is no press; the key
// that leaves is latched.
int ChooseInList(const ListModel& model, const std::function<void(BITMAP*)>& draw,
                 Input& input);
