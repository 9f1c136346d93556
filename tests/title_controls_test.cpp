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
    };
    ASSERT_EQ(CONTROL_ROW_COUNT, static_cast<int>(std::size(cases)));
    const Bindings defaults;
    for (int i = 0; i < CONTROL_ROW_COUNT; i++) {
        EXPECT_STREQ(CONTROL_ROWS[i].does, cases[i].does);
        EXPECT_EQ(ControlKeys(defaults, CONTROL_ROWS[i], ControlKeyColumnChars()), cases[i].keys);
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
