// The options screen in the window: the menu drawn on its backdrop, fed the
// keys and the pad, each change carried out at once on the display, the sound
// and the controls, and written to the settings file.
#pragma once

#include "input/input.h"
#include "settings/settings.h"

#include <allegro.h>

#include <string>

// Shows the options screen until the player goes back (Esc, or Back), or the
// game is asked to close. `in_force` are the settings the game plays with and
// `stored` the settings file's own; the file at `settings_path` is read again
// first, so that what was edited by hand meanwhile shows, and every change
// goes into both and into the file at once. `input` plays with the bindings
// chosen; the key that leaves is latched in it.
void ShowOptions(Settings& in_force, Settings& stored, const std::string& settings_path, FONT* f,
                 Input& input);
