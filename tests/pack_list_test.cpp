/*
 * Tests the list of packs at three levels: the text of one line, the cursor's movement and the
 * pixels drawn. The packs are made in memory by Named and put straight into the menu, so their
 * folders need not exist. The drawing test reads the bitmap back and counts coloured pixels in
 * bands of rows.
 */
#include "screens/pack_list.h"
#include "support.h"

#include <gtest/gtest.h>

namespace {

Pack Named(const std::string& folder, const std::string& name, const std::string& author = "",
           const std::string& version = "") {
    Pack pack;
    pack.folder = "/packs/" + folder;
    pack.name = name;
    pack.author = author;
    pack.version = version;
    return pack;
}

} // namespace

TEST(PackList, LinesSayTheTitleAuthorAndVersionTheAuthorGave) {
    struct {
        Pack pack;
        const char* text;
    } cases[] = {
        {Named("castle", "The Castle", "Someone", "2"), "The Castle  by Someone  (version 2)"},
        {Named("castle", "The Castle", "Someone"), "The Castle  by Someone"},
        {Named("castle", "The Castle", "", "1.0"), "The Castle  (version 1.0)"},
        {Named("castle", ""), "castle"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, PackMenu::Text(c.pack));
    }
}

TEST(PackList, TheCursorWrapsAndAnEmptyListChoosesNothing) {
    PackMenu menu;
    EXPECT_EQ(-1, menu.Chosen());
    menu.Move(1);
    EXPECT_EQ(-1, menu.Chosen());
    // The move on the empty list must leave the cursor at 0, or the first pack would not be the
    // chosen one here. From there -1 wraps to 2, and two steps of 1 go through 0 to 1.
    menu.packs = {Named("a", "A"), Named("b", "B"), Named("c", "C")};
    EXPECT_EQ(0, menu.Chosen());
    menu.Move(-1);
    EXPECT_EQ(2, menu.Chosen());
    menu.Move(1);
    menu.Move(1);
    EXPECT_EQ(1, menu.Chosen());
}

TEST(PackList, TheChosenPackShowsInRedWithItsDescriptionBelow) {
    GameFont font;
    ASSERT_NE(nullptr, font.font);
    BITMAP* back = create_bitmap(800, 600);
    PackMenu menu;
    menu.packs = {Named("a", "A"), Named("b", "B")};
    menu.packs[1].description = "Stairs and more stairs";
    menu.cursor = 1;
    DrawPackMenu(back, font.font, menu);
    // Counts the pixels in the rows from `top` up to but not including `bottom`, over the full
    // width.
    auto red_rows = [back](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < back->w; ++x) {
                n += PixelIs(back, x, y, 'S');
            }
        }
        return n;
    };
    EXPECT_EQ(0, red_rows(90, 120)) << "the first line, not chosen";
    EXPECT_GT(red_rows(126, 156), 10) << "the second line, chosen";
    int black_description = 0;
    for (int y = 390; y < 420; ++y) {
        for (int x = 0; x < back->w; ++x) {
            black_description += PixelIs(back, x, y, '#');
        }
    }
    EXPECT_GT(black_description, 10);
    destroy_bitmap(back);
}
