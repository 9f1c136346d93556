// The player's progress: which levels a run has reached, and the best attempt
// at each (the most seconds left, the player as it stood when the attempt
// began, and the attempt itself as a one-attempt demo), kept in the state file
// `progress`, read with line-numbered complaints and replaced all at once.
#pragma once

#include "demo/demo.h"

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

// What an attempt takes over from the one before it, which the steps of its
// demo do not say: the player's stance (0 stand, 1 crouch, 2 shoot, as the
// player's State counts them), whether it stood on a floor, and how many
// animation ticks before the attempt's start it last fired.
class CarriedOver {
  public:
    int stance = 0;
    bool on_floor = false;
    int since_shot = 0;

    bool operator==(const CarriedOver& o) const {
        return stance == o.stance && on_floor == o.on_floor && since_shot == o.since_shot;
    }
};

// The best won attempt at one level.
class Best {
  public:
    int seconds = 0;
    // The line of the progress file it was read from; 0 for one made in play.
    int line = 0;
    CarriedOver start;
    // One attempt, at this level, ended won.
    Demo demo;
};

class Progress {
  public:
    // Levels 1 to `reached` have been reached by a run.
    int reached = 0;
    // By zero-based level.
    std::map<int, Best> bests;

    // Whether `seconds` at `level`, played on the level set `levels` (its
    // LevelSetChecksum), beats the best kept there: any best does when there
    // is none, or when the kept one was played on other levels.
    bool Beats(int level, int seconds, uint32_t levels) const;
    // The best at `level` if it was played on the level set `levels`, else null.
    const Best* BestOn(int level, uint32_t levels) const;
};

// What reading a progress file gave: the progress, or the first problem met,
// naming the file and line (then the progress is empty).
class ProgressRead {
  public:
    Progress progress;
    std::string error;
};

ProgressRead ReadProgress(std::istream& in, const std::string& name);
// The file at `path`; a missing file is no progress and no error.
ProgressRead LoadProgress(const std::string& path);

// What makes a best of `progress` on the level set `levels` one that no play
// there can have made: more seconds left than its level's time limit
// (`time_limits`, by zero-based level; a best no attempt could ever beat),
// or a level the set does not have. Empty when none does; else the
// complaint, naming the file `name` and the best's line.
std::string ImpossibleBest(const Progress& progress, uint32_t levels,
                           const std::vector<int>& time_limits, const std::string& name);

// The file's text for `progress`.
std::string ProgressText(const Progress& progress);

// `theirs` and `mine` together: the levels reached by either, and for each
// level the better best (on a tie, theirs, which was kept first).
Progress MergeProgress(const Progress& theirs, const Progress& mine, uint32_t levels);

// Adds `mine` to the progress file at `path`, read again under a lock on its
// folder (another copy of the game may have stored its own since), and
// replaces the file all at once. A damaged file is left as it is, for the
// player to mend: false then, with `error` naming its line, as when the file
// cannot be written.
bool StoreProgress(const std::string& path, const Progress& mine, uint32_t levels,
                   std::string& error);
