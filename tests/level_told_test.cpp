// What the pictures between attempts tell of a level: its name from the names
// file, the kills, how far short a fall came, the seconds a win carries.
#include "game/play.h"
#include "levels/names.h"
#include "screens/splash.h"
#include "support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LevelNames, ReadsANameForEachNumberedLineAndSaysTheLineOfAFault) {
    struct {
        const char* text;
        int levels;
        int error_line; // -1: it reads
        const char* what_has;
        std::vector<std::string> names;
    } cases[] = {
        {"1 Open field\n2 Broken ground\n", 2, -1, "", {"Open field", "Broken ground"}},
        {"# a comment\n\n2   Far  away  \r\n", 3, -1, "", {"", "Far  away", ""}},
        {"", 2, -1, "", {"", ""}},
        {"1 One\n4 Four\n", 3, 2, "no level number from 1 to 3", {}},
        {"0 Zero\n", 3, 1, "no level number", {}},
        {"one Name\n", 3, 1, "'one' is no level number", {}},
        {"1\n", 3, 1, "has no name", {}},
        {"1 One\n1 Again\n", 3, 2, "named a second time", {}},
        {"1 \x1b[2JCleared\n", 3, 1, "a character the font has not", {}},
        {"1 A name far too long to stand on a single line of a picture\n", 3, 1,
         "longer than 40 characters", {}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string file = dir.Write("names", c.text);
        LevelNames names;
        std::string error = names.Read(file, c.levels);
        if (c.error_line < 0) {
            EXPECT_EQ("", error);
            EXPECT_EQ(c.names, names.names);
        } else {
            EXPECT_EQ(c.error_line, names.error_line);
            EXPECT_NE(std::string::npos, names.error_what.find(c.what_has)) << names.error_what;
            EXPECT_EQ(file + ":" + std::to_string(c.error_line) + ": " + names.error_what, error);
            EXPECT_TRUE(names.names.empty());
        }
    }
}

TEST(LevelNames, AFolderOrAMissingFileIsRefusedWholeAndATitleFallsBackToTheNumber) {
    TempDir dir;
    LevelNames names;
    EXPECT_NE("", names.Read(dir.path, 3));
    EXPECT_EQ(0, names.error_line);
    EXPECT_NE("", names.Read(dir / "none", 3));
    EXPECT_EQ("Level 2", LevelTitle(names, 1));
    names.Read(dir.Write("names", "2 Steps\n"), 3);
    EXPECT_EQ("Level 2: Steps", LevelTitle(names, 1));
    EXPECT_EQ("Level 3", LevelTitle(names, 2));
    EXPECT_EQ("Level 9", LevelTitle(names, 8));
}

TEST(EndingLines, TellTheLevelTheKillsTheShortfallAndTheSecondsCarried) {
    struct {
        Ending ending;
        int kills, needed, short_cells, bonus;
        bool last;
        std::vector<PictureLine> lines;
    } cases[] = {
        {TIME_UP, 3, 7, 0, 0, false, {{"Level 3: Steps", LOST_TITLE_Y}, {"Kills 3 of 7", LOST_TOLD_Y}}},
        // The shortfall of a fall only; a time-up never tells one.
        {TIME_UP, 3, 7, 2, 0, false, {{"Level 3: Steps", LOST_TITLE_Y}, {"Kills 3 of 7", LOST_TOLD_Y}}},
        {ABYSS, 0, 9, 2, 0, false,
         {{"Level 3: Steps", LOST_TITLE_Y}, {"Kills 0 of 9. The jump came 2 cells short", LOST_TOLD_Y}}},
        {ABYSS, 1, 9, 1, 0, false,
         {{"Level 3: Steps", LOST_TITLE_Y}, {"Kills 1 of 9. The jump came 1 cell short", LOST_TOLD_Y}}},
        {ABYSS, 1, 9, 0, 0, false, {{"Level 3: Steps", LOST_TITLE_Y}, {"Kills 1 of 9", LOST_TOLD_Y}}},
        {WIN, 7, 7, 0, 12, false, {{"12 seconds carried into the score", WON_SECONDS_Y}}},
        {WIN, 7, 7, 0, 1, false, {{"1 second carried into the score", WON_SECONDS_Y}}},
        // No count, no seconds: a skip or a win as the time ran out; no win picture after the last.
        {WIN, 7, 7, 0, 0, false, {}},
        {WIN, 7, 7, 0, 12, true, {}},
        {NOT_YET, 0, 7, 0, 0, false, {}},
    };
    for (const auto& c : cases) {
        Settled settled;
        settled.ending = c.ending;
        settled.kills = c.kills;
        settled.kills_needed = c.needed;
        settled.short_cells = c.short_cells;
        settled.bonus = c.bonus;
        settled.last = c.last;
        EXPECT_EQ(c.lines, EndingLines(settled, "Level 3: Steps"));
    }
}

namespace {

// A floor of ten cells, a pit, and floors beyond it at the same row and higher.
const std::vector<std::string> PIT = {
    "........................................", "........................................",
    "........................................", "........................................",
    "........................................", "........................................",
    "..............................######....", "........................................",
    "........................................", "..S.....................................",
    "##########..........##########..........", "........................................",
};

class FallFixture : public ::testing::Test {
  protected:
    TempDir dir;
    FakeScreen screen;

    void SetUp() override {
        SaveSolid(dir / "player.bmp", 10, 20, '#');
        for (const char* anim : {"child.anim", "troll.anim", "old.anim", "player_slow.anim",
                                 "Player_fast.anim", "Player_crouch.anim", "Player_shoot.anim"}) {
            dir.Write(anim, "1 player.bmp 1\n");
        }
        for (const char* tile : {"left.bmp", "middle.bmp", "right.bmp"}) {
            SaveSolid(dir / tile, 32, 32, '#');
        }
        SaveGrid(dir / "pit.bmp", PIT);
        dir.Write("levels", "left.bmp middle.bmp right.bmp 1\npit.bmp 1 90\n");
    }
};

} // namespace

TEST_F(FallFixture, AFallIsShortByTheWholeCellsFromTheFeetsFrontToTheNextFloor) {
    WorkIn in(dir.path);
    ::Run run;
    run.StartAttempt();
    const float row_top = 10 * 32;
    struct {
        float drop_x;
        float takeoff_y;
        int cells;
    } cases[] = {
        // The feet's front edge is 50 pixels ahead of them; the far floor starts at x = 640.
        {640 - 50 - 64, row_top + 1, 2},
        {640 - 50 - 65, row_top + 1, 3},
        {640 - 50 - 1, row_top + 1, 1},
        {640 - 50 - 7 * 32, row_top + 1, 7},
        // Past the far floor's end, the next floor ahead is the high one at
        // column 30, within reach from row 10 but not from row 15.
        {915, row_top + 1, 1},
        {915, row_top + 5 * 32 + 1, 0},
        // Nothing ahead within reach: no shortfall told.
        {1100, row_top + 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drop_x);
        run.drop_x = c.drop_x;
        run.takeoff_y = c.takeoff_y;
        EXPECT_EQ(c.cells, run.CellsShort());
    }
}

TEST_F(FallFixture, WalkingOffTheFloorIntoThePitIsSettledWithItsShortfallAndKills) {
    WorkIn in(dir.path);
    ::Run run;
    SteppedClock clock;
    run.StartAttempt();
    run.me.vel = Vec2f(4, 0);
    int ticks = 0;
    while (run.EndTest() == NOT_YET && ticks < 2000) {
        run.held = Actions();
        run.LogicStep();
        clock.AfterStep();
        ++ticks;
    }
    ASSERT_EQ(ABYSS, run.EndTest());
    Settled settled = run.Settle(ABYSS);
    EXPECT_EQ(0, settled.kills);
    EXPECT_EQ(1, settled.kills_needed);
    // It left the floor's edge (x = 320) with the feet's front 50 pixels past
    // it, the far floor at 640: between 7 and 9 cells short.
    EXPECT_GE(settled.short_cells, 7);
    EXPECT_LE(settled.short_cells, 9);
}
