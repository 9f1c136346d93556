// The statistics file: what it reads, what it refuses (by file and line, and
// never written over), what it writes back, how two copies' counts add up;
// and what play adds to it, over a recorded run of the whole game.
#include "stats/keeper.h"
#include "stats/page.h"
#include "stats/statistics.h"

#include "harness/headless.h"
#include "playback/playback.h"
#include "support.h"

#include <fstream>
#include <sstream>

namespace {

// Lines, order and spacing stand as StatisticsText writes them, since the text is compared whole.
// A level nobody attempted, here level 2, has no line, and "-" stands where no best time is held.
const char* const WHOLE_FILE = "infamy-statistics 1\n"
                               "runs 12 won 1\n"
                               "played 183000\n"
                               "shots 900 hits 310\n"
                               "kills troll 120 child 100 old_man 90\n"
                               "best-run 21000\n"
                               "streak 5\n"
                               "level 1 attempts 14 won 3 time_up 8 abyss 2 best 1100\n"
                               "level 3 attempts 2 won 0 time_up 0 abyss 1 best -\n"
                               "level 4 attempts 1 won 1 time_up 0 abyss 0 best -\n"
                               "practice-played 9000\n"
                               "practice 1 attempts 6 won 2 time_up 4 abyss 0 best 1020\n";

// Must say the same as WHOLE_FILE, field for field. Level numbers in the file start at 1 and the
// keys here at 0, so "level 3" is levels[2]. A row is attempts, won, time_up, abyss, best, with
// best 0 for the file's "-". The adding and page tests start from these values too, so a change
// here moves their expected numbers.
Statistics WholeStatistics() {
    Statistics s;
    s.runs_started = 12;
    s.runs_won = 1;
    s.ticks_played = 183000;
    s.shots = 900;
    s.hits = 310;
    s.kills = {120, 100, 90};
    s.best_run_ticks = 21000;
    s.longest_streak = 5;
    s.levels[0] = {14, 3, 8, 2, 1100};
    s.levels[2] = {2, 0, 0, 1, 0};
    // Skipped with Tab: won, in no time worth a best.
    s.levels[3] = {1, 1, 0, 0, 0};
    s.practice_ticks = 9000;
    s.practice[0] = {6, 2, 4, 0, 1020};
    return s;
}

// Reads from memory under the name "F", which is why the expected errors begin "F:" and then the
// line number.
StatisticsRead Read(const std::string& text) {
    std::istringstream in(text);
    return ReadStatistics(in, "F");
}

} // namespace

TEST(StatisticsFile, ReadsWhatItWritesAndTheFileAsWritten) {
    StatisticsRead read = Read(WHOLE_FILE);
    ASSERT_EQ("", read.error);
    EXPECT_EQ(WholeStatistics(), read.statistics);
    EXPECT_EQ(WHOLE_FILE, StatisticsText(WholeStatistics()));
    // The full round trip: what is written must read back to equal counts, or a store would alter
    // what an earlier one kept.
    EXPECT_EQ(WholeStatistics(), Read(StatisticsText(WholeStatistics())).statistics);
    // Nothing counted writes back as nothing.
    EXPECT_TRUE(Read(StatisticsText(Statistics())).statistics.Empty());
}

TEST(StatisticsFile, TakesCommentsBlankLinesAnyOrderAndLinesLeftOut) {
    // A comment and blank lines stand before the header, two lines end in a carriage return as
    // well as a newline, and streak comes ahead of runs. What is left out stays at zero in the
    // value expected below.
    StatisticsRead read = Read("\n# mine\ninfamy-statistics 1\r\n\nstreak 2 # so far\r\n"
                               "level 2 attempts 1 won 1 time_up 0 abyss 0 best 7\nruns 1 won 0\n");
    ASSERT_EQ("", read.error);
    Statistics s;
    s.longest_streak = 2;
    s.runs_started = 1;
    s.levels[1] = {1, 1, 0, 0, 7};
    EXPECT_EQ(s, read.statistics);
    // Empty text is no error, although text that has a first line must have the right one.
    EXPECT_EQ("", Read("").error);
}

TEST(StatisticsFile, RefusesADamagedFileByLine) {
    struct {
        const char* what;
        std::string text;
        std::string error;
    } cases[] = {
        {"another file", "infamy-progress 1\n",
         "F:1: not the game's statistics file (the first line must be \"infamy-statistics 1\")"},
        {"a later version", "infamy-statistics 2\n",
         "F:1: not the game's statistics file (the first line must be \"infamy-statistics 1\")"},
        {"an unknown line", "infamy-statistics 1\nruns 1 won 0\ndeaths 4\n",
         "F:3: no line of the statistics starts with 'deaths' (they are runs, played, shots, "
         "kills, best-run, streak, level, practice-played, practice)"},
        {"a line twice", "infamy-statistics 1\nplayed 4\n\nplayed 5\n",
         "F:4: a second 'played' line (the first is line 2)"},
        {"a level twice",
         "infamy-statistics 1\nlevel 1 attempts 1 won 0 time_up 0 abyss 0 best -\n"
         "level 1 attempts 1 won 0 time_up 0 abyss 0 best -\n",
         "F:3: a second 'level 1' line (the first is line 2)"},
        {"a negative count", "infamy-statistics 1\nplayed -4\n",
         "F:2: expected \"played N\", a whole number from 0"},
        {"a count past the most", "infamy-statistics 1\nstreak 1000000000000\n",
         "F:2: expected \"streak N\", a whole number from 0"},
        {"a word for a number", "infamy-statistics 1\nruns many won 0\n",
         "F:2: expected \"runs N won N\""},
        {"more runs won than begun", "infamy-statistics 1\nruns 1 won 2\n",
         "F:2: more runs won (2) than started (1)"},
        {"more hits than shots", "infamy-statistics 1\nshots 3 hits 4\n",
         "F:2: more hits (4) than shots (3)"},
        {"kills out of order", "infamy-statistics 1\nkills child 1 troll 1 old_man 1\n",
         "F:2: expected \"kills troll N child N old_man N\""},
        {"a best run of no time", "infamy-statistics 1\nbest-run 0\n",
         "F:2: expected \"best-run TICKS\" (from 1) or \"best-run -\""},
        {"level 0", "infamy-statistics 1\nlevel 0 attempts 1 won 0 time_up 0 abyss 0 best -\n",
         "F:2: expected \"level LEVEL attempts N won N time_up N abyss N best TICKS|-\""},
        {"a short practice line", "infamy-statistics 1\npractice 1 attempts 1\n",
         "F:2: expected \"practice LEVEL attempts N won N time_up N abyss N best TICKS|-\""},
        {"more endings than attempts",
         "infamy-statistics 1\nlevel 2 attempts 3 won 1 time_up 2 abyss 1 best 9\n",
         "F:2: more attempts ended (4) than were begun (3)"},
        {"a best with no win",
         "infamy-statistics 1\nlevel 2 attempts 3 won 0 time_up 2 abyss 1 best 9\n",
         "F:2: a best time with no win"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StatisticsRead read = Read(c.text);
        EXPECT_EQ(c.error, read.error);
        // A refused file gives no partial counts: "an unknown line" has a good runs line before
        // the bad one, and still nothing of it may come through.
        EXPECT_TRUE(read.statistics.Empty());
    }
}

// Counts are summed, best times take the lower and the streak takes the longer. For the first
// level, attempts are 14 + 2 = 16 and the best is the lower of 1100 and 1200; in practice 1000
// beats 1020.
TEST(StatisticsFile, AddsTwoCopiesCountsAndKeepsTheBetterBests) {
    Statistics mine;
    mine.runs_started = 1;
    mine.ticks_played = 500;
    mine.kills = {1, 0, 2};
    mine.best_run_ticks = 20000;
    mine.longest_streak = 3;
    mine.levels[0] = {2, 1, 1, 0, 1200};
    mine.levels[7] = {1, 1, 0, 0, 900};
    mine.practice[0] = {1, 1, 0, 0, 1000};
    Statistics sum = AddStatistics(WholeStatistics(), mine);
    // Fields not set below must come through unchanged, among them the streak, where 5 outlasts 3.
    // The row at key 7 is only in `mine` and is taken over as it is.
    Statistics expected = WholeStatistics();
    expected.runs_started = 13;
    expected.ticks_played = 183500;
    expected.kills = {121, 100, 92};
    expected.best_run_ticks = 20000;
    expected.levels[0] = {16, 4, 9, 2, 1100};
    expected.levels[7] = {1, 1, 0, 0, 900};
    expected.practice[0] = {7, 3, 4, 0, 1000};
    EXPECT_EQ(expected, sum);
    // A count at the most stays there, and still reads back.
    Statistics most;
    most.ticks_played = MOST_COUNTED;
    EXPECT_EQ(MOST_COUNTED, AddStatistics(most, mine).ticks_played);
    // The reader refuses a count past the most, so a sum that overran it would make a file the
    // game could no longer load.
    EXPECT_EQ("", Read(StatisticsText(AddStatistics(most, most))).error);
}

TEST(StatisticsFile, StoresOverWhatAnotherCopyKeptAndNeverOverADamagedFile) {
    TempDir dir;
    std::string path = dir / "statistics";
    Statistics mine;
    mine.runs_started = 1;
    std::string error;
    ASSERT_TRUE(StoreStatistics(path, mine, error)) << error;
    // The second store must add to the first and not replace it, which gives the 2 runs expected
    // below.
    ASSERT_TRUE(StoreStatistics(path, mine, error)) << error;
    EXPECT_EQ(2, LoadStatistics(path).statistics.runs_started);

    const std::string damaged = "infamy-statistics 1\nruns 2 won 0\nruns 3 won 0\n";
    dir.Write("statistics", damaged);
    EXPECT_FALSE(StoreStatistics(path, mine, error));
    EXPECT_EQ(path + ":3: a second 'runs' line (the first is line 2)", error);
    // Read as plain text, because loading a damaged file gives only its error and could not show
    // that the bytes are the same.
    std::ifstream in(path);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(damaged, kept.str());
    // A file that does not exist loads without error, as a first start needs.
    EXPECT_EQ("", LoadStatistics(dir / "none").error);
}

// The statistics go to a folder of their own, apart from `dir`, where the test works.
class StatisticsOfPlay : public ShippedDataTest {
  protected:
    TempDir state;
};

// The whole game as a recorded run plays it: every attempt counted at its
// level with how it ended, every step's time, the wins' times as the demo's
// steps count them, and the streaks of levels won at the first attempt.
TEST_F(StatisticsOfPlay, ARecordedRunCountsAsItWasPlayed) {
    WorkIn in(dir.path);
    MutedTrace quiet;
    Demo demo = Demo::Load(std::string(SOURCE_DIR) + "/tests/whole_game.demo");
    ASSERT_EQ("", demo.error);
    std::string path = state / "statistics";
    {
        // False is for a run that counts as a real one; the practice part further down passes
        // true.
        StatisticsKeeper keeper(path, false);
        EXPECT_EQ("", keeper.refused);
        ::Run run;
        DemoPlayer player(demo);
        player.SetUp(run);
        PlayListeners listeners;
        listeners.Add(keeper.Listener());
        bool won = run.PlayLevels(nullptr, nullptr, DemoSource(player), listeners);
        ASSERT_TRUE(won);
        // The expected counts below come from the demo's attempts, so they hold only if the
        // playback went as recorded.
        EXPECT_EQ(DemoPlayed::AS_RECORDED, player.Outcome(run, won)) << player.mismatch;
        // Everything was stored as each attempt ended.
        EXPECT_TRUE(keeper.unsaved.Empty());
    }
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // Shows the stored file's text with any failure from here on.
    SCOPED_TRACE(text.str());
    StatisticsRead read = LoadStatistics(path);
    ASSERT_EQ("", read.error);
    const Statistics& s = read.statistics;

    // Worked out from the demo alone, without the keeper, so the two counts check each other.
    Statistics expected;
    expected.runs_started = 1;
    expected.runs_won = 1;
    long streak = 0;
    int previous_level = -1;
    for (const DemoAttempt& a : demo.attempts) {
        long ticks = static_cast<long>(a.StepCount());
        expected.ticks_played += ticks;
        // Indexing makes the row at a level's first attempt, so a level never attempted has none,
        // and the comparison of the whole map depends on that.
        LevelTally& row = expected.levels[a.level];
        ++row.attempts;
        bool won = a.end == DemoEnd::WON;
        row.won += won;
        row.time_up += a.end == DemoEnd::TIME_UP;
        row.abyss += a.end == DemoEnd::ABYSS;
        if (won) {
            // Best 0 means no win yet, so the first win is taken as it is; the minimum with 0
            // would stay 0 for good.
            row.best_ticks = row.best_ticks == 0 ? ticks : std::min(row.best_ticks, ticks);
        }
        // A win counts only if the attempt before was at another level. Winning one level, losing
        // the next, winning it on the retry and then winning a third gives 1, 0, 0, 1. The
        // starting -1 matches no level, so the very first attempt can count.
        streak = won && a.level != previous_level ? streak + 1 : 0;
        expected.longest_streak = std::max(expected.longest_streak, streak);
        previous_level = a.level;
    }
    // The demo is one won run, so its time is the time of all its attempts, lost ones included.
    expected.best_run_ticks = expected.ticks_played;
    EXPECT_EQ(expected.levels, s.levels);
    EXPECT_EQ(expected.ticks_played, s.ticks_played);
    EXPECT_EQ(expected.best_run_ticks, s.best_run_ticks);
    EXPECT_EQ(expected.longest_streak, s.longest_streak);
    EXPECT_EQ(1, s.runs_started);
    EXPECT_EQ(1, s.runs_won);
    EXPECT_TRUE(s.practice.empty());
    // Each hit kills one target; every won attempt made its level's count.
    ::Run fresh;
    const Levels& levels = fresh.assets->levels;
    long required = 0;
    for (const auto& entry : expected.levels) {
        // A lower bound only: kills made in lost attempts are in the hits as well but not in this
        // sum.
        required += entry.second.won * levels.KillsRequired(entry.first);
    }
    EXPECT_EQ(s.hits, s.kills[KILLED_TROLL] + s.kills[KILLED_CHILD] + s.kills[KILLED_OLD_MAN]);
    EXPECT_GE(s.hits, required);
    EXPECT_GE(s.shots, s.hits);

    // The same run again as practice counts in practice's rows alone; a
    // damaged file is refused and kept as it was.
    {
        // Opens the file the run above has just filled, so any leak of practice into the run's
        // counts would show as a doubled number.
        StatisticsKeeper keeper(path, true);
        ::Run run;
        DemoPlayer player(demo);
        player.SetUp(run);
        PlayListeners listeners;
        listeners.Add(keeper.Listener());
        run.PlayLevels(nullptr, nullptr, DemoSource(player), listeners);
    }
    StatisticsRead again = LoadStatistics(path);
    ASSERT_EQ("", again.error);
    EXPECT_EQ(s.levels, again.statistics.levels);
    EXPECT_EQ(s.shots, again.statistics.shots);
    EXPECT_EQ(1, again.statistics.runs_started);
    // The same attempts were played, so the practice rows must equal the rows worked out for the
    // run.
    EXPECT_EQ(expected.levels, again.statistics.practice);
    EXPECT_EQ(expected.ticks_played, again.statistics.practice_ticks);

    // Replaces the good file at the same path. The refusal is known as soon as the keeper is made,
    // and a whole run is still played to show that play goes on without storing over it.
    std::string damaged = state.Write("statistics", "infamy-statistics 1\nshots 1 hits 2\n");
    {
        StatisticsKeeper keeper(damaged, false);
        EXPECT_EQ(damaged + ":2: more hits (2) than shots (1)", keeper.refused);
        ::Run run;
        DemoPlayer player(demo);
        player.SetUp(run);
        PlayListeners listeners;
        listeners.Add(keeper.Listener());
        run.PlayLevels(nullptr, nullptr, DemoSource(player), listeners);
    }
    EXPECT_EQ(damaged + ":2: more hits (2) than shots (1)", LoadStatistics(damaged).error);
}

// The page and --stats say the same: the counts in words, the times as the
// run timer shows them, a row for every level a run or practice counted.
TEST(StatisticsPage, SaysTheCountsAndARowForEveryLevelPlayed) {
    // Times are in ticks, 60 to the second: 183000 are 3050 seconds, shown as 50:50.00, and 1100
    // are 0:18.33. The hit rate, 310 of 900, is cut to 34%.
    StatisticsPage page = PageOf(WholeStatistics());
    std::vector<std::string> summary = {
        "Runs started 12, won 1",
        "Time played 50:50.00, practice 2:30.00",
        "Shots fired 900, hits 310 (34%)",
        "Kills: 120 trolls, 100 children, 90 old men",
        "Best time for the whole game 5:50.00",
        "Longest streak of levels won first time 5",
    };
    EXPECT_EQ(summary, page.summary);
    EXPECT_EQ("Level  Attempts  Won  Time up  Abyss     Best  Practice     Best", page.heading);
    // Level 2 was played in neither way and gets no row. A level without practice shows 0 and "-"
    // there, and the spaces matter, since they line the numbers up under the heading.
    std::vector<std::string> rows = {
        "    1        14    3        8      2  0:18.33         6  0:17.00",
        "    3         2    0        0      1        -         0        -",
        "    4         1    1        0      0        -         0        -",
    };
    EXPECT_EQ(rows, page.rows);
    std::string text = PageText(page);
    // The blank line between the summary and the table is part of the text.
    EXPECT_NE(std::string::npos, text.find("Longest streak of levels won first time 5\n\nLevel"));
    Statistics one;
    one.kills = {1, 1, 1};
    EXPECT_EQ("Kills: 1 troll, 1 child, 1 old man", PageOf(one).summary[3]);
    // With no shots there is nothing to divide by, so the percentage is left out.
    EXPECT_EQ("Shots fired 0, hits 0", PageOf(one).summary[2]);
}
