// The controls: settings lines turned into bindings (bad ones refused with the
// reason), key states and a pad's state turned into actions, the latch of a
// key that ended a screen, and a shipped level won through other keys.
#include "support.h"

#include "harness/headless.h"
#include "proving/replayer.h"
#include "input/input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Lets go of every key and unplugs the pad, before and after each test: both
// are globals that outlive it.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    // It is static and called again inside the table loops below, so that each row of a table
    // starts with no key or button left over from the row before it.
    static void Clear() { ReleaseKeysAndPad(); }
    // Replaces the whole keyboard state instead of adding to it: Hold({KEY_D}) after Hold({KEY_F})
    // leaves D alone down, and Hold({}) lets go of everything. It writes key[] directly and sends
    // no key event, so the tests of short presses must report events through SeeKeyEvent
    // themselves.
    static void Hold(const std::vector<int>& keys) {
        for (int k = 0; k < KEY_MAX; ++k) {
            key[k] = 0;
        }
        for (int k : keys) {
            key[k] = 1;
        }
    }
    // The actions held, as their names joined by spaces.
    static std::string Held(const Actions& actions) {
        // The names come out in the order of the Action enumeration, not in the order the keys
        // were given. Holding space and right therefore reads "run fire", and the expected strings
        // in the tables must follow that order.
        std::string names;
        for (int a = 0; a < ACTION_COUNT; ++a) {
            if (actions.held[a]) {
                names += std::string(names.empty() ? "" : " ") + ActionName(static_cast<Action>(a));
            }
        }
        return names;
    }
    // A pad with a left stick, a trigger axis, a d-pad as the last stick and
    // eight buttons.
    static void PlugPad() {
        // Without a joystick count the pad's state is ignored, as
        // NoPadOrAPadWithFewButtonsIsHarmless checks. Positions and button states are not reset
        // here, so a test that plugs the pad in repeatedly has to call Clear() first.
        num_joysticks = 1;
        joy[0].num_sticks = 3;
        joy[0].num_buttons = 8;
        // Both sticks are signed, so rest is 0 and a push reads as negative or positive. Stick 0
        // and stick 2 get the same flags and axis count, and the tests expect the same actions
        // from either.
        for (int s : {0, 2}) {
            joy[0].stick[s].flags = JOYFLAG_ANALOGUE | JOYFLAG_SIGNED;
            joy[0].stick[s].num_axis = 2;
        }
        // An unsigned axis has its rest at one end of its range, so a position of 255 here must
        // not be taken for a push to the right. It sits between the other two sticks so that code
        // which reads sticks by index has to step over it.
        joy[0].stick[1].flags = JOYFLAG_ANALOGUE | JOYFLAG_UNSIGNED;
        joy[0].stick[1].num_axis = 1;
    }
};

// The line of Describe() for `name`, such as "bind.fire = SPACE, LEFT".
std::string LineOf(const Bindings& bindings, const std::string& name) {
    std::istringstream in(bindings.Describe());
    std::string line;
    while (std::getline(in, line)) {
        // rfind with a start of 0 can match only at the beginning of the line, which makes it a
        // prefix test. The " =" after the name stops a longer name that begins the same way from
        // matching.
        if (line.rfind(name + " =", 0) == 0) {
            return line;
        }
    }
    // An action with nothing bound has no line in Describe(), as pad.skip has none by default. The
    // text returned here then shows up in the failed comparison and names the action that was
    // missing.
    return name + " absent";
}

} // namespace

TEST_F(InputTest, TheDefaultsAreTheGamesOwnKeys) {
    // Pins the whole text: the order of the lines, keyboard before pad, and which actions have no
    // pad line. UP stands under both crouch and letter_up, and P under both pause and packs,
    // because an action of play and one of the screens may share a key.
    EXPECT_EQ("bind.run = RIGHT\n"
              "bind.crouch = UP, DOWN, LCONTROL\n"
              "bind.fire = SPACE, LEFT\n"
              "bind.quit = ESC\n"
              "bind.skip = TAB\n"
              "bind.pause = P\n"
              "bind.ghost = G\n"
              "bind.fullscreen = F11\n"
              "bind.mute = M\n"
              "bind.accept = ENTER, ESC\n"
              "bind.options = O\n"
              "bind.letter_up = UP\n"
              "bind.letter_down = DOWN\n"
              "bind.practice = L\n"
              "bind.packs = P\n"
              "bind.statistics = T\n"
              "bind.edit = E\n"
              "pad.crouch = 1\n"
              "pad.fire = 0\n"
              "pad.quit = 6\n"
              "pad.pause = 7\n"
              "pad.accept = 0\n"
              "pad.options = 7\n",
              Bindings().Describe());
}

TEST_F(InputTest, KeyNamesAreAllegrosInAnyCase) {
    // A scancode of 0 means that no key has the name. A misspelling, the empty string, a bare
    // "Ctrl" without its side and the bare prefix "KEY" all have to end there.
    struct {
        const char* name;
        int scancode;
    } cases[] = {
        {"Space", KEY_SPACE},
        {"LControl", KEY_LCONTROL},
        {"lcontrol", KEY_LCONTROL},
        {"ENTER", KEY_ENTER},
        {"esc", KEY_ESC},
        {"d", KEY_D},
        {"0 pad", KEY_0_PAD},
        {"F11", KEY_F11},
        {"Spcae", 0},
        {"", 0},
        {"Ctrl", 0},
        {"KEY", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.scancode, KeyNamed(c.name));
        // The round trip shows that the name Describe() would print for a key can be read back as
        // the same key. Rows with 0 are left out since there is no key to name.
        if (c.scancode != 0) {
            EXPECT_EQ(c.scancode, KeyNamed(KeyName(c.scancode)));
        }
    }
}

// Each case applies its lines in order to the defaults; a refused line names
// why and what the action keeps, and changes nothing.
TEST_F(InputTest, SettingsLinesRebindOrAreRefusedWithTheReason) {
    // One settings line as it is handed to Bindings::Set(), with the outcome it must have. A case
    // may hold several, since whether a line is refused can depend on the lines before it.
    struct Line {
        const char* name;
        const char* value;
        const char* error; // the start of the message, "" when applied
    };
    // The rule behind the conflict cases: a line may take a key from another action of the same
    // context if that action has it by default and keeps at least one other. Binding fire to
    // LCONTROL takes it from crouch, which keeps UP and DOWN. Binding fire to RIGHT is refused, as
    // run would be left with nothing.
    struct {
        const char* what;
        // The order matters to the path but not to the result of a swap. With crouch = Space
        // first, fire loses SPACE and keeps LEFT, then takes UP and DOWN, which crouch has already
        // given up. With fire = Up, Down first, crouch is left with LCONTROL until its own line
        // gives it SPACE.
        std::vector<Line> lines;
        // Lists the actions a line could have disturbed as well as the one it names. In the swaps
        // letter_up still has UP, because fire belongs to play and does not compete with the
        // letters.
        std::vector<const char*> expected; // lines of Describe() afterwards
    } cases[] = {
        {"keys in any case, spaces around them",
         {{"bind.fire", " f ,  0 Pad ", ""}},
         {"bind.fire = F, 0 PAD"}},
        {"a key moves from another action's defaults",
         {{"bind.fire", "Space, LControl", ""}},
         {"bind.fire = SPACE, LCONTROL", "bind.crouch = UP, DOWN"}},
        {"crouch and fire swapped",
         {{"bind.crouch", "Space", ""}, {"bind.fire", "Up, Down", ""}},
         {"bind.crouch = SPACE", "bind.fire = UP, DOWN", "bind.letter_up = UP"}},
        {"crouch and fire swapped the other way round",
         {{"bind.fire", "Up, Down", ""}, {"bind.crouch", "Space", ""}},
         {"bind.crouch = SPACE", "bind.fire = UP, DOWN", "bind.letter_up = UP"}},
        {"a key named by an earlier line stays there",
         {{"bind.fire", "D", ""},
          {"bind.run", "D", "D is bound to fire by an earlier line; run stays RIGHT"}},
         {"bind.fire = D", "bind.run = RIGHT"}},
        {"an action's only key does not move",
         {{"bind.fire", "Right",
           "RIGHT is run's only key; bind run to another key first; fire stays SPACE, LEFT"}},
         {"bind.fire = SPACE, LEFT", "bind.run = RIGHT"}},
        {"play and the screens may share keys, as the game's own do",
         {{"bind.fire", "Enter", ""}, {"bind.accept", "Space", ""}},
         {"bind.fire = ENTER", "bind.accept = SPACE"}},
        {"full screen works everywhere, so it shares with nothing",
         {{"bind.fullscreen", "Right", "RIGHT is run's only key"},
          {"bind.fullscreen", "Enter", "no accept key would be left that does not also quit"},
          {"bind.fullscreen", "Space", ""}},
         {"bind.fullscreen = SPACE", "bind.fire = LEFT", "bind.accept = ENTER, ESC",
          "bind.run = RIGHT"}},
        {"M mutes, and is mute's only key until mute has another",
         {{"bind.fire", "M",
           "M is mute's only key; bind mute to another key first; fire stays SPACE, LEFT"},
          {"bind.mute", "N", ""},
          {"bind.fire", "M", ""}},
         {"bind.fire = M", "bind.mute = N"}},
        {"mute works everywhere, so it shares with nothing",
         {{"bind.mute", "Right", "RIGHT is run's only key"}, {"bind.mute", "Space", ""}},
         {"bind.mute = SPACE", "bind.fire = LEFT", "bind.run = RIGHT"}},
        {"a pad button may mute", {{"pad.mute", "4", ""}}, {"pad.mute = 4"}},
        {"the initials keep an accept key that does not quit",
         {{"bind.accept", "Esc",
           "no accept key would be left that does not also quit (accept ESC, quit ESC): the "
           "initials take a letter only with one; accept stays ENTER, ESC"},
          {"bind.letter_up", "Enter",
           "no accept key would be left that does not also quit (accept ESC, quit ESC)"},
          {"bind.quit", "Enter, Esc",
           "no accept key would be left that does not also quit (accept ENTER, ESC, quit ENTER, "
           "ESC): the initials take a letter only with one; quit stays ESC"}},
         {"bind.accept = ENTER, ESC", "bind.letter_up = UP", "bind.quit = ESC"}},
        {"an accept key apart from quit is all the initials need",
         {{"bind.quit", "Enter", ""}, {"bind.accept", "Esc, Space", ""}},
         {"bind.quit = ENTER", "bind.accept = ESC, SPACE"}},
        {"a quit key taken from play may lock the initials too",
         {{"bind.accept", "Space", ""},
          {"bind.quit", "Space", "no accept key would be left that does not also quit"}},
         {"bind.accept = SPACE", "bind.quit = ESC", "bind.fire = SPACE, LEFT"}},
        {"the pad keeps an accept button that does not quit",
         {{"pad.fire", "2", ""},
          {"pad.quit", "0",
           "no accept button would be left that does not also quit (accept 0, quit 0)"},
          {"pad.accept", "6", "no accept button would be left"},
          {"pad.accept", "6, 2", ""}},
         {"pad.quit = 6", "pad.accept = 6, 2"}},
        {"a later line for the same action replaces the earlier",
         {{"bind.run", "D", ""}, {"bind.run", "L, Right", ""}},
         {"bind.run = L, RIGHT"}},
        {"the same key twice counts once", {{"bind.run", "D, d", ""}}, {"bind.run = D"}},
        {"four keys at most",
         {{"bind.fire", "A, B, C, D, E", "at most 4 keys an action; fire stays SPACE, LEFT"},
          {"bind.fire", "A, B, C, D", ""}},
         {"bind.fire = A, B, C, D"}},
        {"an unknown key keeps the whole line out",
         {{"bind.fire", "F, Spcae", "no key 'Spcae'; fire stays SPACE, LEFT"}},
         {"bind.fire = SPACE, LEFT"}},
        {"an empty list or an empty name",
         {{"bind.run", "", "no keys given; run stays RIGHT"},
          {"bind.run", "D,,E", "an empty name in the list"},
          {"bind.run", ",", "an empty name"}},
         {"bind.run = RIGHT"}},
        {"an unknown action",
         {{"bind.jump", "Space",
           "no action 'jump' (the actions are run, crouch, fire, quit, skip, pause, ghost, "
           "fullscreen, mute, accept, options, letter_up, letter_down, practice, packs, statistics, "
           "edit)"}},
         {"bind.crouch = UP, DOWN, LCONTROL"}},
        {"pad buttons by number",
         {{"pad.fire", "2, 3", ""}, {"pad.skip", "4", ""}},
         {"pad.fire = 2, 3", "pad.skip = 4", "pad.accept = 0"}},
        {"a pad button moves like a key",
         {{"pad.crouch", "0", "button 0 is fire's only button"},
          {"pad.pause", "1, 6", "button 1 is crouch's only button"},
          {"pad.quit", "1", "button 1 is crouch's only button"}},
         {"pad.crouch = 1", "pad.quit = 6"}},
        {"pad buttons are numbers below 32",
         {{"pad.fire", "A", "no button 'A'; fire stays 0"},
          {"pad.fire", "32", "no button '32'"},
          {"pad.fire", "-1", "no button '-1'"},
          {"pad.run", "", "no buttons given; run stays without a button"},
          {"pad.run", "31", ""}},
         {"pad.fire = 0", "pad.run = 31"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the defaults, so its lines build on one another but never on those
        // of another case.
        Bindings bindings;
        for (const Line& line : c.lines) {
            SCOPED_TRACE(std::string(line.name) + " = " + line.value);
            std::string error = bindings.Set(line.name, line.value);
            // The message must begin with the expected text; the table may give just the start of
            // a long one. An empty expectation is found at 0 in any string, so this check alone
            // would let an unexpected refusal pass.
            EXPECT_EQ(0u, error.find(line.error)) << error;
            // Closes that gap: the error must be empty exactly when the table says the line is
            // applied.
            EXPECT_EQ(std::string(line.error).empty(), error.empty()) << error;
        }
        for (const char* expected : c.expected) {
            // Cuts the setting's name out of the expected line, so "bind.fire = F, 0 PAD" looks up
            // "bind.fire" and the table need not name it twice.
            std::string name = std::string(expected).substr(0, std::string(expected).find(" ="));
            EXPECT_EQ(expected, LineOf(bindings, name));
        }
    }
}

TEST_F(InputTest, OnlyBindAndPadNamesAreBindings) {
    // Only the prefix up to the dot decides. A name with an unknown action is still claimed as a
    // binding, which lets Set() answer it with a reason, as it does for bind.jump. "binding.fire"
    // fails because the dot does not follow "bind".
    EXPECT_TRUE(Bindings::Handles("bind.fire"));
    EXPECT_TRUE(Bindings::Handles("pad.nothing"));
    EXPECT_FALSE(Bindings::Handles("binding.fire"));
    EXPECT_FALSE(Bindings::Handles("fullscreen"));
}

TEST_F(InputTest, KeysHeldBecomeActions) {
    // Set() replaces an action's list, so fire loses both SPACE and LEFT here, and run loses
    // RIGHT. The last rows of the table hold those old keys and expect nothing.
    Bindings rebound;
    ASSERT_EQ("", rebound.Set("bind.fire", "F"));
    ASSERT_EQ("", rebound.Set("bind.run", "D"));
    struct {
        const char* what;
        // A reference is enough for the Bindings() temporaries in the rows: brace initialisation
        // of an aggregate binds them directly, and they live as long as the table. Giving this
        // struct a constructor would end that and leave the references dangling.
        const Bindings& bindings;
        std::vector<int> keys;
        const char* held;
    } cases[] = {
        {"nothing", Bindings(), {}, ""},
        {"right", Bindings(), {KEY_RIGHT}, "run"},
        {"left Ctrl", Bindings(), {KEY_LCONTROL}, "crouch"},
        {"up is crouch and a letter", Bindings(), {KEY_UP}, "crouch letter_up"},
        {"down too", Bindings(), {KEY_DOWN}, "crouch letter_down"},
        {"either fire key", Bindings(), {KEY_LEFT}, "fire"},
        {"space and right", Bindings(), {KEY_SPACE, KEY_RIGHT}, "run fire"},
        {"Esc quits and leaves a picture", Bindings(), {KEY_ESC}, "quit accept"},
        {"Enter", Bindings(), {KEY_ENTER}, "accept"},
        {"Tab, P (pause, and on the title the packs), F11", Bindings(), {KEY_TAB, KEY_P, KEY_F11},
         "skip pause fullscreen packs"},
        {"M", Bindings(), {KEY_M}, "mute"},
        {"a key bound to nothing", Bindings(), {KEY_D, KEY_RCONTROL}, ""},
        {"rebound fire and run", rebound, {KEY_F, KEY_D}, "run fire"},
        {"the old keys do nothing", rebound, {KEY_SPACE, KEY_RIGHT}, ""},
        {"the defaults that did not move", rebound, {KEY_LEFT}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Input for every row, because latches and noted presses are kept in the object and
        // would carry over.
        Input input(c.bindings);
        Hold(c.keys);
        EXPECT_EQ(c.held, Held(input.Sample()));
    }
}

TEST_F(InputTest, ThePadsStickDpadAndButtonsBecomeActions) {
    // A push counts only beyond half of the 128 range, and half itself does not: 65 to the right
    // is run and 64 is nothing, -65 upward is a crouch and -64 is nothing. Negative y is up. Up
    // and down both crouch, and differ only in the letter action they bring along.
    struct {
        const char* what;
        int stick, x, y;
        std::vector<int> buttons;
        const char* held;
    } cases[] = {
        {"at rest", 0, 0, 0, {}, ""},
        {"stick right past half", 0, 65, 0, {}, "run"},
        {"stick right at half", 0, 64, 0, {}, ""},
        {"stick left", 0, -128, 0, {}, ""},
        {"stick down", 0, 0, 100, {}, "crouch letter_down"},
        {"stick up", 0, 0, -65, {}, "crouch letter_up"},
        {"up at half", 0, 0, -64, {}, ""},
        {"down and right", 0, 90, 90, {}, "run crouch letter_down"},
        {"d-pad right", 2, 128, 0, {}, "run"},
        {"d-pad up", 2, 0, -128, {}, "crouch letter_up"},
        {"the trigger in between counts for nothing", 1, 255, 0, {}, ""},
        {"first button", 0, 0, 0, {0}, "fire accept"},
        {"second button", 0, 0, 0, {1}, "crouch"},
        {"back and start", 0, 0, 0, {6, 7}, "quit pause options"},
        {"a button bound to nothing", 0, 0, 0, {3}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The pad's positions and buttons are globals, so a stick pushed in one row would still be
        // pushed in the next, which may set a different stick.
        Clear();
        PlugPad();
        joy[0].stick[c.stick].axis[0].pos = c.x;
        joy[0].stick[c.stick].axis[1].pos = c.y;
        for (int b : c.buttons) {
            joy[0].button[b].b = 1;
        }
        // Uses the default bindings, where button 0 is both fire and accept and button 7 both
        // pause and options. One press therefore yields two actions in a single sample.
        Input input;
        EXPECT_EQ(c.held, Held(input.Sample()));
    }
}

TEST_F(InputTest, NoPadOrAPadWithFewButtonsIsHarmless) {
    Bindings far;
    // The setting is accepted because 31 is below the limit of 32, whatever pad is plugged in.
    // Whether the button exists can only be judged when sampling, against num_buttons.
    ASSERT_EQ("", far.Set("pad.fire", "31"));
    PlugPad();
    joy[0].num_buttons = 2;
    joy[0].button[31].b = 1; // beyond the pad's own buttons: never read
    EXPECT_EQ("", Held(Input(far).Sample()));
    // The state arrays keep their values when the pad goes away. Button 0 and a full push to the
    // right would read as fire, accept and run if sampling did not look at the count first.
    num_joysticks = 0;
    joy[0].button[0].b = 1;
    joy[0].stick[0].axis[0].pos = 128;
    EXPECT_EQ("", Held(Input().Sample()));
    EXPECT_EQ(0, Input().PadLetterStep());
}

// The key that ended a screen is not seen again until it has been let go:
// the Esc that left a picture does not quit the level after it, and the Enter
// held from one picture does not end the next.
TEST_F(InputTest, AKeyThatEndedAScreenIsUpUntilLetGo) {
    struct Step {
        std::vector<int> keys;
        std::vector<int> buttons;
        bool latch; // the screen ends on accept here, before the sample
        const char* held;
        // Which devices the step samples. Rows that leave it out sample all of them; the row with
        // Input::PAD shows that a sample which ignores the keyboard's actions still has to notice
        // that Enter was let go.
        int from = Input::ALL;
    };
    struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"Esc held on from a picture, then let go and pressed again",
         {{{KEY_ESC}, {}, true, ""},
          {{KEY_ESC}, {}, false, ""},
          {{}, {}, false, ""},
          {{KEY_ESC}, {}, false, "quit accept"}}},
        {"Enter held through a level into the next picture",
         {{{KEY_ENTER}, {}, true, ""},
          {{KEY_ENTER, KEY_RIGHT}, {}, false, "run"},
          {{}, {}, false, ""},
          {{KEY_ENTER}, {}, false, "accept"}}},
        {"only the keys that ended the screen are latched",
         {{{KEY_ENTER, KEY_RIGHT, KEY_SPACE}, {}, true, "run fire"}}},
        {"a key pressed after the screen ended counts",
         {{{KEY_ENTER}, {}, true, ""}, {{KEY_ENTER, KEY_ESC}, {}, false, "quit accept"}}},
        {"a key let go before the latch is not latched",
         {{{}, {}, true, ""}, {{KEY_ESC}, {}, false, "quit accept"}}},
        {"a release is seen by a sample of the pad alone",
         {{{KEY_ENTER}, {}, true, ""},
          {{}, {}, false, "", Input::PAD},
          {{KEY_ENTER}, {}, false, "accept"}}},
        {"the pad's accept button, which fires in play",
         {{{}, {0}, true, ""},
          {{}, {0}, false, ""},
          {{}, {}, false, ""},
          {{}, {0}, false, "fire accept"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        PlugPad();
        // One Input serves all steps of a case, since what is tested is the state it carries from
        // one sample to the next.
        Input input;
        int n = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            // Keys and buttons are set before the latch, because Latch() takes hold of what is
            // down at that moment. A key released by then is not caught, and one pressed later is
            // free.
            Hold(step.keys);
            // Hold() covers only the keyboard, so the buttons of the previous step have to be
            // lifted separately.
            for (int b = 0; b < 8; ++b) {
                joy[0].button[b].b = 0;
            }
            for (int b : step.buttons) {
                joy[0].button[b].b = 1;
            }
            if (step.latch) {
                // The latch works on the key and not on the action. Esc is bound to accept and
                // quit, so latching accept hides both until Esc is let go. Space is no accept key,
                // so it goes on firing in the same step.
                input.Latch(Action::ACCEPT);
            }
            EXPECT_EQ(step.held, Held(input.Sample(step.from)));
        }
    }
}

// A key pressed and let go between two samples (a quick tap) counts as a
// press at the next sample, once, for the actions that are presses; run,
// crouch and fire are what the sample holds. A latched key let go and
// pressed again between two samples is a fresh press.
TEST_F(InputTest, AShortPressBetweenSamplesCountsOnce) {
    // Reports a press and a release as the keyboard callback would, where the 0x80 bit marks the
    // release. key[] stays 0 throughout, so the next sample can learn of the tap from the events
    // alone.
    auto tap = [](int k) {
        SeeKeyEvent(k);
        SeeKeyEvent(k | 0x80);
    };
    struct {
        const char* what;
        std::vector<int> taps;
        const char* first;
        const char* second;
    } cases[] = {
        {"Esc", {KEY_ESC}, "quit accept", ""},
        {"Enter", {KEY_ENTER}, "accept", ""},
        {"P, F11, M, Tab, G", {KEY_P, KEY_F11, KEY_M, KEY_TAB, KEY_G},
         "skip pause ghost fullscreen mute packs",
         ""},
        {"the title's O and L", {KEY_O, KEY_L}, "options practice", ""},
        {"run, crouch and fire keep to what is held", {KEY_RIGHT, KEY_LCONTROL, KEY_SPACE}, "", ""},
        {"Up is a letter's press, and a crouch only while held", {KEY_UP}, "letter_up", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        Input input;
        // Takes a sample before the taps, so that they fall between two samples and nothing was
        // pending beforehand.
        EXPECT_EQ("", Held(input.Sample()));
        for (int k : c.taps) {
            tap(k);
        }
        EXPECT_EQ(c.first, Held(input.Sample()));
        // The first sample used the tap up; if it stayed noted, one quick Esc would quit twice.
        EXPECT_EQ(c.second, Held(input.Sample()));
    }
    // A repeat of a key held down is no new press.
    Clear();
    Input input;
    Hold({KEY_ENTER});
    // The press is reported before the latch. Latch() must therefore also drop the press already
    // noted, or the key that ended the screen would count once more in the next sample.
    SeeKeyEvent(KEY_ENTER);
    input.Latch(Action::ACCEPT);
    EXPECT_EQ("", Held(input.Sample()));
    // A second press event with no release in between is what a held key's auto-repeat sends. It
    // must neither count as a press nor free the latch.
    SeeKeyEvent(KEY_ENTER);
    EXPECT_EQ("", Held(input.Sample()));
    // Let go and pressed again between two samples: free of its latch.
    SeeKeyEvent(KEY_ENTER | 0x80);
    // key[KEY_ENTER] has stayed 1 since Hold(), so the array alone shows a key that never moved.
    // Only the release event before this press can lift the latch.
    SeeKeyEvent(KEY_ENTER);
    EXPECT_EQ("accept", Held(input.Sample()));
    SeeKeyEvent(KEY_ENTER | 0x80);
    // Keys of a script's own are only what they hold.
    char script_keys[KEY_MAX] = {};
    Input scripted;
    // Points the Input at an array of the test's own in place of the global key[]. The array is
    // declared first and so outlives the Input that reads it. The Enter still held in key[] and
    // the tapped Esc must both stay unseen.
    scripted.keys = script_keys;
    tap(KEY_ESC);
    EXPECT_EQ("", Held(scripted.Sample()));
}

// Esc leaves the picture screens and the table as accept does, but the
// initials take a letter only from the accept keys that do not also quit.
TEST_F(InputTest, AcceptApartFromQuitLeavesOutEsc) {
    Input input;
    Hold({KEY_ESC});
    EXPECT_TRUE(input.Sample().Held(Action::ACCEPT));
    // HeldApart() counts the keys bound to the first action and not to the second. Esc is bound to
    // both and drops out, while Enter is bound to accept alone.
    EXPECT_FALSE(input.HeldApart(Action::ACCEPT, Action::QUIT));
    Hold({KEY_ENTER});
    EXPECT_TRUE(input.HeldApart(Action::ACCEPT, Action::QUIT));
    // Enter has to be up before the pad is tried, or it would satisfy the last check by itself.
    // Button 0 passes because the pad's quit is on button 6.
    Hold({});
    PlugPad();
    joy[0].button[0].b = 1;
    EXPECT_TRUE(input.HeldApart(Action::ACCEPT, Action::QUIT));
}

// A held direction moves the letter once; it must come back before the next.
TEST_F(InputTest, ThePadMovesTheLetterOncePerPush) {
    PlugPad();
    // The same Input is used for all steps, because it remembers the direction of the last push.
    Input input;
    struct {
        // Up is negative y and gives +1. From -100 to -120 the push is the same one and gives 0,
        // and back at 0 the next push counts again. Going from -100 straight to 100 gives -1 at
        // once: a change to the opposite direction needs no stop at the centre.
        int y;
        int step;
    } steps[] = {{0, 0}, {-100, +1}, {-120, 0}, {0, 0}, {-100, +1}, {100, -1}, {100, 0}, {0, 0}};
    for (const auto& s : steps) {
        joy[0].stick[2].axis[1].pos = s.y;
        EXPECT_EQ(s.step, input.PadLetterStep()) << "at y " << s.y;
    }
    // The keyboard's letter keys are the keyboard buffer's business.
    joy[0].stick[2].axis[1].pos = 0;
    Hold({KEY_UP});
    EXPECT_EQ(0, input.PadLetterStep());
}

// The first level's committed script, played with run on D, crouch on W and
// fire on F, wins on the same tick with the same kills as with the arrows.
TEST_F(InputTest, AShippedLevelIsWonTheSameWayThroughReboundKeys) {
    FakeScreen screen;
    TempDir dir;
    ASSERT_EQ("", LinkDataFiles(DATA_DIR, dir.path));
    WorkIn in(dir.path);
    std::string here = __FILE__;
    Moves moves = Moves::Load(here.substr(0, here.rfind('/')) + "/../assets/levels/level01.moves");
    ASSERT_EQ("", moves.error);

    // The kill count is noted at every callback of the replay, which gives a history to compare
    // and not just a total.
    std::vector<int> usual_kills;
    Outcome usual =
        Replayer(0).Play(moves, [&](Replayer& r) { usual_kills.push_back(r.run->killcount); });
    // The comparison needs a won run to start from; two replays lost in the same way would
    // otherwise agree and prove nothing.
    ASSERT_EQ(WIN, usual.ending) << usual.Describe();

    // This replayer has a name, unlike the first, because its bindings must be changed before
    // Play() is called.
    Replayer rebound(0);
    // None of D, W, S and F is bound in play by default, so no line takes a key from another
    // action and the order of the three does not matter. Each line replaces the whole default
    // list, which is what frees the arrows and the space bar.
    for (auto line : {std::make_pair("bind.run", "D"), std::make_pair("bind.crouch", "W, S"),
                      std::make_pair("bind.fire", "F")}) {
        ASSERT_EQ("", rebound.input.bindings.Set(line.first, line.second));
    }
    std::vector<int> kills;
    Outcome o = rebound.Play(moves, [&](Replayer& r) {
        // The arrows and the space bar, bound to nothing now, stay up.
        EXPECT_FALSE(key[KEY_RIGHT] || key[KEY_UP] || key[KEY_SPACE]);
        kills.push_back(r.run->killcount);
    });
    EXPECT_EQ(usual.ending, o.ending);
    EXPECT_EQ(usual.ticks, o.ticks);
    EXPECT_EQ(usual.kills, o.kills);
    EXPECT_EQ(usual.remaining, o.remaining);
    // Equal totals could hide a kill that came a tick early or late; the two histories match only
    // if each count was reached at the same callback.
    EXPECT_EQ(usual_kills, kills) << "the kills came on other ticks";
    // Guards against an empty agreement: with no kills at all, the equal histories would say
    // nothing about the fire key.
    EXPECT_GT(usual.kills, 0);
}
