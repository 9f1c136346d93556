// What the player hears of a level: the sounds of what each logic step did
// (a shot, a burst, a jump, a hard landing, the clock's last seconds), taken
// from the step's events; the levels' music and the sound of how an attempt
// ended.
#pragma once

#include "game/play.h"

#include <functional>

// A landing is heard when it is more than this many rows of tiles below the
// floor the player left.
constexpr int LANDING_ROWS = 3;
// From this level on (counted from 0) the later levels' music plays, when
// the levels have no acts that name their music.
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

// What the events of one step sound like.
StepSounds SoundsOf(const StepEvents& events);

// Plays what a step did.
void PlayStepSounds(const StepSounds& heard);

// The sound of play, as a listener: the levels' music from each attempt's
// start, what each step did, and how each attempt ended. `play` is what is
// done with each step's sounds.
PlayListener HearPlay(std::function<void(const StepSounds&)> play = PlayStepSounds);
