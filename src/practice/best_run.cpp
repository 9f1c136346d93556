/*
 * Turns a run that is played now into the demo that later runs race. The constructor reads the
 * file into `kept` and says what is wrong with it; Begin and Listener then feed the recorder,
 * which writes into `text` in memory. Finish completes that text, reads the file a second time
 * under a lock and replaces it if the new run is faster. `spoiled` is set by the listener and read
 * by Finish, so the listener has to hear the whole run.
 */
#include "practice/best_run.h"

#include "core/files.h"

#include <cstdio>
#include <unistd.h>

// A missing file keeps no run; any other that does not read whole is damaged.
static Demo LoadKept(const std::string& path, bool& have) {
    // F_OK asks for existence alone, so `have` is true for a damaged file too: callers must also
    // test `error`.
    have = !path.empty() && access(path.c_str(), F_OK) == 0;
    return have ? Demo::Load(path) : Demo();
}

BestRunKeeper::BestRunKeeper(const std::string& path, uint32_t levels, bool racing)
    : path(path), levels(levels) {
    kept = LoadKept(path, have_kept);
    foreign = have_kept && kept.error.empty() && kept.levels != levels;
    std::string refusal = Refusal(racing);
    if (!refusal.empty()) {
        std::fprintf(stderr, "infamy: %s\n", refusal.c_str());
    }
}

std::string BestRunKeeper::Refusal(bool racing) const {
    if (!kept.error.empty()) {
        return kept.error + "; the best run's demo is left as it is" +
               (racing ? ", no ghost races this run," : "") +
               " and no better run is kept until it is mended or removed";
    }
    if (foreign && racing) {
        return path + ": the best run kept was played on another level set; no ghost races this "
                      "run, and the next run won whole here takes its place";
    }
    return "";
}

void BestRunKeeper::Begin(const Run& run) {
    recorder.Begin(run);
}

PlayListener BestRunKeeper::Listener() {
    PlayListener listener = recorder.Listener();
    // The recorder's own handler is kept and called first, since the assignment below replaces it.
    auto recorded = listener.settled;
    listener.settled = [this, recorded](const Run& run, const Settled& settled) {
        if (recorded) {
            recorded(run, settled);
        }
        spoiled = spoiled || run.level_skipped || run.assists.Any();
    };
    return listener;
}

bool BeatsBestRun(long mine, uint32_t levels, const Demo& kept) {
    if (!kept.error.empty()) {
        return false;
    }
    // A tie keeps the older run: against 5000 steps, 4999 wins and 5000 does not.
    return kept.levels != levels || !kept.finished || kept.run_ticks <= 0 || mine < kept.run_ticks;
}

bool BestRunKeeper::Finish(bool won, int score, const std::string& initials, long run_ticks) {
    if (!won || spoiled || path.empty() || !kept.error.empty() || run_ticks <= 0) {
        return false;
    }
    recorder.Finish(score, initials, run_ticks);
    if (!recorder.WriteFailure().empty()) {
        return false;
    }
    MakeFoldersFor(path);
    // Taken before the second read, so that no other holder of the lock can store a run between
    // the comparison and the replacement.
    FolderLock lock(path);
    bool have_now = false;
    Demo now = LoadKept(path, have_now);
    if (!now.error.empty()) {
        std::fprintf(stderr, "infamy: %s; the best run's demo is not kept\n", now.error.c_str());
        return false;
    }
    if (have_now && !BeatsBestRun(run_ticks, levels, now)) {
        return false;
    }
    std::string why;
    if (!ReplaceFile(path, text.str(), why)) {
        std::fprintf(stderr, "infamy: %s: cannot be written: %s; the best run's demo is not kept\n",
                     path.c_str(), why.c_str());
        return false;
    }
    return true;
}
