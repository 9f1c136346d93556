// The headless harness: the game's code run without a window, for the tests,
// the benchmarks, the replay tool and the fuzz targets. This part starts the
// library with no display, fakes the 800 x 600 screen, plays in a data folder
// without its state and mutes the spawn trace; the clocks stepped by hand are
// the proving room's (proving/stepped_clock.h).
#pragma once

#include "game/play.h"
#include "proving/stepped_clock.h"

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
