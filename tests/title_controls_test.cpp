// The title's controls box: the keys it names for each action, and the key
// column the title paints again over the generated picture for other keys.
#include "screens/controls.h"
#include "support.h"

#include <string>

namespace {

BITMAP* LoadTitle() {
    return load_bitmap(DATA_DIR "/splash.bmp", nullptr);
}

int DifferentPixels(BITMAP* a, BITMAP* b, int top = 0, int bottom = 600) {
    int different = 0;
    for (int y = top; y < bottom; y++) {
        for (int x = 0; x < a->w; x++) {
            different += !SameColour(getpixel(a, x, y), getpixel(b, x, y));
        }
    }
    return different;
}

}  // namespace

TEST(TitleControls, NameEveryActionAPlayerNeedsWithTheGameSOwnKeys) {
    struct Case {
        const char* does;
        const char* keys;
    } cases[] = {
        {"run", "Right arrow"},
        {"crouch; let go to jump", "Up / Down / Left Ctrl"},
        {"fire", "Space / Left arrow"},
        {"pause", "P"},
        {"mute", "M"},
        {"window or full screen", "F11"},
        {"quit", "Esc"},
        {"skip a level, once won", "Tab"},
        {"options", "O"},
        {"practice", "L"},
        {"level packs", "P"},
        {"statistics", "T"},
        {"level editor", "E"},
    };
    ASSERT_EQ(CONTROL_ROW_COUNT, static_cast<int>(std::size(cases)));
    const Bindings defaults;
    for (int i = 0; i < CONTROL_ROW_COUNT; i++) {
        EXPECT_STREQ(CONTROL_ROWS[i].does, cases[i].does);
        EXPECT_EQ(ControlKeys(defaults, CONTROL_ROWS[i], ControlKeyColumnChars(PlaceOfRow(i))),
                  cases[i].keys);
    }
    EXPECT_FALSE(ControlsRebound(defaults));
}

TEST(TitleControls, KeysThatDoNotFitTheColumnAreLeftOutVisibly) {
    struct Case {
        const char* value;
        int chars;
        const char* shown;
    } cases[] = {
        {"D", 25, "D"},
        {"LSHIFT, RSHIFT", 25, "Left Shift / Right Shift"},
        {"LSHIFT, RSHIFT, SPACE", 25, "Left Shift ..."},
        {"LSHIFT, RSHIFT, SPACE", 28, "Left Shift / Right Shift ..."},
        {"LSHIFT, RSHIFT, SPACE", 32, "Left Shift / Right Shift / Space"},
        // One key too long for the column is cut short rather than overflow the box.
        {"BACKSPACE", 5, "Backs"},
    };
    const ControlRow& fire = CONTROL_ROWS[2];
    ASSERT_EQ(fire.action, Action::FIRE);
    for (const Case& c : cases) {
        EXPECT_EQ(ControlKeys(BoundBy({{"bind.fire", c.value}}), fire, c.chars), c.shown)
            << c.value << " in " << c.chars;
    }
}

TEST(TitleControls, AreReboundOnlyWhenAKeyTheTitleShowsMoves) {
    struct Case {
        const char* name;
        const char* value;
        bool rebound;
    } cases[] = {
        {"bind.run", "D", true},
        {"bind.fire", "F, SPACE", true},
        {"bind.fullscreen", "F12", true},
        {"bind.mute", "N", true},
        {"pad.fire", "2", false},
        {"bind.accept", "SPACE", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlsRebound(BoundBy({{c.name, c.value}})), c.rebound)
            << c.name << " = " << c.value;
    }
}

// Painted again from the game's own keys, the column is the generated picture
// pixel for pixel: the title and the generator place the same letters.
TEST(TitleControls, PaintedFromTheDefaultsTheKeyColumnIsThePicture) {
    GameFont game_font;
    ASSERT_NE(game_font.font, nullptr);
    FONT* f = game_font.font;
    BITMAP* picture = LoadTitle();
    BITMAP* painted = LoadTitle();
    ASSERT_NE(picture, nullptr);
    DrawControlKeys(painted, f, Bindings());
    EXPECT_EQ(DifferentPixels(picture, painted), 0);

    // Other keys change the key column of their own row and nothing else.
    DrawControlKeys(painted, f, BoundBy({{"bind.run", "D"}}));
    ASSERT_EQ(PlaceOfRow(0).top, CONTROLS_TOP);
    int row_top = CONTROLS_TOP, row_bottom = CONTROLS_TOP + CONTROLS_ROW_STEP;
    EXPECT_GT(DifferentPixels(picture, painted, row_top, row_bottom), 0);
    EXPECT_EQ(DifferentPixels(picture, painted, 0, row_top), 0);
    EXPECT_EQ(DifferentPixels(picture, painted, row_bottom, 600), 0);
    for (int y = row_top; y < row_bottom; y++) {
        for (int x = CONTROLS_KEYS_RIGHT + 1; x < picture->w; x++) {
            ASSERT_TRUE(SameColour(getpixel(picture, x, y), getpixel(painted, x, y)))
                << x << ", " << y;
        }
    }
    destroy_bitmap(painted);
    destroy_bitmap(picture);
}

// Every row, with the game's own words, lies inside the box's inner rectangle
// and clear of every other row and of the heading over the title's rows.
TEST(TitleControls, EveryRowFitsTheBoxApartFromTheOthers) {
    struct Rect {
        int left, top, right, bottom;
        bool Meets(const Rect& o) const {
            return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
        }
    };
    const int text_h = CONTROLS_ROW_STEP - 2;
    std::vector<Rect> taken = {{CONTROLS_KEYS_LEFT, TitleHeadingTop(),
                                CONTROLS_KEYS_LEFT + ControlTextWidth(CONTROLS_TITLE_HEADING),
                                TitleHeadingTop() + text_h}};
    for (int i = 0; i < CONTROL_ROW_COUNT; i++) {
        const ControlPlace p = PlaceOfRow(i);
        EXPECT_LE(p.does_left + ControlTextWidth(CONTROL_ROWS[i].does), p.does_right)
            << CONTROL_ROWS[i].does;
        // The longest name of one key, whole.
        EXPECT_GE(ControlKeyColumnChars(p), static_cast<int>(KeyLabel(KEY_RSHIFT).size()))
            << CONTROL_ROWS[i].does;
        Rect keys{p.keys_left, p.top, p.keys_right, p.top + text_h};
        Rect does{p.does_left, p.top, p.does_right, p.top + text_h};
        for (const Rect& r : {keys, does}) {
            EXPECT_GE(r.left, CONTROLS_BOX_LEFT) << CONTROL_ROWS[i].does;
            EXPECT_LE(r.right, CONTROLS_BOX_RIGHT) << CONTROL_ROWS[i].does;
            EXPECT_GE(r.top, CONTROLS_BOX_TOP) << CONTROL_ROWS[i].does;
            EXPECT_LE(r.bottom, CONTROLS_BOX_BOTTOM) << CONTROL_ROWS[i].does;
            for (const Rect& other : taken) {
                EXPECT_FALSE(r.Meets(other)) << CONTROL_ROWS[i].does;
            }
        }
        taken.push_back(keys);
        taken.push_back(does);
    }
}

// The longest names bound to every action the box shows change the key
// columns only: never what a row does, the heading, nor the box's frame.
TEST(TitleControls, TheLongestKeysStayInTheirColumns) {
    GameFont game_font;
    ASSERT_NE(game_font.font, nullptr);
    BITMAP* picture = LoadTitle();
    BITMAP* painted = LoadTitle();
    ASSERT_NE(picture, nullptr);
    // Two of the longest key names for each row, no name twice.
    const char* longest[] = {
        "RCONTROL", "RSHIFT",  "LSHIFT",  "BACKSPACE", "ENTER PAD", "BACKSLASH", "CAPSLOCK",
        "SCRLOCK",  "NUMLOCK", "DEL PAD", "INSERT",    "PRINT",     "KEY100",    "KEY101",
        "KEY102",   "KEY104",  "KEY105",  "KEY106",    "KEY107",    "KEY108",    "KEY109",
        "KEY110",   "KEY111",  "KEY112",  "KEY113",    "KEY114"};
    ASSERT_GE(std::size(longest), static_cast<std::size_t>(2 * CONTROL_ROW_COUNT));
    std::vector<std::pair<std::string, std::string>> lines;
    for (int i = 0; i < CONTROL_ROW_COUNT; i++) {
        lines.push_back({std::string("bind.") + ActionName(CONTROL_ROWS[i].action),
                         std::string(longest[2 * i]) + ", " + longest[2 * i + 1]});
    }
    Bindings bound = BoundBy(lines);
    for (int i = 0; i < CONTROL_ROW_COUNT; i++) {
        EXPECT_NE(ControlKeys(bound, CONTROL_ROWS[i], ControlKeyColumnChars(PlaceOfRow(i))),
                  ControlKeys(Bindings(), CONTROL_ROWS[i], ControlKeyColumnChars(PlaceOfRow(i))))
            << CONTROL_ROWS[i].does << ": the settings did not rebind it";
    }
    DrawControlKeys(painted, game_font.font, bound);
    int changed = 0;
    for (int y = 0; y < picture->h; y++) {
        for (int x = 0; x < picture->w; x++) {
            if (SameColour(getpixel(picture, x, y), getpixel(painted, x, y))) {
                continue;
            }
            ++changed;
            bool in_a_key_column = false;
            for (int i = 0; i < CONTROL_ROW_COUNT; i++) {
                const ControlPlace p = PlaceOfRow(i);
                in_a_key_column = in_a_key_column || (x >= p.keys_left && x <= p.keys_right &&
                                                      y >= p.top && y < p.top + CONTROLS_ROW_STEP);
            }
            ASSERT_TRUE(in_a_key_column) << x << ", " << y;
        }
    }
    EXPECT_GT(changed, 0);
    destroy_bitmap(painted);
    destroy_bitmap(picture);
}
