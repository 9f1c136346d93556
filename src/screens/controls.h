// What the title tells a newcomer about the controls: one row an action, the
// keys it is bound to and what it does, in the box under the game's name: the
// keys of play in one column, then, under a heading of their own, the keys of
// the title in two. The generator paints the rows with the game's own keys;
// the title paints the key column again when the settings file binds other
// keys.
#pragma once

#include "input/input.h"

#include <allegro.h>

#include <string>

struct ControlRow {
    Action action;
    const char* does;
};

// The rows of play first, then those of the title.
extern const ControlRow CONTROL_ROWS[];
extern const int CONTROL_ROW_COUNT;
extern const int CONTROL_PLAY_ROWS;
// The words over the title's rows.
extern const char* const CONTROLS_TITLE_HEADING;

// Where the rows sit in the 800 x 600 title picture, inside the box's inner
// rectangle: the tops of the letters, 20 pixels apart. The rows of play have
// one wide column; the heading takes the next row and the title's rows fill
// two narrower columns, row by row.
constexpr int CONTROLS_TOP = 230;
constexpr int CONTROLS_ROW_STEP = 20;
constexpr int CONTROLS_BOX_LEFT = 80;
constexpr int CONTROLS_BOX_TOP = 226;
constexpr int CONTROLS_BOX_RIGHT = 719;
constexpr int CONTROLS_BOX_BOTTOM = 469;
// The play rows' key column: from its left edge to the right edge of the
// keys, and the left edge of what they do. Keys that would not fit are left
// out, " ..." says so.
constexpr int CONTROLS_KEYS_LEFT = 88;
constexpr int CONTROLS_KEYS_RIGHT = 386;
constexpr int CONTROLS_DOES_LEFT = 410;

// Where one row goes: the top of its letters, its key column (the keys
// right-aligned on `keys_right`) and the left edge of what it does, which
// ends by `does_right`.
struct ControlPlace {
    int top;
    int keys_left;
    int keys_right;
    int does_left;
    int does_right;
};
ControlPlace PlaceOfRow(int row);
// The top of the heading over the title's rows; its left edge is the box's
// first column's.
int TitleHeadingTop();
// Colours, as r g b.
constexpr int CONTROLS_BOX[3] = {22, 12, 24};
constexpr int CONTROLS_KEY_INK[3] = {236, 190, 96};
constexpr int CONTROLS_DOES_INK[3] = {232, 226, 214};

// A key as the title names it: "Right arrow", "Left Ctrl", "Space", "F11".
std::string KeyLabel(int scancode);
// The keys of `row` as `bindings` have them, fitted to the key column of
// `column_chars` letters: "Up / Down / Left Ctrl".
std::string ControlKeys(const Bindings& bindings, const ControlRow& row, int column_chars);
// How many letters of the game font fit the key column of a row placed at `place`.
int ControlKeyColumnChars(const ControlPlace& place);
// The width in pixels of `text` in the game font (its last letter's ink).
int ControlTextWidth(const std::string& text);

// Whether the settings bind any key the title shows to other keys than the game's own.
bool ControlsRebound(const Bindings& bindings);
// Paints the key column again from `bindings`, over the title picture in `bmp`.
void DrawControlKeys(BITMAP* bmp, FONT* f, const Bindings& bindings);
