// "Can this be won?": the answer's words, a script or a played run kept as a
// level's proof that the checker accepts, and the search on a thread of its
// own, which answers, or stops when told, leaving the caller's clocks and no
// thread behind.
#include "pack_fixture.h"
#include "support.h"

#include "check/checks.h"
#include "core/clocks.h"
#include "core/files.h"
#include "harness/headless.h"
#include "proving/proof.h"
#include "proving/replayer.h"

#include <chrono>
#include <dirent.h>
#include <thread>

namespace {

// Each thread of a process has an entry in /proc/self/task, and readdir also returns "." and "..",
// which the subtraction takes off again. With one thread, three entries are read and the answer is
// 1.
int ThreadsOfThisProcess() {
    int count = 0;
    OpenFolder tasks("/proc/self/task");
    while (tasks.dir != nullptr && readdir(tasks.dir) != nullptr) {
        ++count;
    }
    return count - 2;
}

// Waits (for at most a generous bound) until the search is done.
bool Finished(const ProvingSearch& search) {
    // The bound counts the sleeps asked for: 30,000 of 10 ms, so five minutes or somewhat more.
    // Done() is asked before each sleep, so a search that has already finished costs no wait.
    for (int waited_ms = 0; waited_ms < 300000 && !search.Done(); waited_ms += 10) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Asked once more, so that a search ending during the very last sleep still counts as
    // finished.
    return search.Done();
}

} // namespace

TEST(ProvingAnswer, SaysWhetherTheLevelWasWonAndHowForgivingTheRunIs) {
    // The rows pin the border of "forgiving" at nine wins in ten: 360 of 400 is 90 % and passes,
    // 359 does not. No trials at all counts as exact timing, and a run not won says so whatever
    // its other figures are.
    struct {
        bool won;
        int seconds_left;
        int wins;
        int trials;
        const char* text;
    } cases[] = {
        {true, 7, 400, 400, "won with 7 s left; forgiving"},
        {true, 7, 360, 400, "won with 7 s left; forgiving"},
        {true, 7, 359, 400, "won only with exact timing"},
        {true, 0, 380, 400, "won with 0 s left; forgiving"},
        {true, 12, 0, 400, "won only with exact timing"},
        {true, 12, 0, 0, "won only with exact timing"},
        {false, 0, 0, 0, "no win found"},
        {false, 9, 400, 400, "no win found"},
    };
    for (const auto& c : cases) {
        ProvingAnswer answer;
        answer.won = c.won;
        answer.seconds_left = c.seconds_left;
        answer.wins = c.wins;
        answer.trials = c.trials;
        EXPECT_EQ(c.text, answer.Text())
            << c.won << " " << c.seconds_left << " s, " << c.wins << " of " << c.trials;
    }
}

using ProofsOfShippedLevels = ShippedDataTest;

// Plays each script twice, once recorded on the one Run shared by all levels and once in a
// Replayer made for that level alone. Equal descriptions show that nothing left in the shared Run
// by earlier levels changed the outcome.
TEST_F(ProofsOfShippedLevels, EveryLevelsScriptRecordedIsAProofTheCheckerAccepts) {
    WorkIn in(dir.path);
    MutedTrace muted;
    std::vector<std::string> maps = LevelMapNames();
    ASSERT_FALSE(maps.empty());
    ::Run loaded(LEVEL_LIST);
    for (int level = 0; level < static_cast<int>(maps.size()); ++level) {
        SCOPED_TRACE(maps[level]);
        Moves moves = Moves::Load(ScriptOfMap(SOURCE_DIR "/assets/levels", maps[level]));
        // This ends the whole test, not just the current level, as there are no moves to record
        // without a script.
        ASSERT_EQ("", moves.error);
        Outcome recorded;
        Demo proof = RecordScript(loaded, level, moves, &recorded);
        Replayer replayer(level);
        Outcome replayed = replayer.Play(moves);
        EXPECT_EQ(replayed.Describe(), recorded.Describe());
        EXPECT_EQ("", proof.error);
        EXPECT_FALSE(proof.skipping);
        // The checksum ties a proof to the level list it was made with.
        EXPECT_EQ(LevelSetChecksum(LEVEL_LIST), proof.levels);
        EXPECT_EQ("", ProofProblem(LEVEL_LIST, level, proof));
    }
}

using ProofOfPack = PackFixture;

TEST_F(ProofOfPack, ARunWonAgainstOneListIsMadeAgainAsAProofAgainstAnother) {
    WorkIn in(data.path);
    MutedTrace muted;
    Demo won = RecordedWin();
    // The same map second in another list: the proof is made against it.
    const std::string other = data / "other";
    ASSERT_EQ(0, mkdir(other.c_str(), 0700));
    for (const char* tile : {"left.bmp", "middle.bmp", "right.bmp"}) {
        SaveSolid(other + "/" + tile, 32, 32, '#');
    }
    // Both maps have the same grid, so only the level's number tells which of them was played.
    SaveGrid(other + "/map.bmp", TWO_OLD_MEN);
    SaveGrid(other + "/first.bmp", TWO_OLD_MEN);
    const std::string list = other + "/" + LEVEL_LIST;
    std::string why;
    // The first number after a map's name is the kills it asks for; the rewrite further down
    // raises it for map.bmp from 2 to 3.
    ASSERT_TRUE(ReplaceFile(list, "left.bmp middle.bmp right.bmp 2\nfirst.bmp 2 90\nmap.bmp 2 90\n",
                            why))
        << why;
    Demo proof;
    // Levels are counted from 0, so 1 is map.bmp, the second row.
    ASSERT_TRUE(ProofAgainst(list, 1, won, proof, why)) << why;
    EXPECT_EQ(LevelSetChecksum(list), proof.levels);
    // The checks below read the last attempt, which an empty run does not have.
    ASSERT_FALSE(proof.attempts.empty());
    EXPECT_EQ(1, proof.attempts.back().level);
    EXPECT_EQ(DemoEnd::WON, proof.attempts.back().end);
    EXPECT_EQ("", ProofProblem(list, 1, proof));

    // A run that wins with level skipping unlocked is played again without
    // it; one that needs more kills there does not win, and is no proof.
    Demo skipping = won;
    // Only the copy is marked, since the unmarked run is used again in the last call.
    skipping.skipping = true;
    EXPECT_TRUE(ProofAgainst(list, 1, skipping, proof, why)) << why;
    EXPECT_FALSE(proof.skipping);
    ASSERT_TRUE(ReplaceFile(list, "left.bmp middle.bmp right.bmp 2\nfirst.bmp 2 90\nmap.bmp 3 90\n",
                            why));
    // The same keys still kill two old men at most, one short of the three now asked for, so the
    // run made again has no win.
    EXPECT_FALSE(ProofAgainst(list, 1, won, proof, why));
    EXPECT_NE(std::string::npos, why.find("does not win")) << why;
}

TEST_F(ProofOfPack, ARunOfAttemptsLostThenWonIsMadeAgainAsFarAsItsFirstWin) {
    WorkIn in(data.path);
    MutedTrace muted;
    const std::string list = folder + "/" + LEVEL_LIST;
    // As test-play plays: the one level again and again, the run going on.
    SteppedClock clock;
    std::ostringstream out;
    DemoRecorder recorder(out);
    ::Run run(list);
    // The recorder is begun before the first attempt and finished after the last; its text is read
    // back only then.
    recorder.Begin(run);
    PlayListeners listeners;
    listeners.Add(recorder.Listener());
    Input input;
    const Ending played[] = {TIME_UP, WIN, TIME_UP};
    for (Ending ending : played) {
        // Space is held in the middle attempt alone, and that is the whole difference between
        // winning and running out of time.
        key[KEY_SPACE] = ending == WIN;
        // Level and score are put back before each attempt, so that all three start alike on the
        // first map.
        run.level = 0;
        run.score = 0;
        EXPECT_EQ(ending, run.PlayAndSettle(nullptr, nullptr,
                                            clock.Source([&input] { return input.Sample(); }),
                                            listeners)
                              .ending);
    }
    key[KEY_SPACE] = 0;
    recorder.Finish(run.score, "", clock.ticks);
    std::istringstream text(out.str());
    Demo three = Demo::Read(text, "recorded");
    ASSERT_EQ(3u, three.attempts.size());

    Demo proof;
    std::string why;
    ASSERT_TRUE(ProofAgainst(list, 0, three, proof, why)) << why;
    // Of lost, won, lost, the proof keeps the first two: what follows the first win is dropped.
    ASSERT_EQ(2u, proof.attempts.size());
    EXPECT_EQ(DemoEnd::TIME_UP, proof.attempts[0].end);
    EXPECT_EQ(DemoEnd::WON, proof.attempts[1].end);
    EXPECT_EQ("", ProofProblem(list, 0, proof));
}

TEST_F(ProofOfPack, TheSearchAnswersOnItsOwnThreadWithARunTheCheckerAccepts) {
    WorkIn in(data.path);
    MutedTrace muted;
    const std::string list = folder + "/" + LEVEL_LIST;
    const int clock_before = anim_time;
    ::Run loaded(list);
    ProvingSearch search(loaded, 0, 2, 1);
    // The answer is read only after the search is done, while its thread no longer works on it.
    ASSERT_TRUE(Finished(search));
    const ProvingAnswer& answer = search.Answer();
    ASSERT_TRUE(answer.won);
    EXPECT_EQ(1.0, search.Progress());
    EXPECT_EQ(clock_before, anim_time.load());
    EXPECT_EQ(ANSWER_TRIALS, answer.trials);
    // Either verdict is accepted here, as the test asks that the wording agree with Forgiving(),
    // not that the run found be a forgiving one.
    EXPECT_EQ(answer.Forgiving() ? "won with " + std::to_string(answer.seconds_left) +
                                       " s left; forgiving"
                                 : "won only with exact timing",
              answer.Text());
    // The old men stand in the shot's way from the start.
    EXPECT_GT(answer.seconds_left, 80);
    EXPECT_EQ("", ProofProblem(list, 0, answer.run));
}

using StoppedSearch = ShippedDataTest;

TEST_F(StoppedSearch, StopsWhenToldAndLeavesNoThreadAndTheCallersClockAsTheyWere) {
    WorkIn in(dir.path);
    MutedTrace muted;
    // Counted before any search exists, as the figure to come back to.
    const int threads_before = ThreadsOfThisProcess();
    const int clock_before = anim_time;
    ::Run loaded(LEVEL_LIST);
    const int last = loaded.assets->levels.count - 1;
    // With no wait the search is stopped at its very start, with 50 ms probably in the middle of
    // its work.
    for (int wait_ms : {0, 50}) {
        SCOPED_TRACE(wait_ms);
        auto search = std::make_unique<ProvingSearch>(loaded, last, 3, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        search->Stop();
        // There is no waiting between Stop() and this check, so Stop() must return only when the
        // search is done.
        EXPECT_TRUE(search->Done());
        EXPECT_FALSE(search->Answer().won);
        EXPECT_TRUE(search->Answer().moves.holds.empty());
        // Progress short of 1 shows that the search was cut off and did not run to its end.
        EXPECT_LT(search->Progress(), 1.0);
        // Destroyed by hand, so that the count on the next line is taken after the search has
        // gone.
        search.reset();
        EXPECT_EQ(threads_before, ThreadsOfThisProcess());
    }
    // Gone before it has started stops it all the same.
    { ProvingSearch gone(loaded, last, 2, 1); }
    EXPECT_EQ(threads_before, ThreadsOfThisProcess());
    EXPECT_EQ(clock_before, anim_time.load());
}
