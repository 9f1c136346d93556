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
};
const int CONTROL_ROW_COUNT = sizeof CONTROL_ROWS / sizeof CONTROL_ROWS[0];

namespace {

// The game font's letters are 12 pixels apart, 10 wide, with two blank rows
// above them in their cells.
const int LETTER_ADVANCE = 12;
const int LETTER_GAP = 2;
const int CELL_BLANK_ROWS = 2;
const int ROW_HEIGHT = 20;
const char* const SEPARATOR = " / ";
const char* const LEFT_OUT = " ...";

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

int ControlKeyColumnChars() {
    return (CONTROLS_KEYS_RIGHT - CONTROLS_KEYS_LEFT + LETTER_GAP) / LETTER_ADVANCE;
}

bool ControlsRebound(const Bindings& bindings) {
    const Bindings defaults;
    for (int i = 0; i < CONTROL_ROW_COUNT; ++i) {
        const ControlRow& row = CONTROL_ROWS[i];
        if (bindings[row.action].keys != defaults[row.action].keys) {
            return true;
        }
    }
    return false;
}

void DrawControlKeys(BITMAP* bmp, FONT* f, const Bindings& bindings) {
    for (int i = 0; i < CONTROL_ROW_COUNT; ++i) {
        int top = CONTROLS_TOP + i * CONTROLS_ROW_STEP;
        rectfill(bmp, CONTROLS_KEYS_LEFT, top, CONTROLS_KEYS_RIGHT, top + ROW_HEIGHT - 1,
                 Ink(CONTROLS_BOX));
        std::string keys = ControlKeys(bindings, CONTROL_ROWS[i], ControlKeyColumnChars());
        // Right-aligned on the last letter's ink, as the picture's text is.
        int left = CONTROLS_KEYS_RIGHT - text_length(f, keys.c_str()) + LETTER_GAP;
        textout_ex(bmp, f, keys.c_str(), left, top - CELL_BLANK_ROWS, Ink(CONTROLS_KEY_INK), -1);
    }
}
