// The best run: the fastest run won whole (no level skipped, no assist),
// kept as its demo in the state file `best-run.demo` for later runs to race
// (`ghost = run`), each level against the best run's winning attempt there.
// A live run is recorded as it goes and stored, all at once, only once it is
// won faster than the run kept; a damaged file is named and left as it is.
#pragma once

#include "demo/demo.h"
#include "game/play.h"
#include "playback/playback.h"
#include "state/progress.h"

#include <cstdint>
#include <sstream>
#include <string>

class BestRunKeeper {
  public:
    // The state file, and the level set played (its LevelSetChecksum).
    std::string path;
    uint32_t levels = 0;
    // The run kept, as it was read; `error` set when it was damaged.
    Demo kept;
    // Whether a run is kept at all, and whether it was played on these levels.
    bool have_kept = false;
    bool foreign = false;

    // The run kept at `path` (empty: none is kept) for the level set
    // `levels`, for a run that races it or not (`racing`); a damaged file,
    // and one of other levels for a run that would race it, is said on
    // standard error (Refusal).
    BestRunKeeper(const std::string& path, uint32_t levels, bool racing);
    BestRunKeeper(const BestRunKeeper&) = delete;
    BestRunKeeper& operator=(const BestRunKeeper&) = delete;

    // Whether the run kept can be raced: read whole, of these levels.
    bool Raceable() const { return have_kept && kept.error.empty() && !foreign; }
    // What is wrong with the file kept, naming it, for a run that races it
    // or not: damaged, or of other levels for a racing run. Empty when
    // nothing is.
    std::string Refusal(bool racing) const;

    // `run`, set up and about to be played: its recording starts.
    void Begin(const Run& run);
    // What records it, and notes a level skipped or an assist, which keep
    // it from being the best.
    PlayListener Listener();
    // The run's end: `won` whole, with its score, initials and time in logic
    // steps. Stored when it beats the run kept now (read again under a lock
    // on the folder: another copy of the game may have kept a faster one),
    // or when that one is of other levels; true when it was.
    bool Finish(bool won, int score, const std::string& initials, long run_ticks);

  private:
    std::ostringstream text;
    DemoRecorder recorder{text};
    bool spoiled = false;
};

// Whether `mine` (a won run's time in logic steps, on the levels `levels`)
// beats `kept`, the run kept: any run does one of other levels, one with no
// time, or a slower one. A damaged one is never beaten: it stays, to be
// mended.
bool BeatsBestRun(long mine, uint32_t levels, const Demo& kept);
