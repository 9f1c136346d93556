// Splits: a time against the best's, the splits file read (damaged ones by
// line) and written, and a recorded run's splits, level by level, kept as
// the best when it is faster.
#include "stats/splits.h"

#include "harness/headless.h"
#include "playback/playback.h"
#include "support.h"

#include <fstream>
#include <sstream>

TEST(Splits, ADifferenceIsSecondsAndHundredthsAheadOrBehind) {
    struct {
        long ticks, best;
        const char* text;
    } cases[] = {
        {600, 660, "-1.00"}, {660, 600, "+1.00"}, {600, 600, "+0.00"}, {601, 600, "+0.01"},
        {599, 600, "-0.01"}, {45, 0, ""},         {0, 7260, "-121.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, DifferenceText(c.ticks, c.best)) << c.ticks << " against " << c.best;
    }
    Splits s;
    s.ticks = {100, 250, 50};
    EXPECT_EQ(400, s.Total());
    EXPECT_EQ(350, s.Through(1));
    EXPECT_EQ(0, s.Through(-1));
    EXPECT_EQ(400, s.Through(7));
}

TEST(Splits, TheFileReadsWhatItWritesAndRefusesDamageByLine) {
    Splits s;
    s.levels = 0x5d41402a;
    s.ticks = {612, 1540};
    EXPECT_EQ("infamy-splits 1\nlevels 5d41402a\nlevel 1 612\nlevel 2 1540\n", SplitsText(s));
    std::istringstream in(SplitsText(s));
    SplitsRead read = ReadSplits(in, "F");
    ASSERT_EQ("", read.error);
    EXPECT_EQ(s, read.splits);
    struct {
        const char* what;
        const char* text;
        const char* error;
    } cases[] = {
        {"another file", "infamy-stats 1\n",
         "F:1: not the game's splits file (the first line must be \"infamy-splits 1\")"},
        {"no level set", "infamy-splits 1\nlevel 1 5\n",
         "F:2: expected \"level N TICKS\" (from 1) after the levels line"},
        {"a short checksum", "infamy-splits 1\nlevels 5d41\n",
         "F:2: expected \"levels CHECKSUM\" (8 hex digits) once, first"},
        {"a level left out", "infamy-splits 1\nlevels 5d41402a\nlevel 1 5\nlevel 3 5\n",
         "F:4: level 3 where level 2 comes next"},
        {"no time", "infamy-splits 1\nlevels 5d41402a\nlevel 1 0\n",
         "F:3: expected \"level N TICKS\" (from 1) after the levels line"},
        {"another line", "infamy-splits 1\nlevels 5d41402a\ntotal 5\n",
         "F:3: expected \"levels CHECKSUM\" or \"level N TICKS\", not 'total'"},
    };
    for (const auto& c : cases) {
        std::istringstream bad(c.text);
        SplitsRead r = ReadSplits(bad, "F");
        EXPECT_EQ(c.error, r.error) << c.what;
        EXPECT_TRUE(r.splits.ticks.empty()) << c.what;
    }
}

class SplitsOfPlay : public ShippedDataTest {
  protected:
    TempDir state;
};

// The whole game as a recorded run plays it: each level's time is the steps
// of all its attempts, and the run, faster than no best, becomes the best;
// the same run again is no faster and leaves it; a slower best gives way.
TEST_F(SplitsOfPlay, ARecordedRunsSplitsAreItsLevelsTimes) {
    WorkIn in(dir.path);
    MutedTrace quiet;
    Demo demo = Demo::Load(std::string(SOURCE_DIR) + "/tests/whole_game.demo");
    ASSERT_EQ("", demo.error);
    std::string path = state / "splits";
    std::vector<long> expected;
    for (const DemoAttempt& a : demo.attempts) {
        expected.resize(static_cast<std::size_t>(a.level) + 1);
        expected[static_cast<std::size_t>(a.level)] += static_cast<long>(a.StepCount());
    }
    auto play = [&](SplitsKeeper& keeper) {
        ::Run run;
        DemoPlayer player(demo);
        player.SetUp(run);
        PlayListeners listeners;
        listeners.Add(keeper.Listener());
        EXPECT_TRUE(run.PlayLevels(nullptr, nullptr, DemoSource(player), listeners));
    };
    {
        SplitsKeeper keeper(path, demo.levels);
        EXPECT_TRUE(keeper.best.ticks.empty());
        play(keeper);
        EXPECT_EQ(expected, keeper.mine.ticks);
        EXPECT_EQ("Level 3 " + RunTimeText(expected[2]), keeper.LevelLine(2));
    }
    SplitsRead stored = LoadSplits(path);
    ASSERT_EQ("", stored.error);
    EXPECT_EQ(expected, stored.splits.ticks);
    EXPECT_EQ(demo.levels, stored.splits.levels);
    {
        SplitsKeeper keeper(path, demo.levels);
        play(keeper);
        EXPECT_EQ("Level 3 " + RunTimeText(expected[2]) + "  +0.00", keeper.LevelLine(2));
        EXPECT_TRUE(keeper.Ahead(2));
        EXPECT_EQ(RunTimeText(keeper.mine.Total()) + "  +0.00", keeper.TotalText());
    }
    Splits slower = stored.splits;
    slower.ticks[2] += 120;
    state.Write("splits", SplitsText(slower));
    {
        SplitsKeeper keeper(path, demo.levels);
        play(keeper);
        EXPECT_EQ("Level 3 " + RunTimeText(expected[2]) + "  -2.00", keeper.LevelLine(2));
        EXPECT_EQ(RunTimeText(keeper.mine.Total()) + "  -2.00", keeper.TotalText());
        // The head-up display's difference so far at a level, against the
        // best's time there: ahead up to it, behind past it.
        keeper.level_ticks = slower.ticks[2] - 30;
        EXPECT_EQ("-0.50", keeper.LiveText(2));
        EXPECT_TRUE(keeper.LiveAhead(2));
        keeper.level_ticks = slower.ticks[2] + 60;
        EXPECT_EQ("+1.00", keeper.LiveText(2));
        EXPECT_FALSE(keeper.LiveAhead(2));
        EXPECT_EQ("", keeper.LiveText(static_cast<int>(slower.ticks.size())));
    }
    EXPECT_EQ(expected, LoadSplits(path).splits.ticks);
    // A faster run another copy of the game kept while this one played is
    // not undone by this slower one.
    state.Write("splits", SplitsText(slower));
    {
        SplitsKeeper keeper(path, demo.levels);
        Splits faster = stored.splits;
        faster.ticks[2] -= 60;
        state.Write("splits", SplitsText(faster));
        play(keeper);
        EXPECT_EQ(faster.ticks, LoadSplits(path).splits.ticks);
    }
    // Splits of other levels are no best here; a damaged file is left as it is.
    Splits other = stored.splits;
    other.levels ^= 1;
    other.ticks = {1};
    state.Write("splits", SplitsText(other));
    {
        SplitsKeeper keeper(path, demo.levels);
        EXPECT_TRUE(keeper.best.ticks.empty());
    }
    std::string damaged = state.Write("splits", "infamy-splits 1\nlevel 1 5\n");
    {
        SplitsKeeper keeper(path, demo.levels);
        EXPECT_EQ(damaged + ":2: expected \"level N TICKS\" (from 1) after the levels line",
                  keeper.refused);
        play(keeper);
    }
    EXPECT_NE("", LoadSplits(path).error);
}
