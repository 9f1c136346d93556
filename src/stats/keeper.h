// What play adds to the statistics, as a listener: each attempt begun, its
// logic ticks, shots, hits and kills, how it ended and how fast a win was, a
// run begun and won, the streak of levels won at their first attempt.
// Added to the statistics file as each attempt ends, never while it is played.
#pragma once

#include "game/play.h"
#include "stats/statistics.h"

#include <map>
#include <string>

class StatisticsKeeper {
  public:
    // The statistics file (empty: none is kept).
    std::string path;
    // Practice counts in its own rows; a run in the others.
    bool practice = false;
    // Counted and not yet added to the file.
    Statistics unsaved;
    // Why the file was refused as it was read; nothing is added to it then,
    // so that the player can mend it.
    std::string refused;

    // A damaged file at `path` is said on standard error.
    StatisticsKeeper(const std::string& path, bool practice);
    StatisticsKeeper(const StatisticsKeeper&) = delete;
    StatisticsKeeper& operator=(const StatisticsKeeper&) = delete;

    void AttemptStarted(const Run& run);
    void StepDone(const Run& run);
    // Once the attempt has been settled; what was counted is stored.
    void AttemptSettled(const Run& run, const Settled& settled);
    // An attempt left unfinished; what was counted is stored.
    void AttemptLeft();
    // The moments above as a listener of play.
    PlayListener Listener();

  private:
    bool run_begun = false;
    long attempt_ticks = 0;
    long run_ticks = 0;
    // A level skipped (Tab), or won with an assist, makes the run's time no best.
    bool run_skipped = false;
    // The attempts this run has begun at each level, for the streak.
    std::map<int, int> attempts_here;
    long streak = 0;
    // A file that cannot be stored is said once.
    bool said = false;
    void Store();
};
