#include "options/screen.h"

#include "core/bitmap.h"
#include "core/datafiles.h"
#include "core/fittext.h"
#include "core/frame.h"
#include "loop/screen_loop.h"
#include "options/menu.h"
#include "options/presses.h"
#include "present/present.h"
#include "sound/sound.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

// The display, the sound and the controls as `s` has them.
void Carry(const Settings& s, Input& input) {
    ChooseRetraceWait(s.vsync);
    SetClockPace(s.assist_speed);
    SetSoundVolumes(s.effects_volume, s.music_volume);
    if (s.muted != SoundMuted()) {
        SetSoundMuted(s.muted);
    }
    input.bindings = s.bindings;
}

// Carries out one change on the devices and stores it; a display that
// cannot be had is no change.
void CarryChange(MenuChange change, OptionsMenu& menu, const OptionsMenu& before,
                 const std::string& settings_path, Input& input) {
    if (change == MenuChange::NONE || change == MenuChange::LEAVE) {
        return;
    }
    if (change == MenuChange::DISPLAY &&
        !ChangeDisplay({menu.in_force.fullscreen, menu.in_force.scale})) {
        menu.in_force = before.in_force;
        menu.stored = before.stored;
        menu.message = "This display cannot show that; it stays as it was";
        return;
    }
    Carry(menu.in_force, input);
    if (change == MenuChange::EFFECTS_VOLUME) {
        PlayShot();
    }
    StoreChoices(menu, before.stored, settings_path);
}

// The settings as the file now has them, over those in force.
OptionsMenu Opened(const Settings& in_force, const Settings& stored,
                   const std::string& settings_path) {
    Settings now_stored;
    std::ostringstream complaints;
    LoadSettings(settings_path, now_stored, complaints);
    // The file's present content becomes the menu's `stored`, while `stored` as passed in serves
    // only to tell which choices were edited since.
    OptionsMenu menu(TakeFileChanges(in_force, stored, now_stored), now_stored);
    std::string said = complaints.str();
    if (!said.empty()) {
        std::fputs(said.c_str(), stderr);
        // Standard error gets every complaint, the screen only the first line without its prefix:
        // "infamy: bad value" shows as "bad value".
        std::string first = said.substr(0, said.find('\n'));
        const std::string OWN = "infamy: ";
        menu.message = first.compare(0, OWN.size(), OWN) == 0 ? first.substr(OWN.size()) : first;
    }
    return menu;
}

// Where the lines go on the backdrop's panel.
const int HEADING_Y = 76;
const int LINES_Y = 114;
const int MAIN_PITCH = 27;
const int CONTROLS_PITCH = 22;
const int BAR_LEFT = 48;
const int BAR_RIGHT = 751;
const int LABEL_RIGHT = 380;
const int VALUE_LEFT = 420;
const int ACTION_LEFT = 64;
const int KEYS_LEFT = 216;
const int PAD_RIGHT = 736;
// The lowest top a line may have inside the panel. A page shows as many of
// its lines as fit above it, scrolled to keep the cursor's in view; a mark at
// the panel's right edge says more lie above or below.
const int LAST_LINE_Y = 448;
const int MORE_MARK_X = 752;
const int MORE_MARK_HALF = 5;
// Between an action's keys and its pad buttons.
const int KEYS_GAP = 24;
// The light band under the panel: the word about the last change on two
// lines, a rule, and the keys' hints; a longer word takes the room of the
// rule and the hints too, down to the frame's foot.
const int MESSAGE_Y = 484;
const std::size_t MESSAGE_LINES = 2;
const std::size_t MOST_MESSAGE_LINES = 5;
const int RULE_LEFT = 250;
const int RULE_RIGHT = 549;
const int RULE_Y = 532;
const int HINT_Y = 542;
const int TEXT_WIDTH = 760;

struct Palette {
    int gold = makecol(236, 190, 96);
    int cream = makecol(232, 226, 214);
    int bar = makecol(88, 52, 36);
    int red = makecol(226, 40, 36);
    int word = makecol(140, 24, 28);
    int hint = makecol(22, 12, 24);
    int rule = makecol(206, 186, 160);
};

// A small triangle pointing up (or down) at the right end of the line at `y`.
void MoreMark(BITMAP* frame, FONT* f, int y, bool up, int colour) {
    const int mid = y + text_height(f) / 2;
    const int tip = up ? mid - MORE_MARK_HALF : mid + MORE_MARK_HALF;
    const int base = up ? mid + MORE_MARK_HALF : mid - MORE_MARK_HALF;
    triangle(frame, MORE_MARK_X - MORE_MARK_HALF, base, MORE_MARK_X + MORE_MARK_HALF, base,
             MORE_MARK_X, tip, colour);
}

// The width an action's keys have on its line, beside its pad buttons.
int KeysRoom(FONT* f, const MenuLine& line) {
    const std::string pad = line.pad.empty() ? "-" : line.pad;
    return PAD_RIGHT - text_length(f, pad.c_str()) - KEYS_GAP - KEYS_LEFT;
}

std::string ShownKeys(FONT* f, const MenuLine& line) {
    const int room = KeysRoom(f, line);
    return FittedKeys(line.value, [&](const std::string& t) { return text_length(f, t.c_str()) <= room; });
}

void DrawMenu(BITMAP* frame, BITMAP* backdrop, FONT* f, const OptionsMenu& menu, int& top) {
    const Palette c;
    blit(backdrop, frame, 0, 0, 0, 0, FRAME_W, FRAME_H);
    const bool main = menu.page == OptionsMenu::MAIN;
    const bool controls = menu.page == OptionsMenu::CONTROLS;
    if (main) {
        textout_centre_ex(frame, f, "Display, sound and play", FRAME_W / 2, HEADING_Y, c.gold, -1);
    } else if (!controls) {
        textout_centre_ex(frame, f, "Assists and comfort", FRAME_W / 2, HEADING_Y, c.gold, -1);
    } else {
        textout_ex(frame, f, "Controls", ACTION_LEFT, HEADING_Y, c.gold, -1);
        textout_ex(frame, f, "Keys", KEYS_LEFT, HEADING_Y, c.gold, -1);
        textout_right_ex(frame, f, "Pad", PAD_RIGHT, HEADING_Y, c.gold, -1);
    }
    const std::vector<MenuLine> lines = menu.Lines();
    const int pitch = controls ? CONTROLS_PITCH : MAIN_PITCH;
    const int values = static_cast<int>(menu.PageValues().size());
    const int count = static_cast<int>(lines.size());
    const int room = (LAST_LINE_Y - LINES_Y) / pitch + 1;
    top = ScrolledTop(top, menu.cursor, count, room);
    const int shown = std::min(count, top + room);
    if (top > 0) {
        MoreMark(frame, f, LINES_Y, true, c.gold);
    }
    if (shown < count) {
        MoreMark(frame, f, LINES_Y + (shown - 1 - top) * pitch, false, c.gold);
    }
    std::string cut_keys;
    for (int i = top; i < shown; ++i) {
        const MenuLine& line = lines[i];
        const int y = LINES_Y + (i - top) * pitch;
        const bool here = i == menu.cursor;
        if (here) {
            rectfill(frame, BAR_LEFT, y - 3, BAR_RIGHT, y + text_height(f) + 1, c.bar);
        }
        const int label = here ? c.red : c.gold;
        Action action;
        if (i < values) {
            textout_right_ex(frame, f, line.label.c_str(), LABEL_RIGHT, y, label, -1);
            std::string value = here ? "< " + line.value + " >" : line.value;
            textout_ex(frame, f, value.c_str(), VALUE_LEFT, y, c.cream, -1);
        } else if (menu.ActionAt(i, action)) {
            textout_ex(frame, f, line.label.c_str(), ACTION_LEFT, y, label, -1);
            if (here && menu.waiting) {
                textout_ex(frame, f, "press a key or a pad button", KEYS_LEFT, y, c.red, -1);
            } else {
                const std::string keys = ShownKeys(f, line);
                if (here && keys != line.value) {
                    cut_keys = line.label + ": " + line.value;
                }
                textout_ex(frame, f, keys.c_str(), KEYS_LEFT, y, c.cream, -1);
                textout_right_ex(frame, f, line.pad.empty() ? "-" : line.pad.c_str(), PAD_RIGHT, y,
                                 c.cream, -1);
            }
        } else {
            textout_centre_ex(frame, f, line.label.c_str(), FRAME_W / 2, y, label, -1);
        }
    }
    const int line_h = text_height(f) + 2;
    // The keys too many for their line, in full, while nothing else is said.
    const std::string& word = menu.message.empty() ? cut_keys : menu.message;
    std::vector<std::string> said = FitLines(word, f, TEXT_WIDTH, MOST_MESSAGE_LINES);
    for (std::size_t i = 0; i < said.size(); ++i) {
        textout_centre_ex(frame, f, said[i].c_str(), FRAME_W / 2,
                          MESSAGE_Y + static_cast<int>(i) * line_h, c.word, -1);
    }
    if (said.size() > MESSAGE_LINES) {
        return;
    }
    rectfill(frame, RULE_LEFT, RULE_Y, RULE_RIGHT, RULE_Y + 1, c.rule);
    const char* hints[2];
    if (menu.waiting) {
        hints[0] = "The next key or pad button pressed is bound";
        hints[1] = "Esc: leave it as it was";
    } else if (main) {
        hints[0] = "Up, Down: move    Left, Right: change";
        hints[1] = "Enter: choose    Esc: back to the title";
    } else if (!controls) {
        hints[0] = "Up, Down: move    Left, Right: change";
        hints[1] = "Enter: choose    Esc: back";
    } else {
        hints[0] = "Enter: add a key or button    Backspace: its own keys";
        hints[1] = "Esc: back";
    }
    for (int i = 0; i < 2; ++i) {
        textout_centre_ex(frame, f, hints[i], FRAME_W / 2, HINT_Y + i * line_h, c.hint, -1);
    }
}

} // namespace

void ShowOptions(Settings& in_force, Settings& stored, const std::string& settings_path, FONT* f,
                 Input& input) {
    OptionsMenu menu = Opened(in_force, stored, settings_path);
    if (!ChangeDisplay({menu.in_force.fullscreen, menu.in_force.scale})) {
        DisplayChoice now = CurrentDisplay();
        menu.in_force.fullscreen = now.fullscreen;
        menu.in_force.scale = now.scale;
    }
    Carry(menu.in_force, input);
    BITMAP* backdrop = Bitmap(OPTIONS_PICTURE);
    Presses presses;
    int top = 0;
    Screen screen;
    screen.takes_display_keys = true;
    screen.draw = [&](BITMAP* frame) { DrawMenu(frame, backdrop, f, menu, top); };
    screen.update = [&](Turn& turn) {
        for (const MenuPress& press : presses.Look()) {
            OptionsMenu before = menu;
            MenuChange change = TakePress(menu, press);
            CarryChange(change, menu, before, settings_path, input);
            if (change == MenuChange::LEAVE) {
                return Done();
            }
            turn.redraw = true;
        }
        return Stay();
    };
    RunScreens(screen, input);
    destroy_bitmap(backdrop);
    in_force = menu.in_force;
    stored = menu.stored;
    // The key that left must not also be a press on the title.
    for (int a = 0; a < ACTION_COUNT; ++a) {
        input.Latch(static_cast<Action>(a));
    }
    clear_keybuf();
}
