// What play adds to the player's progress: each level a run reaches, and
// each won attempt that beats the best kept for its level, with the demo of
// that attempt made as it is played; stored in the progress file as each
// attempt ends, never while it is played.
#pragma once

#include "demo/demo.h"
#include "game/play.h"
#include "state/progress.h"

#include <cstdint>
#include <string>

class ProgressKeeper {
  public:
    // The progress file, and the level set played (its LevelSetChecksum).
    std::string path;
    uint32_t levels = 0;
    Progress progress;
    // Why the file was refused as it was read; nothing is stored in it then,
    // so that the player can mend it.
    std::string refused;

    // The progress kept at `path` (empty: none is kept) for the level set
    // `level_set`, whose LevelSetChecksum is `levels`; a damaged file, or
    // one with a best no play of that set can have made, is said on
    // standard error.
    ProgressKeeper(const std::string& path, uint32_t levels, const Levels& level_set);
    ProgressKeeper(const ProgressKeeper&) = delete;
    ProgressKeeper& operator=(const ProgressKeeper&) = delete;

    // Once the attempt at `run.level` has been set up: its demo starts, and
    // with `reaching` (a run, not practice) the level counts as reached.
    void AttemptStarted(const Run& run, bool reaching);
    // After each logic step, and after the end tests of a pass read `clock`.
    void StepDone(const Run& run);
    void PassEnded(int clock);
    // Once the attempt has been settled: a win by kills with more seconds
    // left than the best is the new best, unless it was `skipped` or played
    // with an assist (`assisted`). True when it was. What changed is stored.
    bool AttemptEnded(const Settled& settled, bool skipped, bool assisted = false);
    // An attempt left unfinished: the level it reached is stored.
    void AttemptLeft();
    // The moments above as a listener of play; `reaching` as for AttemptStarted.
    PlayListener Listener(bool reaching);

  private:
    DemoAttemptBuilder attempt{0, 0};
    bool skipping = false;
    CarriedOver carried;
    bool recording = false;
    // A file that cannot be stored is said once.
    bool said = false;
    // Something not yet stored.
    bool changed = false;
    void Store();
};
