// What play adds to the progress file: the levels a run reaches (practice
// reaches none), and a won attempt that beats its level's best, with a demo
// that plays the attempt again; losses, skips and lesser wins add nothing.
#include "practice/keeper.h"

#include "ghost/ghost.h"
#include "proving/replayer.h"
#include "support.h"

#include <fstream>
#include <sstream>

namespace {

class KeeperOnShippedLevels : public ShippedDataTest {
  protected:
    TempDir state;
};

// One attempt of the replayer's level from its start, as the game plays it
// with the keeper listening; the run is left as the attempt settled it.
bool PlayKept(Replayer& replayer, ProgressKeeper& keeper, const Moves& moves, bool reaching,
              bool skip = false, bool assisted = false) {
    int level = replayer.run->level;
    replayer.Restart();
    replayer.run->level = level;
    replayer.run->leveltoggle = skip;
    keeper.AttemptStarted(*replayer.run, reaching);
    // Tab held from the start: the first pass skips the level.
    replayer.keys[KEY_TAB] = skip;
    Outcome o = replayer.Play(moves, [&](Replayer& r) { keeper.StepDone(*r.run); });
    replayer.keys[KEY_TAB] = 0;
    keeper.PassEnded(anim_time);
    bool skipped = replayer.run->level_skipped;
    EXPECT_EQ(skip, skipped);
    Settled settled = replayer.run->Settle(o.ending == NOT_YET ? TIME_UP : o.ending);
    replayer.run->level = level;
    return keeper.AttemptEnded(settled, skipped, assisted);
}

} // namespace

TEST_F(KeeperOnShippedLevels, KeepsTheLevelsReachedAndTheBetterBests) {
    WorkIn in(dir.path);
    const uint32_t LEVELS = LevelSetChecksum(LEVEL_LIST);
    std::string path = state / "deeper/progress";
    Moves script = Moves::Load(std::string(SOURCE_DIR) + "/assets/levels/level01.moves");
    ASSERT_EQ("", script.error);
    // The same keys a second late, and running and firing on until the
    // last kill: a win with fewer seconds left.
    Moves late = script;
    late.holds.insert(late.holds.begin(), Hold{60, "-"});
    late.Add(600, "RF");
    // Only the start: the time runs out.
    Moves lost;
    lost.Add(60 * 60, "-");

    Replayer replayer(0);
    ProgressKeeper keeper(path, LEVELS, replayer.run->assets->levels);
    EXPECT_EQ("", keeper.refused);
    struct {
        const char* what;
        const Moves& moves;
        bool reaching;
        bool skip;
        bool assisted;
        bool new_best;
    } attempts[] = {
        {"a loss at the first level stores nothing", lost, true, false, false, false},
        {"a late win is the first best", late, false, false, false, true},
        {"a skipped win is no best", script, false, true, false, false},
        {"an assisted win is no best", script, false, false, true, false},
        {"a sooner win is a better best", script, false, false, false, true},
        {"as good is no better", script, true, false, false, false},
        {"a late win is worse", late, false, false, false, false},
    };
    int best_seconds = -1;
    for (const auto& a : attempts) {
        SCOPED_TRACE(a.what);
        bool new_best = PlayKept(replayer, keeper, a.moves, a.reaching, a.skip, a.assisted);
        EXPECT_EQ(a.new_best, new_best);
        ProgressRead stored = LoadProgress(path);
        ASSERT_EQ("", stored.error);
        EXPECT_EQ(best_seconds < 0 && !new_best ? 0 : 1, stored.progress.reached);
        const Best* best = stored.progress.BestOn(0, LEVELS);
        if (!a.new_best && best_seconds < 0) {
            EXPECT_EQ(nullptr, best);
            continue;
        }
        ASSERT_NE(nullptr, best);
        if (a.new_best) {
            EXPECT_GT(best->seconds, best_seconds);
            best_seconds = best->seconds;
            ASSERT_EQ(1u, best->demo.attempts.size());
            EXPECT_EQ(DemoEnd::WON, best->demo.attempts[0].end);
            EXPECT_EQ(replayer.Result().ticks, static_cast<int>(best->demo.attempts[0].StepCount()));
        }
        EXPECT_EQ(best_seconds, best->seconds);
    }
    EXPECT_LT(0, best_seconds);

    // The best as the file keeps it plays its attempt again: its ghost
    // stands where the player of a replay stands, tick for tick.
    ProgressRead stored = LoadProgress(path);
    const Best* best = stored.progress.BestOn(0, LEVELS);
    ASSERT_NE(nullptr, best);
    replayer.Restart();
    Levels& levels = replayer.run->assets->levels;
    Ghost ghost(replayer.run->me, best->demo.attempts[0], best->start, levels.StartPos(0));
    int apart = 0;
    replayer.Play(script, [&](Replayer& r) {
        ghost.Step(levels);
        apart += ghost.me.pos.mx != r.run->me.pos.mx || ghost.me.pos.my != r.run->me.pos.my;
    });
    EXPECT_EQ(0, apart);
    EXPECT_TRUE(ghost.Over());

    // Level 2 in practice (not reaching) counts no level; in a run it does.
    replayer.run->level = 1;
    PlayKept(replayer, keeper, lost, false);
    EXPECT_EQ(1, LoadProgress(path).progress.reached);
    PlayKept(replayer, keeper, lost, true);
    EXPECT_EQ(2, LoadProgress(path).progress.reached);
}

TEST_F(KeeperOnShippedLevels, ADamagedFileIsLeftForThePlayerToMend) {
    WorkIn in(dir.path);
    const uint32_t LEVELS = LevelSetChecksum(LEVEL_LIST);
    const std::string DAMAGED = "infamy-progress 1\nreached one\n";
    std::string path = state.Write("progress", DAMAGED);
    Moves script = Moves::Load(std::string(SOURCE_DIR) + "/assets/levels/level01.moves");
    Replayer replayer(0);
    testing::internal::CaptureStderr();
    ProgressKeeper keeper(path, LEVELS, replayer.run->assets->levels);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(path + ":2: expected \"reached N\" once, before the bests", keeper.refused);
    EXPECT_NE(std::string::npos, said.find(keeper.refused)) << said;
    // This run's progress counts in play, but the file stays as it was.
    EXPECT_TRUE(PlayKept(replayer, keeper, script, true));
    EXPECT_EQ(1, keeper.progress.reached);
    EXPECT_NE(nullptr, keeper.progress.BestOn(0, LEVELS));
    EXPECT_EQ(DAMAGED, FileText(path));
}

// A best that no play of the shipped first level can have made (it has 20
// seconds): it would stand for good, never beaten. The file is refused as a
// damaged one is, naming the line, and left for the player.
TEST_F(KeeperOnShippedLevels, ABestBeyondItsLevelsTimeIsRefused) {
    WorkIn in(dir.path);
    const uint32_t LEVELS = LevelSetChecksum(LEVEL_LIST);
    char levels[16];
    std::snprintf(levels, sizeof levels, "%08x", LEVELS);
    const std::string HOSTILE = std::string("infamy-progress 1\nreached 1\n") +
                                "best 1 seconds 2147483647 stance stand floor no shot 0\n" +
                                "infamy-demo 1\nlevels " + levels +
                                "\nskipping no\nlevel 1 clock 100 phase 0\n30 R 0\n" +
                                "end won score 2147483647\n";
    std::string path = state.Write("progress", HOSTILE);
    Replayer replayer(0);
    testing::internal::CaptureStderr();
    ProgressKeeper keeper(path, LEVELS, replayer.run->assets->levels);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(path + ":3: the best of level 1 has 2147483647 seconds left, more than its time "
                     "limit of 20",
              keeper.refused);
    EXPECT_NE(std::string::npos, said.find(keeper.refused)) << said;
    EXPECT_EQ(nullptr, keeper.progress.BestOn(0, LEVELS));
    EXPECT_EQ(HOSTILE, FileText(path));
}

// Progress that cannot be stored is said once, with the system's reason.
TEST_F(KeeperOnShippedLevels, AProgressThatCannotBeStoredSaysWhy) {
    WorkIn in(dir.path);
    const uint32_t LEVELS = LevelSetChecksum(LEVEL_LIST);
    state.Write("file", "not a folder\n");
    std::string path = state / "file/progress";
    Moves script = Moves::Load(std::string(SOURCE_DIR) + "/assets/levels/level01.moves");
    Replayer replayer(0);
    ProgressKeeper keeper(path, LEVELS, replayer.run->assets->levels);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(PlayKept(replayer, keeper, script, true));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ("infamy: " + path + ": its folder cannot be made: File exists; the progress is not kept\n",
              said);
}
