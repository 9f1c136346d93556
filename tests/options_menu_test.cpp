/*
 * Drives the options menu with key presses and checks the page, cursor, reported change, message
 * and settings text that come out, with nothing drawn. A menu holds two Settings: those in force
 * and those stored for the file. A press that changes a value changes both, yet they can differ
 * through a command-line flag or a store that failed. Tests that write a file copy menu.stored
 * before the press and hand that copy to StoreChoices afterwards, together with the path. The line
 * constants double as indexes into MenuValues() and AssistValues(), so a menu line that moves
 * needs its constant moved with it.
 */
#include "options/menu.h"

#include "settings/command_line.h"
#include "support.h"

#include <sstream>
#include <sys/stat.h>

namespace {

// The first page's lines by what they hold.
const int FULLSCREEN = 0, SCALE = 1, RETRACE = 2, EFFECTS = 3, MUSIC = 4, MUTE = 5, SOUND = 6,
          TIMER = 7, GHOST = 8, QUICK_COUNT = 9, CONTROLS = 10, ASSISTS = 11, BACK = 12;
// The assists and comfort page's lines.
const int SPEED = 0, TIME_LIMITS = 1, ABYSS_BACK = 2, BLOOD = 3, CONFIRM = 4, AFTER_RUN = 5,
          HUD_SCALE = 6, SPLITS = 7, HINTS = 8,
          ASSISTS_BACK = 9;
// The controls page's lines after its actions.
const int ALL_DEFAULTS = ACTION_COUNT, CONTROLS_BACK = ACTION_COUNT + 1;

// Any complaint of the reader fails the test and shows the text, but the settings are still
// returned and the test goes on. Text that is meant to be refused has to go through LoadSettings
// with its own complaints stream instead.
Settings FromFile(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream complaints;
    Settings s;
    ReadSettings(in, "F", s, complaints);
    EXPECT_EQ("", complaints.str()) << text;
    return s;
}

// The bindings as the file written from them reads back.
std::string ReadBack(const Settings& stored) {
    // Writing starts from an empty text, so only what SettingsText puts down itself is read again.
    // A binding it left out would come back as the default and show up as a difference.
    return FromFile(SettingsText("", stored)).bindings.Describe();
}

// The change each press reports is dropped here. A test that checks it calls menu.Press itself for
// the key in question.
void Press(OptionsMenu& menu, const std::vector<MenuKey>& keys) {
    for (MenuKey key : keys) {
        menu.Press(key);
    }
}

// The menu at a line of the controls page.
OptionsMenu AtAction(const Settings& s, Action action) {
    // The same settings go in as in force and as stored, so a later difference between the two
    // comes from the menu. Page and cursor are set directly, which works because the page lists
    // the actions first, in the order of the enum.
    OptionsMenu menu(s, s);
    menu.page = OptionsMenu::CONTROLS;
    menu.cursor = static_cast<int>(action);
    return menu;
}

} // namespace

TEST(OptionsMenu, EverySettingOfTheFileHasALine) {
    OptionsMenu menu{Settings(), Settings()};
    std::vector<MenuLine> lines = menu.Lines();
    // An ASSERT, since the loop below indexes the lines by number and must not run past a shorter
    // list.
    ASSERT_EQ(BACK + 1, static_cast<int>(lines.size()));
    // Each value line changes one name of the file, and the controls page
    // holds the bind. and pad. names.
    std::string all_changed;
    // Stops before Controls, Assists and Back, which open or leave a page and hold no value.
    for (int line = 0; line < CONTROLS; ++line) {
        // A fresh menu for each line keeps the changes apart: a line that changes nothing cannot
        // hide behind the change of the one before.
        OptionsMenu changed{Settings(), Settings()};
        changed.cursor = line;
        // CHOOSE is used because it wraps round: the effects volume at its top of 100 goes to 0,
        // where RIGHT would change nothing.
        changed.Press(MenuKey::CHOOSE);
        std::string before = SettingsText("", Settings());
        std::string after = SettingsText("", changed.stored);
        EXPECT_NE(before, after) << lines[line].label;
        all_changed += lines[line].label + ";";
    }
    // The joined labels pin the order as well as the set of lines, and with it the line constants
    // at the top.
    EXPECT_EQ("Fullscreen;Window scale;Wait for the retrace;Effects volume;Music volume;Mute;Sound device;Run timer;"
              "Ghost;Quick score count;",
              all_changed);
    OptionsMenu assists{Settings(), Settings()};
    assists.page = OptionsMenu::ASSISTS;
    std::vector<MenuLine> assist_lines = assists.Lines();
    ASSERT_EQ(ASSISTS_BACK + 1, static_cast<int>(assist_lines.size()));
    std::string all_assists;
    for (int line = 0; line < ASSISTS_BACK; ++line) {
        // The copy starts on the assists page with default settings, so again one line at a time
        // is changed.
        OptionsMenu changed = assists;
        changed.cursor = line;
        changed.Press(MenuKey::CHOOSE);
        EXPECT_NE(SettingsText("", Settings()), SettingsText("", changed.stored))
            << assist_lines[line].label;
        all_assists += assist_lines[line].label + ";";
    }
    EXPECT_EQ("Game speed;Time limits;Abyss takes you back;Blood;Esc asks first;After a run;"
              "Head-up display;Splits;Hints;",
              all_assists);
    // Goes the other way round: from each name the file can hold to a line that changes it. A
    // setting added to the file without a line on a page fails here.
    for (const std::string& name : FileNames()) {
        bool on_a_line = Bindings::Handles(name);
        for (const std::vector<MenuValue>* page : {&MenuValues(), &AssistValues()}) {
            for (const MenuValue& v : *page) {
                Settings s;
                // Moves the value to an end of its range where it is not yet: from the low end to
                // the high one, from anywhere else to the low one. So the value differs from its
                // default whatever the default is.
                v.put(s, v.get(s) == v.low ? v.high : v.low);
                std::string written, plain;
                SettingValue(s, name, written);
                SettingValue(Settings(), name, plain);
                // Comparing the written values finds which name the line really changes, without
                // relying on the name it declares. The declared name is then checked against it.
                if (written != plain) {
                    on_a_line = true;
                    EXPECT_EQ(name, v.setting) << v.label << " is stored under another name";
                }
            }
        }
        EXPECT_TRUE(on_a_line) << name << " is changed by no line of the screen";
    }
}

// Each row starts from a new menu, so its keys are the whole path from the first line. Three times
// UP goes 0, 12, 11, 10 and ends on Controls; twice UP ends on Assists.
TEST(OptionsMenu, MovesRoundThePagesAndGoesBackALevel) {
    struct {
        const char* what;
        std::vector<MenuKey> keys;
        OptionsMenu::Page page;
        int cursor;
    } cases[] = {
        {"opens on the first line", {}, OptionsMenu::MAIN, FULLSCREEN},
        {"down", {MenuKey::DOWN, MenuKey::DOWN}, OptionsMenu::MAIN, RETRACE},
        {"up from the top wraps to Back", {MenuKey::UP}, OptionsMenu::MAIN, BACK},
        {"down from Back wraps to the top",
         {MenuKey::UP, MenuKey::DOWN},
         OptionsMenu::MAIN,
         FULLSCREEN},
        {"Controls opens its page",
         {MenuKey::UP, MenuKey::UP, MenuKey::UP, MenuKey::CHOOSE},
         OptionsMenu::CONTROLS,
         0},
        {"its page wraps too",
         {MenuKey::UP, MenuKey::UP, MenuKey::UP, MenuKey::CHOOSE, MenuKey::UP},
         OptionsMenu::CONTROLS,
         CONTROLS_BACK},
        {"Esc on it comes back to Controls",
         {MenuKey::UP, MenuKey::UP, MenuKey::UP, MenuKey::CHOOSE, MenuKey::DOWN, MenuKey::BACK},
         OptionsMenu::MAIN,
         CONTROLS},
        {"and so does its Back line",
         {MenuKey::UP, MenuKey::UP, MenuKey::UP, MenuKey::CHOOSE, MenuKey::UP, MenuKey::CHOOSE},
         OptionsMenu::MAIN,
         CONTROLS},
        {"Assists and comfort opens its page",
         {MenuKey::UP, MenuKey::UP, MenuKey::CHOOSE},
         OptionsMenu::ASSISTS,
         SPEED},
        {"its page wraps to its Back",
         {MenuKey::UP, MenuKey::UP, MenuKey::CHOOSE, MenuKey::UP},
         OptionsMenu::ASSISTS,
         ASSISTS_BACK},
        {"Esc on it comes back to its line",
         {MenuKey::UP, MenuKey::UP, MenuKey::CHOOSE, MenuKey::DOWN, MenuKey::BACK},
         OptionsMenu::MAIN,
         ASSISTS},
        {"and so does its Back line",
         {MenuKey::UP, MenuKey::UP, MenuKey::CHOOSE, MenuKey::UP, MenuKey::CHOOSE},
         OptionsMenu::MAIN,
         ASSISTS},
        {"Left and Right do not move",
         {MenuKey::DOWN, MenuKey::LEFT, MenuKey::RIGHT},
         OptionsMenu::MAIN,
         SCALE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OptionsMenu menu{Settings(), Settings()};
        Press(menu, c.keys);
        EXPECT_EQ(c.page, menu.page);
        EXPECT_EQ(c.cursor, menu.cursor);
        // Walking the pages must not start a wait for a key; only choosing an action's line does
        // that.
        EXPECT_FALSE(menu.waiting);
    }
    // The two ways out of the first page: Esc at once, and the Back line reached by wrapping up
    // from the top.
    for (std::vector<MenuKey> leave : {std::vector<MenuKey>{MenuKey::BACK},
                                       std::vector<MenuKey>{MenuKey::UP, MenuKey::CHOOSE}}) {
        OptionsMenu menu{Settings(), Settings()};
        // Presses all keys but the last, as the helper drops what Press reports. For the single
        // Esc this list is empty and nothing is pressed.
        Press(menu, std::vector<MenuKey>(leave.begin(), leave.end() - 1));
        EXPECT_EQ(MenuChange::LEAVE, menu.Press(leave.back())) << "the first page goes back "
                                                                  "to the title";
    }
}

TEST(OptionsMenu, ChangesAValueInForceAndInTheFile) {
    struct {
        const char* what;
        int line;
        // The value before, in force and in the file (a flag may make them differ).
        int in_force;
        // Where it differs from in_force, the step is counted from the value in force: scale 2 by
        // a flag over a stored 1 goes RIGHT to 3, and 3 is stored.
        int stored;
        MenuKey key;
        int after;
        // NONE means the value did not move, as at either end of a range, and the stored value is
        // then expected to stay as well.
        MenuChange change;
    } cases[] = {
        {"music down a step", MUSIC, 100, 100, MenuKey::LEFT, 90, MenuChange::MUSIC_VOLUME},
        {"music up a step", MUSIC, 40, 40, MenuKey::RIGHT, 50, MenuChange::MUSIC_VOLUME},
        {"no lower than silence", MUSIC, 0, 0, MenuKey::LEFT, 0, MenuChange::NONE},
        {"no louder than full", EFFECTS, 100, 100, MenuKey::RIGHT, 100, MenuChange::NONE},
        {"Enter steps on and wraps round", EFFECTS, 100, 100, MenuKey::CHOOSE, 0,
         MenuChange::EFFECTS_VOLUME},
        {"effects down", EFFECTS, 30, 30, MenuKey::LEFT, 20, MenuChange::EFFECTS_VOLUME},
        {"scale up", SCALE, 1, 1, MenuKey::RIGHT, 2, MenuChange::DISPLAY},
        {"scale four at most", SCALE, 4, 4, MenuKey::RIGHT, 4, MenuChange::NONE},
        {"scale one at least", SCALE, 1, 1, MenuKey::LEFT, 1, MenuChange::NONE},
        {"scale chosen over a flag's", SCALE, 2, 1, MenuKey::RIGHT, 3, MenuChange::DISPLAY},
        {"fullscreen on", FULLSCREEN, 0, 0, MenuKey::CHOOSE, 1, MenuChange::DISPLAY},
        {"fullscreen off", FULLSCREEN, 1, 1, MenuKey::LEFT, 0, MenuChange::DISPLAY},
        {"retrace wait on", RETRACE, 0, 0, MenuKey::RIGHT, 1, MenuChange::RETRACE},
        {"retrace wait off", RETRACE, 1, 1, MenuKey::CHOOSE, 0, MenuChange::RETRACE},
        {"mute", MUTE, 0, 0, MenuKey::RIGHT, 1, MenuChange::MUTE},
        {"sound device off", SOUND, 1, 1, MenuKey::CHOOSE, 0, MenuChange::SOUND},
        {"sound device on over --nosound", SOUND, 0, 1, MenuKey::RIGHT, 1, MenuChange::SOUND},
        {"timer on", TIMER, 0, 0, MenuKey::CHOOSE, 1, MenuChange::TIMER},
        {"timer off", TIMER, 1, 1, MenuKey::CHOOSE, 0, MenuChange::TIMER},
        {"ghost off", GHOST, 1, 1, MenuKey::LEFT, 0, MenuChange::GHOST},
        {"ghost on", GHOST, 0, 0, MenuKey::CHOOSE, 1, MenuChange::GHOST},
        {"ghost in runs too", GHOST, 1, 1, MenuKey::RIGHT, 2, MenuChange::GHOST},
        {"ghost at its last value wraps round to off", GHOST, 2, 2, MenuKey::CHOOSE, 0,
         MenuChange::GHOST},
        {"ghost no further than runs", GHOST, 2, 2, MenuKey::RIGHT, 2, MenuChange::NONE},
        {"quick count on", QUICK_COUNT, 0, 0, MenuKey::RIGHT, 1, MenuChange::QUICK_COUNT},
        {"quick count off", QUICK_COUNT, 1, 1, MenuKey::CHOOSE, 0, MenuChange::QUICK_COUNT},
        {"Controls has no value", CONTROLS, 0, 0, MenuKey::RIGHT, 0, MenuChange::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings in_force, stored;
        // The Controls row has no value to set up, and its line number must not be used as an
        // index into the values.
        if (c.line < CONTROLS) {
            const MenuValue& v = MenuValues()[c.line];
            v.put(in_force, c.in_force);
            v.put(stored, c.stored);
        }
        OptionsMenu menu(in_force, stored);
        menu.cursor = c.line;
        EXPECT_EQ(c.change, menu.Press(c.key));
        if (c.line < CONTROLS) {
            const MenuValue& v = MenuValues()[c.line];
            EXPECT_EQ(c.after, v.get(menu.in_force));
            // A press that changes nothing must not copy a flag's value into the stored settings.
            // A press that changes something brings both to the same value.
            EXPECT_EQ(c.change == MenuChange::NONE ? c.stored : c.after, v.get(menu.stored));
            // The line is built anew from the settings after the press, so its text has to follow
            // the value at once.
            EXPECT_EQ(v.shown(c.after), menu.Lines()[c.line].value);
        }
        // RIGHT on Controls must not open its page; CHOOSE is the key for that.
        EXPECT_EQ(OptionsMenu::MAIN, menu.page);
    }
}

// The same checks as for the first page, with one starting value for both settings, and also the
// very text a value is written as. The menu counts time in hundredths, so 150 is stored as 1.5 and
// shown as x1.5.
TEST(OptionsMenu, ChangesAnAssistOrAComfortSettingInForceAndInTheFile) {
    struct {
        const char* what;
        int line;
        int before;
        MenuKey key;
        int after;
        MenuChange change;
        // The file's line for the value after ("" for the default, which it leaves out).
        const char* stored;
        // What the line shows can differ from what the file holds: back_to_title = on is shown as
        // "the title".
        const char* shown;
    } cases[] = {
        {"speed down a step", SPEED, 100, MenuKey::LEFT, 90, MenuChange::SPEED,
         "assist.speed = 90", "90 %"},
        {"no slower than half", SPEED, 50, MenuKey::LEFT, 50, MenuChange::NONE, "assist.speed = 50",
         "50 %"},
        {"no faster than the game", SPEED, 100, MenuKey::RIGHT, 100, MenuChange::NONE, "",
         "100 %"},
        {"Enter wraps the speed round", SPEED, 100, MenuKey::CHOOSE, 50, MenuChange::SPEED,
         "assist.speed = 50", "50 %"},
        {"time half as long again", TIME_LIMITS, 100, MenuKey::RIGHT, 150, MenuChange::PLAY,
         "assist.time = 1.5", "x1.5"},
        {"time twice", TIME_LIMITS, 150, MenuKey::RIGHT, 200, MenuChange::PLAY, "assist.time = 2",
         "x2"},
        {"time back to the game's", TIME_LIMITS, 150, MenuKey::LEFT, 100, MenuChange::PLAY, "",
         "x1"},
        {"abyss assist on", ABYSS_BACK, 0, MenuKey::CHOOSE, 1, MenuChange::PLAY, "assist.abyss = on",
         "on"},
        {"blood low", BLOOD, 0, MenuKey::RIGHT, 1, MenuChange::PLAY, "blood = low", "low"},
        {"blood off", BLOOD, 1, MenuKey::RIGHT, 2, MenuChange::PLAY, "blood = off", "off"},
        {"Esc asks", CONFIRM, 0, MenuKey::CHOOSE, 1, MenuChange::PLAY, "confirm_quit = on", "on"},
        {"back to the title", AFTER_RUN, 0, MenuKey::RIGHT, 1, MenuChange::PLAY,
         "back_to_title = on", "the title"},
        {"the display twice its size", HUD_SCALE, 1, MenuKey::RIGHT, 2, MenuChange::PLAY,
         "hud_scale = 2", "x2"},
        {"hints off", HINTS, 1, MenuKey::CHOOSE, 0, MenuChange::PLAY, "hints = off", "off"},
        {"hints on again", HINTS, 0, MenuKey::CHOOSE, 1, MenuChange::PLAY, "", "on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MenuValue& v = AssistValues()[c.line];
        Settings s;
        v.put(s, c.before);
        OptionsMenu menu(s, s);
        // The page must be set before the cursor is of use, as the same number names another line
        // on the first page: 0 is the speed here and Fullscreen there.
        menu.page = OptionsMenu::ASSISTS;
        menu.cursor = c.line;
        EXPECT_EQ(c.change, menu.Press(c.key));
        EXPECT_EQ(c.after, v.get(menu.in_force));
        EXPECT_EQ(c.after, v.get(menu.stored));
        EXPECT_EQ(c.shown, menu.Lines()[c.line].value);
        std::string text = SettingsText("", menu.stored);
        if (*c.stored != '\0') {
            // The newline makes the match end with the value: "assist.time = 2" would otherwise be
            // found in a line holding 2.5 too.
            EXPECT_NE(std::string::npos, text.find(std::string(c.stored) + "\n")) << text;
        } else {
            // The text looked for is the first four letters of the row's name, "time" and "hint"
            // in two of these rows, so rewording such a name changes what is checked.
            EXPECT_EQ(std::string::npos, text.find(std::string(c.what).substr(0, 4))) << text;
        }
        // Whether a run counts as assisted has to survive being written and read again, or the
        // next start would judge the same choices differently.
        EXPECT_EQ(FromFile(text).Assisted(), menu.stored.Assisted());
        EXPECT_EQ(OptionsMenu::ASSISTS, menu.page);
    }
    // The assists say where their runs go.
    OptionsMenu menu{Settings(), Settings()};
    // Two presses on one line: the first turns the assist on and the message names the assisted
    // table, the second turns it off and the message names the Hall of Infamy.
    menu.page = OptionsMenu::ASSISTS;
    menu.cursor = ABYSS_BACK;
    menu.Press(MenuKey::CHOOSE);
    EXPECT_NE(std::string::npos, menu.message.find("assisted table")) << menu.message;
    menu.Press(MenuKey::CHOOSE);
    EXPECT_NE(std::string::npos, menu.message.find("Hall of Infamy")) << menu.message;
}

TEST(OptionsMenu, TheFullscreenAndMuteKeysFlipTheirValuesWhereverTheCursorIs) {
    struct {
        // Names the value to flip and is also what Flip is expected to report.
        MenuChange flip;
        const char* stored;
    } cases[] = {
        {MenuChange::DISPLAY, "fullscreen = yes"},
        {MenuChange::MUTE, "muted = yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Starts on a page that holds neither value, with the cursor on an action, to show that
        // Flip uses neither page nor cursor and leaves both alone.
        OptionsMenu menu = AtAction(Settings(), Action::SKIP);
        EXPECT_EQ(c.flip, menu.Flip(c.flip));
        EXPECT_EQ(OptionsMenu::CONTROLS, menu.page);
        EXPECT_EQ(static_cast<int>(Action::SKIP), menu.cursor);
        EXPECT_NE(std::string::npos, SettingsText("", menu.stored).find(c.stored));
        // Both values are compared in each row, so a flip that reached only one of the two
        // settings is noticed.
        EXPECT_EQ(menu.stored.fullscreen, menu.in_force.fullscreen);
        EXPECT_EQ(menu.stored.muted, menu.in_force.muted);
        menu.Flip(c.flip);
        EXPECT_EQ(SettingsText("", Settings()), SettingsText("", menu.stored)) << "and back";
    }
}

// A pressed key joins, moves or is refused. It moves when its other action keeps at least one key,
// is refused when it is that action's last one, and is shared when the other use belongs to a
// screen. So UP goes from crouch to fire, while letter_up keeps it as well.
TEST(OptionsMenu, BindsAPressedKeyByTheFilesClashRule) {
    struct {
        const char* what;
        // The settings file's binding lines before.
        const char* file;
        // The action whose line the cursor is on, which is the one the key will be bound to.
        Action action;
        bool pad;
        // An Allegro key code, or the number of a pad button where pad is true; pad picks BindKey
        // or BindButton below.
        int code;
        const char* message;
        // The bindings after, as --keys lists them: the lines that changed.
        std::vector<const char*> now;
        // NONE marks a refusal or a key the action already has; the bindings must then equal those
        // before the press.
        MenuChange change;
    } cases[] = {
        {"a free key joins the action's keys",
         "",
         Action::FIRE,
         false,
         KEY_F,
         "F bound to fire",
         {"bind.fire = SPACE, LEFT, F"},
         MenuChange::BINDINGS},
        {"a default key of another action moves",
         "",
         Action::FIRE,
         false,
         KEY_UP,
         "UP moved from crouch to fire",
         {"bind.crouch = DOWN, LCONTROL", "bind.fire = SPACE, LEFT, UP", "bind.letter_up = UP"},
         MenuChange::BINDINGS},
        {"a key chosen earlier moves as well",
         "bind.run = RIGHT, D\n",
         Action::FIRE,
         false,
         KEY_D,
         "D moved from run to fire",
         {"bind.run = RIGHT", "bind.fire = SPACE, LEFT, D"},
         MenuChange::BINDINGS},
        {"never an action's only key",
         "",
         Action::FIRE,
         false,
         KEY_RIGHT,
         "RIGHT is run's only key; bind run to another key first; fire stays SPACE, LEFT",
         {"bind.run = RIGHT", "bind.fire = SPACE, LEFT"},
         MenuChange::NONE},
        {"a key of a screen stays the screen's too",
         "",
         Action::SKIP,
         false,
         KEY_ENTER,
         "ENTER bound to skip",
         {"bind.skip = TAB, ENTER", "bind.accept = ENTER, ESC"},
         MenuChange::BINDINGS},
        {"a key the action has",
         "",
         Action::FIRE,
         false,
         KEY_LEFT,
         "LEFT is bound to fire already",
         {"bind.fire = SPACE, LEFT"},
         MenuChange::NONE},
        {"four keys at most",
         "bind.fire = A, B, C, D\n",
         Action::FIRE,
         false,
         KEY_E,
         "at most 4 keys an action; fire stays A, B, C, D",
         {"bind.fire = A, B, C, D"},
         MenuChange::NONE},
        {"a pad button joins",
         "",
         Action::FIRE,
         true,
         3,
         "pad button 3 bound to fire",
         {"pad.fire = 0, 3"},
         MenuChange::BINDINGS},
        {"a first pad button",
         "",
         Action::RUN,
         true,
         2,
         "pad button 2 bound to run",
         {"pad.run = 2"},
         MenuChange::BINDINGS},
        {"a pad button moves",
         "pad.skip = 4, 5\n",
         Action::FIRE,
         true,
         5,
         "pad button 5 moved from skip to fire",
         {"pad.skip = 4", "pad.fire = 0, 5"},
         MenuChange::BINDINGS},
        {"never an action's only button",
         "",
         Action::CROUCH,
         true,
         0,
         "button 0 is fire's only button; bind fire to another button first; crouch stays 1",
         {"pad.fire = 0", "pad.crouch = 1"},
         MenuChange::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file's lines go through the real reader first, so a row starts from bindings the
        // game itself could have loaded.
        Settings s = FromFile(c.file);
        OptionsMenu menu = AtAction(s, c.action);
        menu.Press(MenuKey::CHOOSE);
        // Without a wait BindKey and BindButton bind nothing, and the checks after this one would
        // fail for the wrong reason.
        ASSERT_TRUE(menu.waiting);
        // While waiting, the menu's own keys must not move the cursor, since the cursor decides
        // which action gets the key.
        EXPECT_EQ(MenuChange::NONE, menu.Press(MenuKey::DOWN)) << "a wait takes keys only";
        EXPECT_EQ(static_cast<int>(c.action), menu.cursor);
        EXPECT_EQ(c.change, c.pad ? menu.BindButton(c.code) : menu.BindKey(c.code));
        // The wait is over after a refusal too, so a second try needs CHOOSE again.
        EXPECT_FALSE(menu.waiting);
        EXPECT_EQ(c.message, menu.message);
        std::string keys = menu.in_force.bindings.Describe();
        for (const char* line : c.now) {
            // Looking for the line with its newline proves that nothing follows: "bind.run =
            // RIGHT" alone would also be found in "bind.run = RIGHT, D".
            EXPECT_NE(std::string::npos, keys.find(std::string(line) + "\n")) << keys;
        }
        EXPECT_EQ(keys, menu.stored.bindings.Describe());
        // The stored text must bring back the same bindings, including an action that lost a key
        // to another and needs a line of its own for that.
        EXPECT_EQ(keys, ReadBack(menu.stored)) << SettingsText("", menu.stored);
        if (c.change == MenuChange::NONE) {
            // A refused key must leave the bindings of both actions as they were, with no key half
            // moved.
            EXPECT_EQ(s.bindings.Describe(), keys);
        }
    }
}

// One menu is taken through the whole sequence, so the order counts: a key before any wait, a wait
// left with Esc, a key after it, and a line that is no action.
TEST(OptionsMenu, EscapeLeavesAWaitAndAKeyOutsideOneBindsNothing) {
    OptionsMenu menu = AtAction(Settings(), Action::FIRE);
    EXPECT_EQ(MenuChange::NONE, menu.BindKey(KEY_F)) << "no wait yet";
    menu.Press(MenuKey::CHOOSE);
    // The prompt has to name the action, as the player sees there what the next key will be bound
    // to.
    EXPECT_NE(std::string::npos, menu.message.find("fire")) << menu.message;
    menu.Press(MenuKey::BACK);
    EXPECT_FALSE(menu.waiting);
    EXPECT_EQ(OptionsMenu::CONTROLS, menu.page) << "Esc in a wait leaves the wait only";
    // The wait was given up, so this key comes too late, and the bindings below are still the
    // defaults.
    EXPECT_EQ(MenuChange::NONE, menu.BindKey(KEY_F));
    EXPECT_EQ(Bindings().Describe(), menu.in_force.bindings.Describe());
    menu.cursor = ALL_DEFAULTS;
    // Choosing this line puts the bindings back at once instead of waiting for a key.
    menu.Press(MenuKey::CHOOSE);
    EXPECT_FALSE(menu.waiting) << "only an action's line waits";
}

// CLEAR on an action gives it its default keys and buttons, under the same clash rule as a pressed
// key. With run on RIGHT, SPACE, fire has only LEFT; clearing fire takes SPACE back and run keeps
// RIGHT. With run on SPACE alone the same step is refused.
TEST(OptionsMenu, PutsBindingsBackToTheDefaults) {
    struct {
        const char* what;
        // A line here can take a default key from another action. After "bind.fire = UP", crouch
        // is left with DOWN and LCONTROL, and clearing fire does not give UP back to it.
        const char* file;
        Action action;
        const char* message;
        std::vector<const char*> now;
        MenuChange change;
    } cases[] = {
        {"an action's own keys and buttons again",
         "bind.fire = F, H\npad.fire = 2, 3\n",
         Action::FIRE,
         "fire has its own keys again",
         {"bind.fire = SPACE, LEFT", "pad.fire = 0"},
         MenuChange::BINDINGS},
        {"taken back from the action that had them",
         "bind.run = RIGHT, SPACE\n",
         Action::FIRE,
         "fire has its own keys again, taken back from run",
         {"bind.run = RIGHT", "bind.fire = SPACE, LEFT"},
         MenuChange::BINDINGS},
        {"not when that is the other action's only key",
         "bind.run = SPACE\n",
         Action::FIRE,
         "SPACE is run's only key; bind run to another key first; fire stays LEFT",
         {"bind.run = SPACE", "bind.fire = LEFT"},
         MenuChange::NONE},
        {"buttons the action had none of go",
         "pad.run = 4\n",
         Action::RUN,
         "run has its own keys again",
         {"bind.run = RIGHT"},
         MenuChange::BINDINGS},
        {"a key a line took from a default stays taken",
         "bind.fire = UP\n",
         Action::FIRE,
         "fire has its own keys again",
         {"bind.crouch = DOWN, LCONTROL", "bind.fire = SPACE, LEFT"},
         MenuChange::BINDINGS},
        {"already the defaults",
         "",
         Action::SKIP,
         "skip has its own keys already",
         {"bind.skip = TAB"},
         MenuChange::NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OptionsMenu menu = AtAction(FromFile(c.file), c.action);
        // CLEAR acts on the line under the cursor directly, with no wait before it.
        EXPECT_EQ(c.change, menu.Press(MenuKey::CLEAR));
        EXPECT_EQ(c.message, menu.message);
        std::string keys = menu.in_force.bindings.Describe();
        for (const char* line : c.now) {
            EXPECT_NE(std::string::npos, keys.find(std::string(line) + "\n")) << keys;
        }
        // Clearing one action can leave another off its defaults, so the stored text has to carry
        // that other action's line.
        EXPECT_EQ(keys, ReadBack(menu.stored)) << SettingsText("", menu.stored);
    }
    {
        SCOPED_TRACE("run's buttons are gone");
        OptionsMenu menu = AtAction(FromFile("pad.run = 4\n"), Action::RUN);
        menu.Press(MenuKey::CLEAR);
        // The table above checks only for lines that are there; that run has no button left needs
        // this look at the list itself.
        EXPECT_EQ("", menu.in_force.bindings.List(Action::RUN, true));
    }
    {
        SCOPED_TRACE("the line for every binding");
        OptionsMenu menu =
            AtAction(FromFile("bind.run = D\nbind.crouch = UP\npad.skip = 5\n"), Action::FIRE);
        // Moves off fire's line, so that what follows is not the reset of one action.
        menu.cursor = ALL_DEFAULTS;
        EXPECT_EQ(MenuChange::BINDINGS, menu.Press(MenuKey::CHOOSE));
        // Compares the complete list, buttons included, as the look for "bind." below would not
        // see a pad line left behind.
        EXPECT_EQ(Bindings().Describe(), menu.in_force.bindings.Describe());
        EXPECT_EQ(std::string::npos, SettingsText("", menu.stored).find("bind."))
            << "the defaults need no line";
    }
}

// Three settings are compared: in force, the file as it was, and the file as it is now. A value
// that differs between the two file states is taken from the new one, and the others stay as in
// force. With scale 2 by flag, a file going from 1 to 3 gives 3, while the timer flag holds.
TEST(OptionsMenu, AFileEditedMeanwhileIsTakenWhereItChanged) {
    struct {
        const char* what;
        const char* was;
        const char* now;
        // --scale 2 --timer on the command line, over the file that `was`.
        const char* in_force;
    } cases[] = {
        {"untouched: the flags hold", "", "", "scale 2 timer on music 100 fire SPACE, LEFT"},
        {"the scale edited: the file's", "scale = 1\n", "scale = 3\n",
         "scale 3 timer on music 100 fire SPACE, LEFT"},
        {"the music edited", "", "music_volume = 30\n",
         "scale 2 timer on music 30 fire SPACE, LEFT"},
        {"a binding edited", "", "bind.fire = F\n", "scale 2 timer on music 100 fire F"},
        {"a comment edited: nothing", "# a\n", "# b\nscale = 1\n",
         "scale 2 timer on music 100 fire SPACE, LEFT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings in_force = FromFile(c.was);
        // Set after reading, as flags are: they change what is in force and leave the file's own
        // settings without them. An added "scale = 1" equals the default the file had before, so
        // the flag's 2 holds.
        in_force.scale = 2;
        in_force.timer = true;
        Settings taken = TakeFileChanges(in_force, FromFile(c.was), FromFile(c.now));
        // One string holds the edited value and the untouched ones, so a change that spills over
        // to another setting fails the same check.
        EXPECT_EQ(c.in_force, "scale " + std::to_string(taken.scale) + " timer " +
                                  (taken.timer ? "on" : "off") + " music " +
                                  std::to_string(taken.music_volume) + " fire " +
                                  taken.bindings.List(Action::FIRE, false));
    }
}

TEST(OptionsMenu, StoresTheFileKeepingThePlayersLinesOrSaysItCouldNot) {
    TempDir dir;
    std::string path =
        dir.Write("settings.cfg", "# my settings\ncolour = blue\nmusic_volume = 80\n");
    OptionsMenu menu{FromFile("music_volume = 80\n"), FromFile("music_volume = 80\n")};
    menu.cursor = MUSIC;
    // Must be copied before the press. It tells StoreChoices what the file held, and the stored
    // settings return to it when writing fails.
    Settings was = menu.stored;
    menu.Press(MenuKey::LEFT);
    ASSERT_TRUE(StoreChoices(menu, was, path));
    EXPECT_EQ("", menu.message);
    // The music line is changed in its place; the comment and the line with an unknown name stay
    // exactly as written.
    EXPECT_EQ("# my settings\ncolour = blue\nmusic_volume = 70\n", FileText(path));

    // A file the settings cannot be read from is not written over; what the
    // menu takes the file to hold is what it held.
    const std::string huge = "music_volume = 10\n" + std::string(2 << 20, '#');
    // 2 << 20 is 2097152 characters in the comment alone, twice the 1048576 bytes named in the
    // message.
    std::string big = dir.Write("big.cfg", huge);
    // Copied anew, since the store above succeeded and the file's volume is now 70, not 80.
    was = menu.stored;
    menu.Press(MenuKey::LEFT);
    EXPECT_FALSE(StoreChoices(menu, was, big));
    EXPECT_EQ("Could not write " + big + " (is larger than 1048576 bytes); it stays as it was",
              menu.message);
    EXPECT_EQ(huge, FileText(big));
    // The failed store takes the stored volume back from 60 to 70, so the menu does not claim the
    // file holds a value it never got.
    EXPECT_EQ(70, menu.stored.music_volume);
    EXPECT_EQ(60, menu.in_force.music_volume) << "kept for this run";

    menu.Press(MenuKey::LEFT);
    // An empty path means there is no file to write. The choice is not lost, and the message says
    // how long it holds.
    EXPECT_FALSE(StoreChoices(menu, was, ""));
    EXPECT_NE(std::string::npos, menu.message.find("this run only")) << menu.message;
}

// With the screen open the file was rewritten by hand; a change stores its
// own line into the file as it is now, and every other line stays.
TEST(OptionsMenu, AChangeIsMergedIntoTheFileAsItIsNow) {
    TempDir dir;
    std::string path = dir.Write("settings.cfg", "music_volume = 80\n");
    Settings opened = FromFile("music_volume = 80\n");
    OptionsMenu menu{opened, opened};
    // The menu still believes the music is at 80; from here on only the file knows of 30 and of
    // the binding.
    dir.Write("settings.cfg", "music_volume = 30 # quieter\nbind.run = D\n");
    menu.cursor = EFFECTS;
    Settings was = menu.stored;
    EXPECT_EQ(MenuChange::EFFECTS_VOLUME, menu.Press(MenuKey::LEFT));
    // The names recorded here tell a value the player chose from one that is merely out of date in
    // the menu, such as the music at 80.
    EXPECT_EQ(std::vector<std::string>{"effects_volume"}, menu.changed);
    ASSERT_TRUE(StoreChoices(menu, was, path));
    // The file had no line for the effects volume, so one is added at the end. Writing the menu's
    // whole state would have put the music back to 80.
    EXPECT_EQ("music_volume = 30 # quieter\nbind.run = D\neffects_volume = 90\n", FileText(path));
}

// "Every binding back to the defaults" takes out every line of a binding,
// those the game refused too: a line refused for a clash would otherwise
// take its key at the next start, once the line it clashed with is gone.
TEST(OptionsMenu, EveryBindingBackToTheDefaultsLeavesNoBindingLine) {
    TempDir dir;
    const std::string FILE_TEXT = "# keys\nbind.run = Q\nbind.fire = Q\npad.fire = 3\n";
    std::string path = dir.Write("settings.cfg", FILE_TEXT);
    Settings s;
    std::ostringstream complaints;
    LoadSettings(path, s, complaints);
    ASSERT_NE(std::string::npos, complaints.str().find(":3: bind.fire: Q is bound to run"))
        << complaints.str();
    OptionsMenu menu = AtAction(s, Action::RUN);
    menu.cursor = ALL_DEFAULTS;
    Settings was = menu.stored;
    EXPECT_EQ(MenuChange::BINDINGS, menu.Press(MenuKey::CHOOSE));
    ASSERT_TRUE(StoreChoices(menu, was, path));
    // Gone are run's line, the refused line for fire and the pad line. Only the comment, which
    // binds nothing, is left.
    EXPECT_EQ("# keys\n", FileText(path));
    Settings next_start;
    // Reads the file as the next start would, which shows whether a line left behind would still
    // take a key.
    LoadSettings(path, next_start, complaints);
    EXPECT_EQ(Bindings().Describe(), next_start.bindings.Describe());

    // Backspace on run alone frees Q: the refused line goes with run's.
    dir.Write("settings.cfg", FILE_TEXT);
    // Built again from the settings first loaded, to match the file just put back; the old menu
    // already holds the defaults.
    menu = AtAction(s, Action::RUN);
    was = menu.stored;
    EXPECT_EQ(MenuChange::BINDINGS, menu.Press(MenuKey::CLEAR));
    ASSERT_TRUE(StoreChoices(menu, was, path));
    // The pad line stays: it belongs to fire, was accepted when read, and has nothing to do with
    // Q.
    EXPECT_EQ("# keys\npad.fire = 3\n", FileText(path));
}

// A read-only settings file stays as it was, and the screen says why.
TEST(OptionsMenu, AReadOnlyFileStaysAndTheScreenSaysSo) {
    TempDir dir;
    std::string path = dir.Write("settings.cfg", "music_volume = 80\n");
    // Mode 0444 allows reading but not writing, so the file's content is still there to compare at
    // the end.
    ASSERT_EQ(0, chmod(path.c_str(), 0444));
    OptionsMenu menu{FromFile("music_volume = 80\n"), FromFile("music_volume = 80\n")};
    menu.cursor = MUSIC;
    Settings was = menu.stored;
    menu.Press(MenuKey::LEFT);
    EXPECT_FALSE(StoreChoices(menu, was, path));
    EXPECT_EQ("Could not write " + path + " (it is read-only); it stays as it was",
              menu.message);
    EXPECT_EQ("music_volume = 80\n", FileText(path));
}

// A choice made while playing that cannot be stored holds for the run, and
// the options screen opened next shows it in force: the file's older value
// is no edit by hand. Only a line that changed in the file is taken.
TEST(OptionsMenu, AChoiceNotStoredIsStillInForceOnTheScreen) {
    TempDir dir;
    // A plain file where a folder would have to be, so a path below it can be neither opened nor
    // created.
    dir.Write("file", "not a folder");
    // Two reasons why nothing can be stored: no path at all, and a path that cannot exist.
    for (const std::string& path : {std::string(), dir / "file/settings.cfg"}) {
        SCOPED_TRACE(path);
        Options options;
        std::ostringstream said;
        EXPECT_FALSE(KeepChoice(options, path, "fullscreen",
                                [](Settings& s) { s.fullscreen = true; }, said));
        // A second choice after a failed one: keeping it must not undo the first, so both are
        // looked for below.
        EXPECT_FALSE(KeepChoice(options, path, "muted", [](Settings& s) { s.muted = true; },
                                said));
        EXPECT_NE("", said.str());
        Settings on_disk;
        LoadSettings(path, on_disk, said);
        // Works only if options.saved still says what the file holds. Had the failed choice been
        // noted there as saved, the disk's older value would look like an edit and switch
        // fullscreen off again.
        Settings shown = TakeFileChanges(options.settings, options.saved, on_disk);
        EXPECT_TRUE(shown.fullscreen);
        EXPECT_TRUE(shown.muted);

        // A binding made on the screen, not stored, stays too.
        OptionsMenu menu = AtAction(shown, Action::FIRE);
        Settings was = menu.stored;
        menu.Press(MenuKey::CHOOSE);
        menu.BindKey(KEY_F);
        EXPECT_FALSE(StoreChoices(menu, was, path));
        // After the failed store menu.stored has fire's default keys again, the same as on disk,
        // so no change is seen and F stays in force.
        Settings again = TakeFileChanges(menu.in_force, menu.stored, on_disk);
        EXPECT_EQ("SPACE, LEFT, F", again.bindings.List(Action::FIRE, false));
    }
    // Stored, it is the file's own.
    std::string path = dir / "conf/settings.cfg";
    // Nothing here makes the conf folder, so storing the choice has to create it along with the
    // file.
    Options options;
    std::ostringstream said;
    EXPECT_TRUE(
        KeepChoice(options, path, "fullscreen", [](Settings& s) { s.fullscreen = true; }, said));
    // Once written, the choice counts as the file's too, so a later change of that line by hand is
    // recognised as one.
    EXPECT_TRUE(options.saved.fullscreen);
    EXPECT_EQ("# infamy's settings, one 'name = value' a line.\nfullscreen = yes\n",
              FileText(path));
}

// The controls page holds more lines than its panel shows: the lines shown
// follow the cursor, moving no further than they must.
TEST(OptionsMenu, TheControlsPageScrollsToKeepTheCursorInView) {
    // The first line shown moves only as far as needed. For cursor 16 and room for 16 it becomes
    // 16 - 16 + 1 = 1. It stays within 0 and count - room, so 10 is brought back to 19 - 16 = 3.
    // It is 0 when all lines fit or there is no room.
    struct Case {
        const char* what;
        int top, cursor, count, room, shown_from;
    } cases[] = {
        {"everything fits", 3, 5, 10, 16, 0},
        {"the cursor in view stays put", 2, 10, 19, 16, 2},
        {"down past the foot moves one line", 0, 16, 19, 16, 1},
        {"up past the head moves to it", 3, 1, 19, 16, 1},
        {"up from the top wraps to the last line", 0, 18, 19, 16, 3},
        {"down from the last wraps to the first", 3, 0, 19, 16, 0},
        {"never past the last line at the foot", 10, 12, 19, 16, 3},
        {"no room", 4, 4, 19, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrolledTop(c.top, c.cursor, c.count, c.room), c.shown_from) << c.what;
    }
    // Every line of the page is reached as the cursor goes round it.
    OptionsMenu menu{Settings(), Settings()};
    menu.page = OptionsMenu::CONTROLS;
    const int count = static_cast<int>(menu.Lines().size());
    // With 16 lines or fewer the page would never scroll, and the loop below would prove nothing.
    ASSERT_GT(count, 16);
    int top = 0;
    // Two full rounds, so the wrap from the last line to the first is met with the list scrolled
    // down as well.
    for (int step = 0; step < 2 * count; ++step) {
        // The result is carried into the next step, as the scrolling depends on where the list
        // stood before.
        top = ScrolledTop(top, menu.cursor, count, 16);
        EXPECT_GE(menu.cursor, top);
        EXPECT_LT(menu.cursor, top + 16);
        menu.Press(MenuKey::DOWN);
    }
}

// An action's keys too long for their line are cut at a whole name.
TEST(OptionsMenu, KeysTooLongForTheirLineAreCutAtAName) {
    // FittedKeys does not measure text itself but asks the function it is given whether a text
    // fits. Here that is a plain count of characters.
    auto within = [](std::size_t chars) {
        return [chars](const std::string& t) { return t.size() <= chars; };
    };
    struct Case {
        const char* keys;
        std::size_t chars;
        const char* shown;
    } cases[] = {
        {"SPACE, LEFT", 20, "SPACE, LEFT"},
        {"BACKSPACE, ENTER PAD, BACKSLASH, CAPSLOCK", 41, "BACKSPACE, ENTER PAD, BACKSLASH, CAPSLOCK"},
        {"BACKSPACE, ENTER PAD, BACKSLASH, CAPSLOCK", 40, "BACKSPACE, ENTER PAD, BACKSLASH, ..."},
        {"BACKSPACE, ENTER PAD, BACKSLASH, CAPSLOCK", 25, "BACKSPACE, ENTER PAD, ..."},
        {"BACKSPACE, ENTER PAD, BACKSLASH, CAPSLOCK", 3, "BACKSPACE, ..."},
        {"BACKSPACE", 3, "BACKSPACE"},
        {"", 0, ""},
    };
    // The full list is 41 characters, so at 40 the last name goes and ", ..." takes its place.
    // "BACKSPACE, ENTER PAD, ..." is exactly 25 and still fits. The first name is kept even where
    // it is too long, as with room for 3, so the line shows at least one key if there is one.
    for (const Case& c : cases) {
        EXPECT_EQ(FittedKeys(c.keys, within(c.chars)), c.shown) << c.keys << " in " << c.chars;
    }
}
