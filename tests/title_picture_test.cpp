// The generated title picture leaves room for the prompt that the game prints
// over it: "Press Enter to Continue" in black with its top at y = 550; the
// pace at which a picture counts a score up.
#include "screens/splash.h"
#include "support.h"

#include <string>

TEST(TitlePicture, LeavesThePromptRowsPlainAndLight) {
    const int PROMPT_TOP = 545; // a few rows of air above the prompt's y = 550
    BITMAP* b = load_bitmap((std::string(DATA_DIR) + "/splash.bmp").c_str(), nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->h, 600);
    int band = getpixel(b, 0, b->h - 1);
    EXPECT_GT(getr(band) + getg(band) + getb(band), 3 * 180) << "black text must read on it";
    int off_band = 0;
    for (int y = PROMPT_TOP; y < b->h; y++) {
        for (int x = 0; x < b->w; x++) {
            off_band += !SameColour(getpixel(b, x, y), band);
        }
    }
    EXPECT_EQ(off_band, 0) << "nothing of the picture may be drawn where the prompt goes";
    // The band the prompt sits in reaches up to where the dark picture ends,
    // so whatever the band holds above the prompt is on the same light ground.
    for (int y = 480; y < PROMPT_TOP; y++) {
        EXPECT_TRUE(SameColour(getpixel(b, 0, y), band)) << "row " << y;
    }
    destroy_bitmap(b);
}

// A won level's bonus counts half a point a logic tick, 30 points a second,
// up to a minute's count (1,800 points); the quick count ends a count of more
// than 300 within 600 ticks.
TEST(ScoreCount, CountsHalfAPointATickUnlessTheQuickCountIsChosen) {
    struct {
        int diff;
        long long plain, quick;
    } cases[] = {
        {0, 1, 1},       {1, 1, 1},       {300, 1, 1},     {301, 1, 2},
        {600, 1, 2},     {700, 1, 3},     {1800, 1, 6},    {1801, 2, 7},
        {2147483647, 1193047, 7158279},
    };
    for (const auto& c : cases) {
        ChooseQuickCount(false);
        EXPECT_EQ(c.plain, CountedHalvesATick(c.diff)) << c.diff;
        ChooseQuickCount(true);
        EXPECT_EQ(c.quick, CountedHalvesATick(c.diff)) << c.diff;
    }
    ChooseQuickCount(false);
}

// A picture's prompt is the game's own with its own keys, and names the keys
// that go on from it otherwise (quit is looked at first).
TEST(PicturePrompt, NamesTheKeysThatGoOn) {
    GameFont loaded;
    ASSERT_NE(nullptr, loaded.font);
    struct {
        const char* accept;
        const char* quit;
        const char* prompt;
    } cases[] = {
        {nullptr, nullptr, "Press Enter to Continue"},
        {"F", nullptr, "Press F to Continue"},
        {nullptr, "Q", "Press ENTER or ESC to Continue"},
        {"Space, Enter", nullptr, "Press SPACE or ENTER to Continue"},
    };
    for (const auto& c : cases) {
        Bindings bindings;
        if (c.accept != nullptr) {
            ASSERT_EQ("", bindings.Set("bind.accept", c.accept));
        }
        if (c.quit != nullptr) {
            ASSERT_EQ("", bindings.Set("bind.quit", c.quit));
        }
        EXPECT_EQ(c.prompt, ContinuePrompt(bindings, loaded.font));
    }
}
