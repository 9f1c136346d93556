// What the player hears of a level: what each logic step did (a shot, a
// burst, a jump, a hard landing, the clock's last seconds), read by comparing
// the run with how it stood after the step before; the levels' music and the
// sound of how an attempt ended.
#pragma once

#include "game/play.h"

#include <functional>

// A landing is heard when it is more than this many rows of tiles below the
// floor the player left.
constexpr int LANDING_ROWS = 3;
// From this level on (counted from 0) the later levels' music plays.
constexpr int LATE_LEVELS_FROM = 4;
// The clock ticks while this many whole seconds or fewer are left.
constexpr int TICKING_SECONDS = 9;

// What one step did that is heard.
struct StepSounds {
    bool shot = false;
    int troll_bursts = 0;
    int child_bursts = 0;
    int old_bursts = 0;
    bool jump = false;
    bool landing = false;
    bool tick = false;
};

class StepListener {
  public:
    // Takes the run as an attempt starts.
    void Start(const Run& run);
    // What the step just taken did, since the last call (or Start).
    StepSounds Heard(const Run& run);

  private:
    struct Counts {
        int troll = 0;
        int child = 0;
        int old = 0;
    };
    static Counts CountTargets(const Run& run);

    int last_shot = 0;
    Counts targets;
    State state = STAND;
    bool on_floor = false;
    // Where the feet last stood on a floor, and where they left it.
    float floor_y = 0;
    float takeoff = 0;
    int seconds_left = 0;
};

// Plays what a step did.
void PlayStepSounds(const StepSounds& heard);

// The sound of play, as a listener: the levels' music from each attempt's
// start, what each step did, and how each attempt ended. `listener` must
// outlive the listener's use; `play` is what is done with each step's sounds.
PlayListener HearPlay(StepListener& listener,
                      std::function<void(const StepSounds&)> play = PlayStepSounds);
