/*
 * Follows one attempt at a time from its start to its end and moves what it earned into
 * `progress`, then to disk. AttemptStarted opens a recording, StepDone and PassEnded add to it,
 * and AttemptEnded or AttemptLeft closes it and calls Store. `recording` guards this order: steps
 * and endings outside an attempt are ignored. `changed` marks what is still to be written, and a
 * set `refused` keeps the file untouched while play goes on in memory.
 */
#include "practice/keeper.h"

#include "core/clocks.h"
#include "core/files.h"
#include "playback/playback.h"
#include "ghost/ghost.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

ProgressKeeper::ProgressKeeper(const std::string& path, uint32_t levels, const Levels& level_set)
    : path(path), levels(levels) {
    ProgressRead read = LoadProgress(path);
    if (read.error.empty()) {
        std::vector<int> time_limits;
        for (int level = 0; level < level_set.count; ++level) {
            time_limits.push_back(level_set.TimeLimit(level));
        }
        read.error = ImpossibleBest(read.progress, levels, time_limits, path);
        if (!read.error.empty()) {
            // Bests that fail the check are dropped whole, so none of them is shown or has to be
            // beaten in this run.
            read.progress = Progress();
        }
    }
    if (!read.error.empty()) {
        refused = read.error;
        std::fprintf(stderr,
                     "infamy: %s; the progress file is left as it is, and this run's progress "
                     "is not kept, until it is mended or removed\n",
                     refused.c_str());
    }
    progress = read.progress;
}

void ProgressKeeper::AttemptStarted(const Run& run, bool reaching) {
    attempt = DemoAttemptBuilder(run.level, run.start_time);
    skipping = run.leveltoggle;
    // Taken now, because `run` moves on as the attempt is played and a best needs the state it
    // began with.
    carried = CarriedOverOf(run.me, run.start_time);
    recording = true;
    if (reaching && run.level + 1 > progress.reached) {
        // Every run reaches the first level: that alone is not worth a file.
        changed = changed || run.level + 1 > std::max(progress.reached, 1);
        // Set after `changed` has been worked out from the old value. From `reached` 0, level 0
        // gives 1 and leaves nothing to store; level 1 gives 2, which is more than 1, and is
        // stored.
        progress.reached = run.level + 1;
    }
}

void ProgressKeeper::StepDone(const Run& run) {
    if (recording) {
        attempt.Add(StepOf(run.held, run.step_clock));
    }
}

void ProgressKeeper::PassEnded(int clock) {
    if (recording) {
        attempt.EndPass(clock);
    }
}

bool ProgressKeeper::AttemptEnded(const Settled& settled, bool skipped, bool assisted) {
    if (!recording) {
        return false;
    }
    // Closed before any result is looked at, so a second call for the same attempt returns false.
    recording = false;
    if (settled.ending != WIN || skipped || assisted ||
        !progress.Beats(settled.level, settled.bonus, levels)) {
        // A lost attempt stores too, as the level it reached may not have been written yet.
        Store();
        return false;
    }
    Best best;
    best.demo.levels = levels;
    best.demo.skipping = skipping;
    best.demo.attempts.push_back(attempt.Attempt());
    best.demo.attempts[0].end = DemoEnd::WON;
    best.demo.attempts[0].score = settled.bonus;
    best.seconds = settled.bonus;
    best.start = carried;
    progress.bests[settled.level] = best;
    changed = true;
    Store();
    return true;
}

PlayListener ProgressKeeper::Listener(bool reaching) {
    PlayListener listener;
    listener.attempt_started = [this, reaching](const Run& run) { AttemptStarted(run, reaching); };
    listener.step_done = [this](const Run& run) { StepDone(run); };
    // The end tests read the clock as it reads now.
    listener.frame_drawn = [this](const Run&) { PassEnded(anim_time); };
    // An attempt that ends undecided is closed here; one with a result is left to `settled`, which
    // needs the recording still open.
    listener.ended = [this](const Run& run) {
        if (run.level_end == NOT_YET) {
            AttemptLeft();
        }
    };
    listener.settled = [this](const Run& run, const Settled& settled) {
        AttemptEnded(settled, run.level_skipped, run.assists.Any());
    };
    return listener;
}

void ProgressKeeper::AttemptLeft() {
    recording = false;
    Store();
}

void ProgressKeeper::Store() {
    // `changed` is cleared after a successful write alone, so a failed one is tried again when the
    // next attempt ends. With an empty path the progress stays in memory.
    if (!changed || path.empty() || !refused.empty()) {
        return;
    }
    std::string error;
    if (!MakeFoldersFor(path)) {
        error = path + ": its folder cannot be made: " + std::strerror(errno);
    }
    if (!error.empty() || !StoreProgress(path, progress, levels, error)) {
        if (!said) {
            std::fprintf(stderr, "infamy: %s; the progress is not kept\n", error.c_str());
            said = true;
        }
        return;
    }
    changed = false;
    // Another copy of the game may have kept more meanwhile.
    ProgressRead stored = LoadProgress(path);
    if (stored.error.empty()) {
        progress = stored.progress;
    }
}
