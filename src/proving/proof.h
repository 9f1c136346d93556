// "Can this be won?": the search for a winning run of one level on a thread of
// its own beside the game (its progress, a prompt stop, its answer with the
// seconds left and how forgiving the run is), and a won run kept as the
// level's proof: a demo of a run set up fresh at the level, recorded from a
// script or made again from a run played in the window against a level list.
// The room as a whole (`proving`) plays levels headless through the game's own
// attempt loop: scripts (moves.h), replays (replayer.h), tolerance
// (tolerance.h) and the search (search.h).
#pragma once

#include "demo/demo.h"
#include "game/play.h"
#include "proving/moves.h"
#include "proving/search.h"
#include "proving/tolerance.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// How far every press and release of a key is moved in the trials that judge
// how forgiving a found run is, how many trials, and the share of them that
// must win for it to count as forgiving (the levels' own bar).
constexpr int ANSWER_SHIFT = Tolerance::SHIFT;
constexpr int ANSWER_TRIALS = Tolerance::TRIALS;
// The most ticks the replays that centre a found run's presses play: about
// two seconds of one core on a level full of targets, whatever the level.
constexpr long ANSWER_CENTRE_TICKS = 600000;

// What the search answers of a level.
class ProvingAnswer {
  public:
    bool won = false;
    // The whole seconds left when the run found wins.
    int seconds_left = 0;
    // Of `trials` replays jittered by ANSWER_SHIFT ticks, those that won.
    int wins = 0;
    int trials = 0;
    // The run found, and the same as a demo from a fresh start at the level.
    Moves moves;
    Demo run;

    bool Forgiving() const { return won && trials > 0 && Tolerance::Enough(wins, trials); }
    // "won with 7 s left; forgiving", "won only with exact timing" or "no win found".
    std::string Text() const;
};

// The script `moves` played from a fresh run at `level` of `loaded`'s level
// list (as a replayer plays it, at the game's own random sequence), recorded
// as a demo; `outcome` says how it went. Plays on the calling thread's own
// clocks, whatever thread it is; `loaded` is copied, never changed.
Demo RecordScript(const Run& loaded, int level, const Moves& moves, Outcome* outcome = nullptr);

// `played` (a run played at a level, in the window or headless, perhaps
// against another list holding the same level) played again headless as a
// fresh run at `level` of `level_list`, as far as its first won attempt, and
// recorded: the level's proof against that list. Empty, with `why`, when it
// does not win there.
bool ProofAgainst(const std::string& level_list, int level, const Demo& played, Demo& proof,
                  std::string& why);

// The search for a winning run of one level, on a thread of its own with
// clocks of its own and quiet spawns: the game's window, clocks and random
// sequence go on as they were. Its progress may be read at any time; Stop
// (or the object's end) stops it at its next step and waits for its threads.
class ProvingSearch {
  public:
    // `run` is the level's run loaded by the caller (on the thread that loads
    // files, which also frees them: the search keeps its copy until it goes),
    // to be played at `level`; the search plays copies of it on `jobs`
    // threads (0: one for every core), the jitter of its trials drawn from
    // `judge_seed`.
    ProvingSearch(const Run& run, int level, int jobs, std::uint64_t judge_seed);
    ~ProvingSearch();
    ProvingSearch(const ProvingSearch&) = delete;
    ProvingSearch& operator=(const ProvingSearch&) = delete;

    // How far it is, from 0 to 1: the ticks of play searched, then the trials.
    double Progress() const { return progress.load(); }
    // Whether it is judging the run found (the trials) rather than searching.
    bool Judging() const { return judging.load(); }
    bool Done() const { return done.load(); }
    // Asks it to stop and waits until it has: no answer follows.
    void Stop();
    // Once Done, and only if it was not stopped.
    const ProvingAnswer& Answer() const { return answer; }

  private:
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::atomic<bool> judging{false};
    std::atomic<double> progress{0};
    ProvingAnswer answer;
    const Run run;
    std::thread thread;

    void Work(int level, int jobs, std::uint64_t judge_seed);
    // The found run's trials, on `jobs` threads; false when stopped.
    bool JudgedOnThreads(int level, int jobs, std::uint64_t judge_seed, ProvingAnswer& found);
};
