// What the title tells a newcomer about the controls: one row an action, the
// keys it is bound to and what it does, in the box under the game's name. The
// generator paints the rows with the game's own keys; the title paints the key
// column again when the settings file binds other keys.
#pragma once

#include "input/input.h"

#include <allegro.h>

#include <string>

struct ControlRow {
    Action action;
    const char* does;
};

extern const ControlRow CONTROL_ROWS[];
extern const int CONTROL_ROW_COUNT;

// Where the rows sit in the 800 x 600 title picture: the tops of the letters,
// the right edge of the keys and the left edge of what they do. The box is
// as tall as its twelve rows.
constexpr int CONTROLS_TOP = 230;
constexpr int CONTROLS_ROW_STEP = 20;
constexpr int CONTROLS_KEYS_RIGHT = 386;
constexpr int CONTROLS_DOES_LEFT = 410;
// The key column starts here; keys that would not fit are left out, " ..." says so.
constexpr int CONTROLS_KEYS_LEFT = 88;
// Colours, as r g b.
constexpr int CONTROLS_BOX[3] = {22, 12, 24};
constexpr int CONTROLS_KEY_INK[3] = {236, 190, 96};
constexpr int CONTROLS_DOES_INK[3] = {232, 226, 214};

// A key as the title names it: "Right arrow", "Left Ctrl", "Space", "F11".
std::string KeyLabel(int scancode);
// The keys of `row` as `bindings` have them, fitted to the key column of
// `column_chars` letters: "Up / Down / Left Ctrl".
std::string ControlKeys(const Bindings& bindings, const ControlRow& row, int column_chars);
// How many letters of the game font fit the key column.
int ControlKeyColumnChars();

// Whether the settings bind any key the title shows to other keys than the game's own.
bool ControlsRebound(const Bindings& bindings);
// Paints the key column again from `bindings`, over the title picture in `bmp`.
void DrawControlKeys(BITMAP* bmp, FONT* f, const Bindings& bindings);
