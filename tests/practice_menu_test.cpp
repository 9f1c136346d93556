/*
 * Checks the practice menu's list of levels, its wrapping cursor and its drawing, and the help
 * line that a list screen shows. Progress built in memory goes into the menu's constructor, and
 * the tests read back its lines joined into one string, its chosen index, or the pixels it paints.
 * One level checksum is shared, so a best counts unless a case gives it another. The drawing test
 * must set up the library without a display and load the font before it draws.
 */
#include "loop/list_screen.h"
#include "practice/menu.h"

#include "support.h"

static const uint32_t LEVELS = 0x5eed;

static Progress Reached(int reached, std::vector<std::pair<int, int>> bests = {},
                        uint32_t levels = LEVELS) {
    Progress p;
    p.reached = reached;
    // Each pair is a zero-based level and its seconds left, so {0, 17} shows as Level 1 with 17
    // seconds. The demos get a checksum but no attempts.
    for (auto& b : bests) {
        p.bests[b.first].seconds = b.second;
        p.bests[b.first].demo.levels = levels;
    }
    return p;
}

static std::string Lines(const PracticeMenu& menu) {
    std::string text;
    for (const PracticeLine& line : menu.lines) {
        text += (text.empty() ? "" : "; ") + PracticeMenu::Text(line);
    }
    return text;
}

// The number of lines is the levels reached, but at least one and at most the set's count: 0 of 8
// gives one line, 5 of 3 gives three. A won game lists the whole set.
TEST(PracticeMenu, ListsTheLevelsReachedWithTheirBests) {
    struct {
        const char* what;
        Progress progress;
        int count;
        bool won;
        const char* lines;
    } cases[] = {
        {"nothing reached: the first level", Reached(0), 8, false, "Level 1    no best yet"},
        {"a set of no levels", Reached(0), 0, false, ""},
        {"two reached, one best", Reached(2, {{0, 17}}), 8, false,
         "Level 1    best 17 seconds left; Level 2    no best yet"},
        {"one second, no zero", Reached(1, {{0, 1}}), 8, false, "Level 1    best 1 second left"},
        {"a best of 0 seconds is a best", Reached(1, {{0, 0}}), 8, false,
         "Level 1    best 0 seconds left"},
        {"more reached than the set has now", Reached(5), 3, false,
         "Level 1    no best yet; Level 2    no best yet; Level 3    no best yet"},
        {"the game won: every level", Reached(1, {{0, 4}}), 3, true,
         "Level 1    best 4 seconds left; Level 2    no best yet; Level 3    no best yet"},
        {"a best of other levels is none", Reached(1, {{0, 9}}, 0x1111), 8, false,
         "Level 1    no best yet"},
    };
    for (const auto& c : cases) {
        PracticeMenu menu(c.progress, c.count, c.won, LEVELS);
        EXPECT_EQ(c.lines, Lines(menu)) << c.what;
        // A new menu starts on its first line; -1 stands for no choice when the list is empty.
        EXPECT_EQ(menu.lines.empty() ? -1 : 0, menu.Chosen()) << c.what;
    }
}

TEST(PracticeMenu, UpAndDownChooseWrappingRound) {
    PracticeMenu menu(Reached(3), 8, false, LEVELS);
    struct {
        int step;
        int chosen;
    } presses[] = {{1, 1}, {1, 2}, {1, 0}, {-1, 2}, {-1, 1}, {-1, 0}, {-1, 2}};
    for (const auto& p : presses) {
        menu.Move(p.step);
        EXPECT_EQ(p.chosen, menu.Chosen());
    }
    PracticeMenu empty(Reached(0), 0, false, LEVELS);
    empty.Move(1);
    EXPECT_EQ(-1, empty.Chosen());
}

// The line under the cursor is red, the others black, and a long list keeps
// the cursor in view.
TEST(PracticeMenu, TheChosenLineIsRedAndInView) {
    ASSERT_TRUE(InstallHeadless());
    DATAFILE* fontdat = load_datafile(DATA_DIR "/font.dat");
    ASSERT_NE(nullptr, fontdat);
    FONT* f = static_cast<FONT*>(fontdat[0].dat);
    BITMAP* back = create_bitmap(800, 600);
    auto red_rows = [&] {
        std::vector<int> rows;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                int c = getpixel(back, x, y);
                // Bounds on each channel, not one exact colour, leave room for the rounding of a
                // bitmap with fewer bits a channel.
                if (getr(c) > 200 && getg(c) < 50 && getb(c) < 50) {
                    rows.push_back(y);
                    // One red pixel is enough, so a row is listed once and the rows come out in
                    // rising order.
                    break;
                }
            }
        }
        return rows;
    };
    struct {
        int count;
        int cursor;
        int first_red_y; // the top of the red line, about
    } cases[] = {{3, 0, 100}, {3, 2, 180}, {30, 0, 100}, {30, 15, 100 + 4 * 40},
                 {30, 29, 100 + 8 * 40}};
    for (const auto& c : cases) {
        PracticeMenu menu(Reached(c.count), c.count, false, LEVELS);
        menu.cursor = c.cursor;
        // The bitmap is reused uncleared, so the drawing itself must cover the red line of the
        // case before.
        DrawPracticeMenu(back, f, menu);
        std::vector<int> rows = red_rows();
        ASSERT_FALSE(rows.empty()) << c.count << " " << c.cursor;
        EXPECT_NEAR(c.first_red_y, rows.front(), 8) << c.count << " " << c.cursor;
        EXPECT_LT(rows.back() - rows.front(), 40) << "one red line";
    }
    destroy_bitmap(back);
    unload_datafile(fontdat);
}

// The help names the keys in force, and is the game's own with its own keys.
TEST(ListScreen, TheHelpNamesTheKeysInForce) {
    GameFont loaded;
    ASSERT_NE(nullptr, loaded.font);
    struct {
        const char* lines; // settings lines, one a line
        const char* help;
        const char* none; // with no level to choose
    } cases[] = {
        {"", "(UP/DOWN to choose, ENTER to play, ESC for the title)", "(ESC for the title)"},
        {"bind.accept = F\nbind.quit = Q\n", "(UP/DOWN to choose, F to play, Q for the title)",
         "(Q for the title)"},
        {"bind.letter_up = W\nbind.letter_down = S\n",
         "(W/S to choose, ENTER to play, ESC for the title)", "(ESC for the title)"},
        {"bind.quit = Backspace\n", "(UP/DOWN to choose, ENTER or ESC to play, BACKSPACE for the title)",
         "(BACKSPACE for the title)"},
        {"bind.letter_up = Up, W\n", "(UP or W / DOWN to choose, ENTER to play, ESC for the title)",
         "(ESC for the title)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        Bindings bindings;
        std::string lines = c.lines;
        // Each settings line must end in a newline: without one, end would be npos, end + 1 would
        // wrap to 0, and the loop would start over. For "bind.accept = F" the name is the 11
        // characters before " = " and the value starts at 14.
        for (size_t at = 0; at < lines.size();) {
            size_t end = lines.find('\n', at);
            std::string line = lines.substr(at, end - at);
            size_t eq = line.find(" = ");
            ASSERT_EQ("", bindings.Set(line.substr(0, eq), line.substr(eq + 3)));
            at = end + 1;
        }
        EXPECT_EQ(c.help, ListHelp(bindings, loaded.font, true));
        EXPECT_EQ(c.none, ListHelp(bindings, loaded.font, false));
    }
}
