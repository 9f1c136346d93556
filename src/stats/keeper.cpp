/*
 * Turns the moments of play into counts held in `unsaved`, and adds them to the statistics file
 * when an attempt is settled or left. The start of an attempt clears its clock, each step fills
 * the counts, and settling decides bests and the streak before the store. The streak, the run's
 * clock and the attempts at each level outlast a store, since they span several attempts. The
 * run's clock and its skip mark are never set back, so one keeper serves one run.
 */
#include "stats/keeper.h"

#include "core/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Stops at MOST_COUNTED: the test subtracts before anything is added, so a sum past the limit is
// never formed.
long Counted(long count, long more = 1) {
    return count > MOST_COUNTED - more ? MOST_COUNTED : count + more;
}

} // namespace

StatisticsKeeper::StatisticsKeeper(const std::string& path, bool practice)
    : path(path), practice(practice) {
    StatisticsRead read = LoadStatistics(path);
    if (!read.error.empty()) {
        refused = read.error;
        std::fprintf(stderr,
                     "infamy: %s; the statistics file is left as it is, and this run's "
                     "statistics are not kept, until it is mended or removed\n",
                     refused.c_str());
    }
}

void StatisticsKeeper::AttemptStarted(const Run& run) {
    if (!practice && !run_begun) {
        unsaved.runs_started = Counted(unsaved.runs_started);
    }
    run_begun = true;
    attempt_ticks = 0;
    ++attempts_here[run.level];
    LevelTally& row = (practice ? unsaved.practice : unsaved.levels)[run.level];
    row.attempts = Counted(row.attempts);
}

void StatisticsKeeper::StepDone(const Run& run) {
    ++attempt_ticks;
    ++run_ticks;
    // Practice keeps its time but no shots, hits or kills. Both clocks have moved by now, as a
    // practice win needs attempt_ticks for its best.
    if (practice) {
        unsaved.practice_ticks = Counted(unsaved.practice_ticks);
        return;
    }
    unsaved.ticks_played = Counted(unsaved.ticks_played);
    if (run.events.shot) {
        unsaved.shots = Counted(unsaved.shots);
    }
    // A bullet that hits is spent on the one target it kills.
    for (CellKind kind : run.events.killed) {
        unsaved.hits = Counted(unsaved.hits);
        int k = kind == TROLL ? KILLED_TROLL : kind == CHILD ? KILLED_CHILD : KILLED_OLD_MAN;
        unsaved.kills[k] = Counted(unsaved.kills[k]);
    }
}

void StatisticsKeeper::AttemptSettled(const Run& run, const Settled& settled) {
    LevelTally& row = (practice ? unsaved.practice : unsaved.levels)[settled.level];
    // An assist makes a time no one else's to beat: its wins count, as no best.
    bool unaided = !run.assists.Any();
    switch (settled.ending) {
    case WIN:
        row.won = Counted(row.won);
        if (run.level_skipped || !unaided) {
            run_skipped = true;
        } else {
            // Here 0 means no best yet, so it must not enter the minimum: wins in 900, 850 and 870
            // ticks, none stored between, leave 900, 850 and 850.
            row.best_ticks = row.best_ticks == 0 ? attempt_ticks
                                                 : std::min(row.best_ticks, attempt_ticks);
        }
        break;
    case TIME_UP:
        row.time_up = Counted(row.time_up);
        break;
    case ABYSS:
        row.abyss = Counted(row.abyss);
        break;
    case NOT_YET:
        break;
    }
    if (!practice) {
        bool first_time = settled.ending == WIN && attempts_here[settled.level] == 1 &&
                          !run.level_skipped && unaided;
        // A win at a second attempt ends the streak just as a loss does; longest_streak keeps the
        // peak.
        streak = first_time ? streak + 1 : 0;
        unsaved.longest_streak = std::max(unsaved.longest_streak, streak);
        if (settled.ending == WIN && settled.last) {
            unsaved.runs_won = Counted(unsaved.runs_won);
            // run_ticks also holds the lost attempts, so a run's best time includes every retry.
            if (!run_skipped) {
                unsaved.best_run_ticks = unsaved.best_run_ticks == 0
                                             ? run_ticks
                                             : std::min(unsaved.best_run_ticks, run_ticks);
            }
        }
    }
    Store();
}

void StatisticsKeeper::AttemptLeft() {
    Store();
}

PlayListener StatisticsKeeper::Listener() {
    PlayListener listener;
    listener.attempt_started = [this](const Run& run) { AttemptStarted(run); };
    listener.step_done = [this](const Run& run) { StepDone(run); };
    listener.ended = [this](const Run& run) {
        // An attempt that ended with a result is left to the settled moment, which knows how to
        // count it.
        if (run.level_end == NOT_YET) {
            AttemptLeft();
        }
    };
    listener.settled = [this](const Run& run, const Settled& settled) {
        AttemptSettled(run, settled);
    };
    return listener;
}

void StatisticsKeeper::Store() {
    if (unsaved.Empty() || path.empty() || !refused.empty()) {
        return;
    }
    std::string error;
    if (!MakeFoldersFor(path)) {
        error = path + ": its folder cannot be made: " + std::strerror(errno);
    }
    // On failure `unsaved` is kept, so the next store tries again with everything counted so far;
    // only the message is not repeated.
    if (!error.empty() || !StoreStatistics(path, unsaved, error)) {
        if (!said) {
            std::fprintf(stderr, "infamy: %s; the statistics are not kept\n", error.c_str());
            said = true;
        }
        return;
    }
    // Cleared only after a successful store, or the same counts would be added twice.
    unsaved = Statistics();
}
