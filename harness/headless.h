// The headless harness: the game's code run without a window, for the tests,
// the benchmarks, the replay tool and the fuzz targets. This part starts the
// library with no display, fakes the 800 x 600 screen, plays in a data folder
// without its state, mutes the spawn trace and steps the clocks by hand.
#pragma once

#include "game/play.h"

#include <allegro.h>

#include <functional>

#include <iostream>
#include <string>

// Starts the library with no system driver and 16-bit colour, as every headless
// user draws; false when it will not start.
bool InstallHeadless();

// Points SCREEN_W and SCREEN_H at 800 x 600 for the lifetime of the object,
// without a graphics mode: the level sizes and the view depend on them. Must be
// gone before anything may call set_gfx_mode.
class FakeScreen {
  public:
    explicit FakeScreen(int w = 800, int h = 600);
    ~FakeScreen();
    FakeScreen(const FakeScreen&) = delete;
    FakeScreen& operator=(const FakeScreen&) = delete;

  private:
    GFX_DRIVER driver;
    GFX_DRIVER* saved;
};

// Plays in the data folder `data` for the lifetime of the object: it is the
// working directory, as it is the game's, and the run keeps no state (the
// table, the marker of a won game, the progress are neither read nor
// written), so that play there is the data's alone, whatever a player has
// left in the folder. Nothing is made for it: a tool killed or crashed
// there leaves nothing behind. `error` says what went wrong, or is empty.
class InDataFolder {
  public:
    std::string error;

    explicit InDataFolder(const std::string& data);
    ~InDataFolder();
    InDataFolder(const InDataFolder&) = delete;
    InDataFolder& operator=(const InDataFolder&) = delete;

  private:
    std::string previous;
    std::string state;
};

// Makes `path` the working directory for the lifetime of the object, as the
// game works inside its data folder. A folder that cannot be entered (or
// left again) ends the process with a message: nothing after it could work.
class WorkIn {
  public:
    explicit WorkIn(const std::string& path);
    ~WorkIn();
    WorkIn(const WorkIn&) = delete;
    WorkIn& operator=(const WorkIn&) = delete;

  private:
    std::string previous;
};

// Keeps standard output quiet for the lifetime of the object: the target
// spawner traces every figure it adds there.
class MutedTrace {
  public:
    MutedTrace() : saved(std::cout.rdbuf(nullptr)) {}
    ~MutedTrace() { std::cout.rdbuf(saved); }
    MutedTrace(const MutedTrace&) = delete;
    MutedTrace& operator=(const MutedTrace&) = delete;

  private:
    std::streambuf* saved;
};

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
    // harness's one mode. `controls` gives each step's actions, `leave` ends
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
