/*
 * Holds the list of controls and paints the keys bound to each over the picture's own.
 * DrawControlKeys goes down CONTROL_ROWS, gets each row's pixels from PlaceOfRow, turns the width
 * of the key column into a number of letters and has ControlKeys fit the labels into it. A row's
 * index in the table therefore decides where it is drawn.
 */
#include "screens/controls.h"

#include <vector>

const ControlRow CONTROL_ROWS[] = {
    {Action::RUN, "run"},
    {Action::CROUCH, "crouch; let go to jump"},
    {Action::FIRE, "fire"},
    {Action::PAUSE, "pause"},
    {Action::MUTE, "mute"},
    {Action::FULLSCREEN, "window or full screen"},
    {Action::QUIT, "quit"},
    {Action::SKIP, "skip a level, once won"},
    {Action::OPTIONS, "options"},
    {Action::PRACTICE, "practice"},
    {Action::PACKS, "level packs"},
    {Action::STATISTICS, "statistics"},
    {Action::EDIT, "level editor"},
};
const int CONTROL_ROW_COUNT = sizeof CONTROL_ROWS / sizeof CONTROL_ROWS[0];
// Rows 0 to 7, run to skip, stand in a single column; those from options on go under the title
// heading. A row added to or taken from the first group must change this number too.
const int CONTROL_PLAY_ROWS = 8;
const char* const CONTROLS_TITLE_HEADING = "On the title:";

namespace {

// The game font's letters are 12 pixels apart, 10 wide, with two blank rows
// above them in their cells.
const int LETTER_ADVANCE = 12;
const int LETTER_GAP = 2;
const int CELL_BLANK_ROWS = 2;
const int ROW_HEIGHT = 20;
const char* const SEPARATOR = " / ";
const char* const LEFT_OUT = " ...";
// The title's rows: two columns, each half of the box, with room at its
// right for what a row does in this many letters and the rest for its keys.
const int TITLE_COLUMNS = 2;
// The box's right edge is its last pixel, hence the 1 added to get a width.
const int TITLE_COLUMN_W = (CONTROLS_BOX_RIGHT + 1 - CONTROLS_BOX_LEFT) / TITLE_COLUMNS;
const int TITLE_DOES_CHARS = 12;
const int TITLE_KEYS_INSET = CONTROLS_KEYS_LEFT - CONTROLS_BOX_LEFT;
const int KEYS_GAP = CONTROLS_DOES_LEFT - CONTROLS_KEYS_RIGHT;

// Worked out at each call, since makecol() packs a colour for the colour depth in use at that
// moment.
int Ink(const int (&rgb)[3]) {
    return makecol(rgb[0], rgb[1], rgb[2]);
}

std::string Joined(const std::vector<std::string>& labels, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : SEPARATOR) + labels[i];
    }
    return text;
}

}  // namespace

std::string KeyLabel(int scancode) {
    switch (scancode) {
    case KEY_RIGHT: return "Right arrow";
    case KEY_LEFT: return "Left arrow";
    case KEY_UP: return "Up";
    case KEY_DOWN: return "Down";
    case KEY_LCONTROL: return "Left Ctrl";
    case KEY_RCONTROL: return "Right Ctrl";
    case KEY_LSHIFT: return "Left Shift";
    case KEY_RSHIFT: return "Right Shift";
    case KEY_ALT: return "Alt";
    case KEY_ALTGR: return "AltGr";
    case KEY_SPACE: return "Space";
    case KEY_ESC: return "Esc";
    case KEY_TAB: return "Tab";
    case KEY_ENTER: return "Enter";
    case KEY_BACKSPACE: return "Backspace";
    default: return KeyName(scancode);
    }
}

// Drops labels from the end until the text fits, marking the cut. "Left Ctrl / Right Ctrl" is 22
// letters; in a column of 15 it becomes "Left Ctrl ...", 13 letters. The last label is never
// dropped, so a text still too long is cut off mid-word. An action with no keys gives "".
std::string ControlKeys(const Bindings& bindings, const ControlRow& row, int column_chars) {
    std::vector<std::string> labels;
    for (int k : bindings[row.action].keys) {
        labels.push_back(KeyLabel(k));
    }
    std::size_t count = labels.size();
    std::string text = Joined(labels, count);
    while (count > 1 && static_cast<int>(text.size()) > column_chars) {
        --count;
        text = Joined(labels, count) + LEFT_OUT;
    }
    return text.substr(0, static_cast<std::size_t>(column_chars));
}

ControlPlace PlaceOfRow(int row) {
    if (row < CONTROL_PLAY_ROWS) {
        return {CONTROLS_TOP + row * CONTROLS_ROW_STEP, CONTROLS_KEYS_LEFT, CONTROLS_KEYS_RIGHT,
                CONTROLS_DOES_LEFT, CONTROLS_BOX_RIGHT - TITLE_KEYS_INSET};
    }
    // Title rows fill left to right, then down: row 11 has n = 3, so it lands in the right column,
    // two steps below the heading.
    const int n = row - CONTROL_PLAY_ROWS;
    // Under the heading's row.
    const int top = TitleHeadingTop() + (1 + n / TITLE_COLUMNS) * CONTROLS_ROW_STEP;
    const int left = CONTROLS_BOX_LEFT + (n % TITLE_COLUMNS) * TITLE_COLUMN_W;
    const int does_right = left + TITLE_COLUMN_W - TITLE_KEYS_INSET;
    // Measured back from the right edge: 12 letters take 12 * 12 - 2 = 142 pixels, and the keys
    // get what is left beyond the gap.
    const int does_left = does_right - (TITLE_DOES_CHARS * LETTER_ADVANCE - LETTER_GAP);
    return {top, left + TITLE_KEYS_INSET, does_left - KEYS_GAP, does_left, does_right};
}

int TitleHeadingTop() {
    return CONTROLS_TOP + CONTROL_PLAY_ROWS * CONTROLS_ROW_STEP;
}

int ControlKeyColumnChars(const ControlPlace& place) {
    // The last letter needs no gap after it, so one is added before dividing: 130 pixels hold (130
    // + 2) / 12 = 11 letters, where 130 / 12 would give 10.
    return (place.keys_right - place.keys_left + LETTER_GAP) / LETTER_ADVANCE;
}

int ControlTextWidth(const std::string& text) {
    // Without the test an empty text would measure -2.
    return text.empty() ? 0 : static_cast<int>(text.size()) * LETTER_ADVANCE - LETTER_GAP;
}

bool ControlsRebound(const Bindings& bindings) {
    const Bindings defaults;
    for (int i = 0; i < CONTROL_ROW_COUNT; ++i) {
        const ControlRow& row = CONTROL_ROWS[i];
        // The lists are compared in order, so the same keys listed in another order count as
        // rebound.
        if (bindings[row.action].keys != defaults[row.action].keys) {
            return true;
        }
    }
    return false;
}

void DrawControlKeys(BITMAP* bmp, FONT* f, const Bindings& bindings) {
    for (int i = 0; i < CONTROL_ROW_COUNT; ++i) {
        const ControlPlace place = PlaceOfRow(i);
        // rectfill() includes both corners, so the - 1 keeps the patch ROW_HEIGHT pixels tall.
        rectfill(bmp, place.keys_left, place.top, place.keys_right, place.top + ROW_HEIGHT - 1,
                 Ink(CONTROLS_BOX));
        std::string keys = ControlKeys(bindings, CONTROL_ROWS[i], ControlKeyColumnChars(place));
        // Right-aligned on the last letter's ink, as the picture's text is.
        int left = place.keys_right - text_length(f, keys.c_str()) + LETTER_GAP;
        // Raised by the cell's blank rows so the ink itself starts at the row's top; background -1
        // leaves the box colour showing between the letters.
        textout_ex(bmp, f, keys.c_str(), left, place.top - CELL_BLANK_ROWS,
                   Ink(CONTROLS_KEY_INK), -1);
    }
}
