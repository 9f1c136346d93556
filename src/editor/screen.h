// The level editor's screen: the level as it plays (its tiles and the
// figures' first frames) with a grid, scrolled and zoomed out until it fits;
// painting with the mouse (left paints, right erases) or a keyboard cursor;
// the level's record and the pack's list on keys; the checker's findings
// beside the map, each a jump to its cell; F1 for every key; a question
// before unsaved work is lost; test-play in one key; and W, the search for a
// winning run (its progress, Escape stopping it, its answer played back), a
// won run kept as the level's proof.
#pragma once

#include "core/vec2.h"
#include "demo/demo.h"
#include "editor/model.h"
#include "input/input.h"

#include <allegro.h>

#include <functional>
#include <string>

// What the editor plays in the window, through the caller's modes.
class EditorPlays {
  public:
    // Plays the one level of the list `level_list` as the game plays it,
    // from its start or with the player's feet at `from`; true when it was
    // won, and then `won_run` (when given) holds the run from the level's
    // start as a demo (none from elsewhere).
    std::function<bool(const std::string& level_list, const Vec2f* from, Demo* won_run)> test_play;
    // Plays back `run`, a won run of the one level of `level_list`, with
    // `caption` over it, until it ends or Escape goes back.
    std::function<void(const std::string& level_list, const Demo& run, const std::string& caption)>
        show_run;
};

// Edits the opened `editor` until it is left (Escape, answered when there is
// unsaved work) or the game closes. The data folder is the working directory.
void EditLevels(Editor& editor, FONT* font, Input& input, const EditorPlays& plays);
