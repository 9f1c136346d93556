// The game's clocks stepped by hand, as the real timers would run them: the
// source of a run played with no window and no timer (a replayed script, a
// search's candidates, a proof recorded headless).
#pragma once

#include "core/clocks.h"
#include "game/play.h"
#include "input/input.h"

#include <functional>

// The game's clocks as the real timers run them, stepped by hand: every wait
// of the attempt loop owes `steps_per_pass` logic ticks, and the animation
// clock moves on one tick after every second logic step.
class SteppedClock {
  public:
    int steps_per_pass = 1;
    // Logic steps taken since the clock was made or restarted.
    int ticks = 0;

    void Wait() const { logic_pending = steps_per_pass; }
    void AfterStep() {
        if (++ticks % 2 == 0) {
            anim_time++;
        }
    }
    // Takes `n` logic steps of `run` outside the attempt loop, each on the
    // keys held as it starts, with the game's own bindings.
    void Steps(Run& run, int n) {
        Input input;
        for (int i = 0; i < n; ++i) {
            run.held = input.Sample();
            run.LogicStep();
            AfterStep();
        }
    }
    // A source whose attempt loop runs on this clock, with no window: the
    // headless modes' source. `controls` gives each step's actions, `leave` ends
    // the attempt, `after_step` is told once the clock has moved on after a
    // step (each may be empty).
    PassSource Source(std::function<Actions()> controls = nullptr,
                      std::function<bool()> leave = nullptr,
                      std::function<void()> after_step = nullptr) {
        PassSource source;
        source.wait_for_tick = [this] { Wait(); };
        source.controls = std::move(controls);
        source.after_step = [this, after_step] {
            AfterStep();
            if (after_step) {
                after_step();
            }
        };
        source.leave = std::move(leave);
        return source;
    }
};
