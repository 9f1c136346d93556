// The best run's keeper: a run won whole is kept as its demo when it beats
// the run kept (faster, or of other levels, or with no run kept); a slower
// one, an assisted one, a lost one and any run over a damaged file leave the
// file byte for byte; and the run kept is raced level by level, its winning
// attempt the ghost of each.
#include "practice/best_run.h"

#include "core/files.h"
#include "pack_fixture.h"
#include "practice/race.h"

#include <sstream>

namespace {

using BestRun = PackFixture;

// The pack's level won by firing from the start, as a live run plays it,
// with the keeper listening; its time in logic steps.
long PlayWon(const std::string& list, BestRunKeeper& keeper, bool assisted, bool& won) {
    SteppedClock clock;
    ::Run run(list);
    run.assists.abyss_rescue = assisted;
    keeper.Begin(run);
    PlayListeners listeners;
    listeners.Add(keeper.Listener());
    Input input;
    key[KEY_SPACE] = 1;
    won = run.PlayLevels(nullptr, nullptr, clock.Source([&input] { return input.Sample(); }),
                         listeners);
    key[KEY_SPACE] = 0;
    return clock.ticks;
}

std::string DemoText(const Demo& demo) {
    std::ostringstream out;
    WriteDemo(demo, out);
    return out.str();
}

} // namespace

TEST_F(BestRun, AWonRunIsKeptOnlyWhenItBeatsTheRunKept) {
    WorkIn in(data.path);
    const std::string list = folder + "/" + LEVEL_LIST;
    const uint32_t levels = LevelSetChecksum(list);
    Demo won = RecordedWin();
    ASSERT_EQ("", won.error);
    Demo slower = won, faster = won, other_levels = won, unfinished = won;
    slower.run_ticks = 1000000;
    faster.run_ticks = 1;
    other_levels.levels = levels ^ 1;
    other_levels.run_ticks = 1;
    unfinished.finished = false;
    const std::string damaged = "infamy-demo 1\nlevels zz\n";
    struct {
        const char* what;
        const char* kept; // the file before the run ("": none)
        bool assisted;
        bool lost;        // the run is told it was not won
        bool stored;
        bool raceable;    // the file before the run can be raced
        const char* refused; // what a racing run is told of it, after the file's path
    } cases[] = {
        {"no run kept", "", false, false, true, false, ""},
        {"a slower run kept", "slower", false, false, true, true, ""},
        {"a faster run kept", "faster", false, false, false, true, ""},
        {"a run of other levels", "other", false, false, true, false,
         ": the best run kept was played on another level set"},
        {"a run kept with no time", "unfinished", false, false, true, true, ""},
        {"an assisted run, none kept", "", true, false, false, false, ""},
        {"an assisted run, a slower kept", "slower", true, false, false, true, ""},
        {"a lost run", "", false, true, false, false, ""},
        {"a damaged file", "damaged", false, false, false, false, ":2: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir state;
        const std::string path = state / BEST_RUN_FILE;
        const std::string kept = c.kept;
        std::string before = kept == "slower"       ? DemoText(slower)
                             : kept == "faster"     ? DemoText(faster)
                             : kept == "other"      ? DemoText(other_levels)
                             : kept == "unfinished" ? DemoText(unfinished)
                             : kept == "damaged"    ? damaged
                                                    : "";
        if (!before.empty()) {
            state.Write(BEST_RUN_FILE, before);
        }
        BestRunKeeper keeper(path, levels, true);
        EXPECT_EQ(c.raceable, keeper.Raceable());
        EXPECT_EQ(kept == "damaged", keeper.Refusal(false) != "") << "a run not racing is told";
        std::string why = keeper.Refusal(true);
        if (std::string(c.refused).empty()) {
            EXPECT_EQ("", why);
        } else {
            EXPECT_EQ(0u, why.find(path + c.refused)) << why;
        }
        bool run_won = false;
        long ticks = PlayWon(list, keeper, c.assisted, run_won);
        ASSERT_TRUE(run_won);
        EXPECT_EQ(c.stored, keeper.Finish(!c.lost, 120, "ABC", ticks));
        if (!c.stored) {
            EXPECT_EQ(before, FileText(path)) << "left byte for byte";
            continue;
        }
        Demo stored = Demo::Load(path);
        ASSERT_EQ("", stored.error);
        EXPECT_EQ(levels, stored.levels);
        EXPECT_TRUE(stored.finished);
        EXPECT_EQ(ticks, stored.run_ticks);
        EXPECT_EQ("ABC", stored.initials);
        ASSERT_EQ(won.attempts.size(), stored.attempts.size());
        EXPECT_EQ(won.attempts[0].runs, stored.attempts[0].runs) << "the run as it was played";
    }
}

// The run kept, raced: at each level of a run of two, the run's winning
// attempt there is the ghost, from its level's start, stepped as recorded.
TEST_F(BestRun, TheRunKeptIsRacedLevelByLevel) {
    WorkIn in(data.path);
    WriteList("map.bmp 2 90\nmap.bmp 2 90\n", 2);
    const std::string list = folder + "/" + LEVEL_LIST;
    const uint32_t levels = LevelSetChecksum(list);
    TempDir state;
    {
        BestRunKeeper keeper(state / BEST_RUN_FILE, levels, false);
        bool won = false;
        long ticks = PlayWon(list, keeper, false, won);
        ASSERT_TRUE(won);
        ASSERT_TRUE(keeper.Finish(true, 240, "", ticks));
    }
    BestRunKeeper keeper(state / BEST_RUN_FILE, levels, true);
    ASSERT_TRUE(keeper.Raceable());
    ASSERT_EQ(2u, keeper.kept.attempts.size());
    ::Run run(list);
    // Played through off the screen, the run kept says nothing on standard
    // output, where each of the player's own attempts is told.
    testing::internal::CaptureStdout();
    Progress raced = BestsOfDemo(keeper.kept, run, levels);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    for (int level = 0; level < 2; ++level) {
        SCOPED_TRACE(level);
        const DemoAttempt& won = keeper.kept.attempts[static_cast<std::size_t>(level)];
        const Best* best = raced.BestOn(level, levels);
        ASSERT_NE(nullptr, best);
        ASSERT_EQ(1u, best->demo.attempts.size());
        EXPECT_EQ(level, best->demo.attempts[0].level);
        EXPECT_EQ(won.start_clock, best->demo.attempts[0].start_clock);
        EXPECT_EQ(won.runs, best->demo.attempts[0].runs);
        run.level = level;
        GhostRace race;
        race.AttemptStarted(run, best);
        ASSERT_TRUE(race.ghost);
        EXPECT_EQ(won.StepCount(), race.ghost->attempt.StepCount());
        EXPECT_EQ(run.assets->levels.StartPos(level).mx, race.ghost->me.pos.mx);
    }
}
