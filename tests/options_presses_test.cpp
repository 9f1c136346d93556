// The options screen's presses: keys, pad buttons and pushes seen once as
// they go down, and what each does to the menu, its wait for a key included.
#include "options/presses.h"

#include "support.h"

#include <sstream>

namespace {

// The first page's lines that the cases use.
const int FULLSCREEN = 0, MUSIC = 4, MUTE = 5;
// The line that opens the controls page comes right after the lines for the values, so its index
// equals their count. Back stands two below it, with one more line between them.
const int CONTROLS = static_cast<int>(MenuValues().size());
const int BACK = CONTROLS + 2;

// Every key let go and the pad unplugged, before and after each test.
class OptionsPresses : public ::testing::Test {
  protected:
    // Allegro's key and joy arrays are globals shared by the whole test program. A key left down
    // by one test would otherwise still be down when the next one starts.
    void SetUp() override { ReleaseKeysAndPad(); }
    void TearDown() override { ReleaseKeysAndPad(); }
    // A pad whose first stick is its d-pad, with eight buttons.
    static void PlugPad() {
        // Presses reads the pad from Allegro's globals, so filling them in stands for real
        // hardware. The stick is marked signed because the steps below use positions on both sides
        // of 0, and it needs two axes: 0 for left and right, 1 for up and down.
        num_joysticks = 1;
        joy[0].num_sticks = 1;
        joy[0].num_buttons = 8;
        joy[0].stick[0].flags = JOYFLAG_ANALOGUE | JOYFLAG_SIGNED;
        joy[0].stick[0].num_axis = 2;
    }
};

// Writes presses as words with a blank between them, such as "F button1", so that one string
// comparison checks their number, kind and order. No presses give an empty string.
std::string Described(const std::vector<MenuPress>& presses) {
    // Indexed by the number of the MenuKey, so the words must stay in the order of that enum's
    // values.
    static const char* const WAYS[] = {"up", "down", "left", "right"};
    std::string text;
    for (const MenuPress& p : presses) {
        // The blank goes before each word but the first, which leaves none at the end to upset the
        // comparison.
        text += text.empty() ? "" : " ";
        if (p.kind == MenuPress::KEY) {
            text += KeyName(p.code);
        } else if (p.kind == MenuPress::BUTTON) {
            text += "button" + std::to_string(p.code);
        } else {
            text += WAYS[static_cast<int>(p.push)];
        }
    }
    return text;
}

// Settings start from their defaults and take only what the text sets, so an empty text gives
// plain defaults. Complaints are gathered and dropped: a mistyped line in a case shows up only as
// a wrong result later.
Settings FromFile(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream complaints;
    Settings s;
    ReadSettings(in, "F", s, complaints);
    return s;
}

// One value of `s`, after its name: "music 90", "fire SPACE, LEFT", "fire-pad 0".
std::string Shown(const Settings& s, const std::string& name) {
    const Bindings& b = s.bindings;
    // A name that matches none of these gives "(no such value)", so a misspelt name in a case
    // fails its comparison instead of passing unnoticed.
    std::string value = name == "music"        ? std::to_string(s.music_volume)
                        : name == "fullscreen" ? YesNo(s.fullscreen)
                        : name == "muted"      ? YesNo(s.muted)
                        : name == "fire"       ? b.List(Action::FIRE, false)
                        : name == "fire-pad"   ? b.List(Action::FIRE, true)
                        : name == "run-pad"    ? b.List(Action::RUN, true)
                                               : "(no such value)";
    return name + " " + value;
}

MenuPress Key(int scancode) {
    return {MenuPress::KEY, scancode};
}
MenuPress Button(int button) {
    return {MenuPress::BUTTON, button};
}
// The direction travels in `push`; the code is 0 only to fill the place, and Described does not
// read it for a push.
MenuPress Push(MenuKey way) {
    return {MenuPress::PUSH, 0, way};
}

} // namespace

TEST_F(OptionsPresses, APressCountsOnceAsItGoesDown) {
    PlugPad();
    // O and Start are already down when Presses is made, as they are when they have just opened
    // the screen. The first Look must not report them, and letting them go in the first step must
    // not either.
    key[KEY_O] = 1;
    joy[0].button[7].b = 1;
    Presses presses;
    EXPECT_EQ("", Described(presses.Look())) << "what opened the screen is no press";
    // One Presses goes through all the steps, each compared with the state the step before left,
    // so their order matters. KEY_DOWN gives "DOWN" the first time and nothing the second, because
    // it has not been let go in between.
    struct {
        const char* what;
        std::vector<int> keys;
        std::vector<int> buttons;
        int x, y;
        const char* presses;
    } steps[] = {
        {"O and Start let go", {}, {}, 0, 0, ""},
        {"Down", {KEY_DOWN}, {}, 0, 0, "DOWN"},
        {"Down still held", {KEY_DOWN}, {}, 0, 0, ""},
        {"Down again, and Enter", {KEY_ENTER}, {}, 0, 0, "ENTER"},
        {"a modifier", {KEY_LSHIFT}, {}, 0, 0, "LSHIFT"},
        {"the first button", {}, {0}, 0, 0, "button0"},
        {"held", {}, {0}, 0, 0, ""},
        {"the d-pad left, past half", {}, {}, -128, 0, "left"},
        {"held left", {}, {}, -128, 0, ""},
        {"up and right at once", {}, {}, 100, -100, "up right"},
        {"at half: no push", {}, {}, 0, 64, ""},
        {"a key and a button at once", {KEY_F}, {1}, 0, 0, "F button1"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Clearing everything first makes each step's lists the whole state: whatever a step does
        // not name counts as let go. The buttons below are treated the same way, for the eight
        // that PlugPad gives.
        for (int k = 0; k < KEY_MAX; ++k) {
            key[k] = 0;
        }
        for (int k : s.keys) {
            key[k] = 1;
        }
        for (int b = 0; b < 8; ++b) {
            joy[0].button[b].b = 0;
        }
        for (int b : s.buttons) {
            joy[0].button[b].b = 1;
        }
        // A push counts only past half of the axis's 128: -128 and 100 do, while 64 is exactly
        // half and gives nothing. Negative is left on the first axis and up on the second, so 100,
        // -100 reads "up right".
        joy[0].stick[0].axis[0].pos = s.x;
        joy[0].stick[0].axis[1].pos = s.y;
        EXPECT_EQ(s.presses, Described(presses.Look()));
    }
}

TEST_F(OptionsPresses, EachPressMovesChangesOrBinds) {
    // Each case has a menu of its own, so unlike the steps above these may stand in any order. In
    // the cases with a wait, every key or button ends it, even one that is refused or binds
    // nothing; only a push leaves it on.
    struct {
        const char* what;
        // Lines of a settings file, empty for the defaults. Cases that restore an action's own
        // bindings need one: with "bind.fire = F", Backspace has something to undo before fire
        // shows SPACE, LEFT again.
        const char* file;
        OptionsMenu::Page page;
        // Counted from 0 on the case's own page. Opening the controls page puts it at 0, and going
        // back puts it on the line that opened that page, not on the one last used.
        int cursor;
        bool waiting;
        MenuPress press;
        // What TakePress returns to its caller. A press that only moves the cursor, turns the page
        // or ends a wait without binding gives NONE.
        MenuChange change;
        // The menu afterwards: the page, the cursor, the wait and a value.
        OptionsMenu::Page page_after;
        int cursor_after;
        bool waiting_after;
        // A value's name, a blank and its text, in the form Shown gives. Empty where the case
        // checks no value.
        const char* after;
    } cases[] = {
        {"Down moves", "", OptionsMenu::MAIN, 0, false, Key(KEY_DOWN), MenuChange::NONE,
         OptionsMenu::MAIN, 1, false, ""},
        {"the d-pad moves too", "", OptionsMenu::MAIN, 1, false, Push(MenuKey::UP),
         MenuChange::NONE, OptionsMenu::MAIN, 0, false, ""},
        {"Left turns the music down", "", OptionsMenu::MAIN, MUSIC, false, Key(KEY_LEFT),
         MenuChange::MUSIC_VOLUME, OptionsMenu::MAIN, MUSIC, false, "music 90"},
        {"and so does the d-pad", "", OptionsMenu::MAIN, MUSIC, false, Push(MenuKey::LEFT),
         MenuChange::MUSIC_VOLUME, OptionsMenu::MAIN, MUSIC, false, "music 90"},
        {"Enter on the keypad chooses", "", OptionsMenu::MAIN, CONTROLS, false, Key(KEY_ENTER_PAD),
         MenuChange::NONE, OptionsMenu::CONTROLS, 0, false, ""},
        {"the first button chooses", "", OptionsMenu::MAIN, CONTROLS, false, Button(0),
         MenuChange::NONE, OptionsMenu::CONTROLS, 0, false, ""},
        {"the second goes back", "", OptionsMenu::CONTROLS, 3, false, Button(1), MenuChange::NONE,
         OptionsMenu::MAIN, CONTROLS, false, ""},
        {"Esc on the first page leaves", "", OptionsMenu::MAIN, MUTE, false, Key(KEY_ESC),
         MenuChange::LEAVE, OptionsMenu::MAIN, MUTE, false, ""},
        {"the first button on Back leaves", "", OptionsMenu::MAIN, BACK, false, Button(0),
         MenuChange::LEAVE, OptionsMenu::MAIN, BACK, false, ""},
        {"another button does nothing", "", OptionsMenu::MAIN, 0, false, Button(3),
         MenuChange::NONE, OptionsMenu::MAIN, 0, false, ""},
        {"another key does nothing", "", OptionsMenu::MAIN, 0, false, Key(KEY_F), MenuChange::NONE,
         OptionsMenu::MAIN, 0, false, ""},
        {"Backspace: fire's own keys", "bind.fire = F\n", OptionsMenu::CONTROLS, 2, false,
         Key(KEY_BACKSPACE), MenuChange::BINDINGS, OptionsMenu::CONTROLS, 2, false,
         "fire SPACE, LEFT"},
        {"F11 flips fullscreen wherever the cursor is", "", OptionsMenu::CONTROLS, 5, false,
         Key(KEY_F11), MenuChange::DISPLAY, OptionsMenu::CONTROLS, 5, false, "fullscreen yes"},
        {"so does the key it is bound to", "bind.fullscreen = F10\n", OptionsMenu::MAIN, MUSIC,
         false, Key(KEY_F10), MenuChange::DISPLAY, OptionsMenu::MAIN, MUSIC, false,
         "fullscreen yes"},
        {"and F11 no longer", "bind.fullscreen = F10\n", OptionsMenu::MAIN, FULLSCREEN, false,
         Key(KEY_F11), MenuChange::NONE, OptionsMenu::MAIN, FULLSCREEN, false, "fullscreen no"},
        {"M mutes", "", OptionsMenu::MAIN, 0, false, Key(KEY_M), MenuChange::MUTE,
         OptionsMenu::MAIN, 0, false, "muted yes"},
        {"in a wait a key is bound", "", OptionsMenu::CONTROLS, 2, true, Key(KEY_F),
         MenuChange::BINDINGS, OptionsMenu::CONTROLS, 2, false, "fire SPACE, LEFT, F"},
        {"so are the keys of the way about", "", OptionsMenu::CONTROLS, 2, true, Key(KEY_ENTER),
         MenuChange::BINDINGS, OptionsMenu::CONTROLS, 2, false, "fire SPACE, LEFT, ENTER"},
        {"and F11 or M, which no longer flip", "", OptionsMenu::CONTROLS, 4, true, Key(KEY_M),
         MenuChange::NONE, OptionsMenu::CONTROLS, 4, false, "muted no"},
        {"a button is bound", "", OptionsMenu::CONTROLS, 2, true, Button(3), MenuChange::BINDINGS,
         OptionsMenu::CONTROLS, 2, false, "fire-pad 0, 3"},
        // The first button is fire's only one: refused, and no Enter either,
        // which would start the wait again.
        {"even the first", "", OptionsMenu::CONTROLS, 0, true, Button(0), MenuChange::NONE,
         OptionsMenu::CONTROLS, 0, false, ""},
        {"a push is not", "", OptionsMenu::CONTROLS, 2, true, Push(MenuKey::DOWN), MenuChange::NONE,
         OptionsMenu::CONTROLS, 2, true, "fire SPACE, LEFT"},
        {"Esc ends the wait, binding nothing", "", OptionsMenu::CONTROLS, 2, true, Key(KEY_ESC),
         MenuChange::NONE, OptionsMenu::CONTROLS, 2, false, "fire SPACE, LEFT"},
        {"so does the pad's second button, which goes back here", "", OptionsMenu::CONTROLS, 2,
         true, Button(1), MenuChange::NONE, OptionsMenu::CONTROLS, 2, false, "fire-pad 0"},
        {"and its Back", "", OptionsMenu::CONTROLS, 2, true, Button(6), MenuChange::NONE,
         OptionsMenu::CONTROLS, 2, false, "fire-pad 0"},
        {"Back goes back a page too", "", OptionsMenu::CONTROLS, 3, false, Button(6),
         MenuChange::NONE, OptionsMenu::MAIN, CONTROLS, false, ""},
        {"the third button: fire's own buttons, as Backspace", "pad.fire = 3\n",
         OptionsMenu::CONTROLS, 2, false, Button(2), MenuChange::BINDINGS, OptionsMenu::CONTROLS,
         2, false, "fire-pad 0"},
        {"in a wait it is bound", "", OptionsMenu::CONTROLS, 2, true, Button(2),
         MenuChange::BINDINGS, OptionsMenu::CONTROLS, 2, false, "fire-pad 0, 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s = FromFile(c.file);
        OptionsMenu menu(s, s);
        // Page, cursor and wait are set directly, so a case tests its one press alone and does not
        // depend on other presses to get there.
        menu.page = c.page;
        menu.cursor = c.cursor;
        menu.waiting = c.waiting;
        EXPECT_EQ(c.change, TakePress(menu, c.press));
        EXPECT_EQ(c.page_after, menu.page);
        EXPECT_EQ(c.cursor_after, menu.cursor);
        EXPECT_EQ(c.waiting_after, menu.waiting);
        const std::string after = c.after;
        if (!after.empty()) {
            // The name is what stands before the first blank: "fire-pad 0, 3" asks Shown for
            // "fire-pad" and compares the whole string with its answer.
            EXPECT_EQ(after, Shown(menu.in_force, after.substr(0, after.find(' '))));
        }
    }
}
