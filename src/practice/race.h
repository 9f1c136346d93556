// The race against the ghost while a level is practised: the ghost of the
// level's best made as each attempt starts, stepped after every step of the
// attempt, drawn behind the player while it is shown; G turns it off and on.
#pragma once

#include "demo/demo.h"
#include "game/play.h"
#include "ghost/ghost.h"
#include "state/progress.h"

#include <cstdint>
#include <functional>
#include <memory>

class GhostRace {
  public:
    bool shown = true;
    // Told each time G turns the ghost off or on, with whether it is shown.
    std::function<void(bool shown)> toggled;
    // The ghost of this attempt; none when the level has no best.
    std::unique_ptr<Ghost> ghost;

    // The attempt at `run.level` is set up; `best` is the level's, or null.
    void AttemptStarted(const Run& run, const Best* best);
    // A logic step of the attempt is done, with the actions it held.
    void StepDone(const Run& run);
    // Behind the player, from the view's origin.
    void Draw(BITMAP* buffer, int x0, int y0) const;
    // The moments above as a listener of play, with the best of the level
    // each attempt is at (null for none) from `best_of`.
    PlayListener Listener(std::function<const Best*(const Run&)> best_of);

  private:
    // G held at the last step: a press turns the ghost once, however long.
    bool was_held = false;
};

// The won attempts of `demo` (any demo of the level set `run`'s assets hold:
// one's own or a friend's) as bests to race, one a level (the demo's best
// at each), each with what it took over from the attempt before it, found by
// playing the demo through on a thread of its own clocks, beside the game's.
Progress BestsOfDemo(const Demo& demo, const Run& run, uint32_t levels);
