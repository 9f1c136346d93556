// The state files the game reads whole and refuses whole at their first bad
// line, leaving them as they are for the player to mend: the progress, the
// statistics, the best run's splits and its demo. The game writes them
// itself, so a problem in one is a warning, or a note, never an error.
#include "check/checks.h"

#include "core/fileread.h"
#include "demo/demo.h"
#include "state/progress.h"
#include "stats/splits.h"
#include "stats/statistics.h"

#include <climits>
#include <unistd.h>

// Whether the state file `file` is there to be read; one that is no regular
// file (a FIFO, a folder) the game never reads: one warning, with what the
// game does (`then`).
static bool StateFileThere(Report& report, const char* file, const std::string& then) {
    if (access(file, F_OK) != 0) {
        return false;
    }
    if (!IsFile(file)) {
        report.Warning(file, 0, NotRegular(file) + ": " + then + " and leaves it as it is");
        return false;
    }
    return true;
}

// `error`, a reader's complaint ("FILE:LINE: what", or "FILE: what" for the
// file as a whole), as one warning at its line, with what the game does.
static void WarnRefused(Report& report, const char* file, const std::string& error,
                        const std::string& then) {
    if (error.empty()) {
        return;
    }
    const std::string start = std::string(file) + ":";
    std::string what = error.compare(0, start.size(), start) == 0 ? error.substr(start.size()) : error;
    long line = 0;
    std::size_t colon = what.find(':');
    if (colon != std::string::npos && ReadNumber(what.substr(0, colon), 1, INT_MAX, line)) {
        what = what.substr(colon + 1);
    }
    if (!what.empty() && what[0] == ' ') {
        what = what.substr(1);
    }
    report.Warning(file, static_cast<int>(line), what + ": " + then + " and leaves the file as it is");
}

void CheckProgress(Report& report) {
    const std::string then = "the game plays with no progress";
    if (StateFileThere(report, PROGRESS_FILE, then)) {
        WarnRefused(report, PROGRESS_FILE, LoadProgress(PROGRESS_FILE).error, then);
    }
}

void CheckStatistics(Report& report) {
    const std::string then = "the game counts nothing";
    if (StateFileThere(report, STATISTICS_FILE, then)) {
        WarnRefused(report, STATISTICS_FILE, LoadStatistics(STATISTICS_FILE).error, then);
    }
}

void CheckSplits(Report& report) {
    const std::string then = "the game keeps no best run's splits";
    if (StateFileThere(report, SPLITS_FILE, then)) {
        WarnRefused(report, SPLITS_FILE, LoadSplits(SPLITS_FILE).error, then);
    }
}

void CheckBestRun(Report& report, uint32_t levels) {
    const std::string then = "the game races no best run, keeps no better one,";
    if (!StateFileThere(report, BEST_RUN_FILE, then)) {
        return;
    }
    Demo best = Demo::Load(BEST_RUN_FILE);
    if (!best.error.empty()) {
        WarnRefused(report, BEST_RUN_FILE, best.error, then);
        return;
    }
    // The levels line is the file's second.
    if (best.levels != levels) {
        report.Note(BEST_RUN_FILE, 2,
                    "the best run kept was played on other levels than those checked: ghost = run "
                    "races no ghost, and the next run won whole here takes its place");
    } else if (!best.finished) {
        report.Note(BEST_RUN_FILE, 0,
                    "the run kept has no end line, so no time: the next run won whole here takes "
                    "its place");
    }
}
