// One attempt at a level played from an input script through the game's own
// attempt loop, on stepped clocks, with no window: what a search plays its
// candidates on, what judges a script's timing and records a proof.
#pragma once

#include "core/datafiles.h"
#include "proving/moves.h"
#include "proving/stepped_clock.h"

#include "game/play.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// How a replayed attempt ended.
class Outcome {
  public:
    Ending ending = NOT_YET;
    int ticks = 0;
    int kills = 0;
    int required = 0;
    int remaining = 0;
    int time_limit = 0;

    // A fifth of the time limit, rounded up.
    int TimeNeeded() const { return (time_limit + 4) / 5; }
    bool WonWithTimeToSpare() const {
        return ending == WIN && kills >= required && remaining >= TimeNeeded();
    }
    std::string Describe() const;
};

// One attempt at a level of a level list (the data folder's in the working
// directory, unless told otherwise), on
// fixed clocks and a fixed random sequence: the animation clock is 0 when the
// run is built and the attempt starts, the random sequence starts as the
// unseeded game's does (seed 1) unless told otherwise, and the clock advances
// one tick every second logic tick, as the real timers run.
class Replayer {
  public:
    std::unique_ptr<Run> run;
    SteppedClock clock;
    // The script's keys reach the player through these bindings, as a
    // person's do, held in key states of the replayer's own: replayers on
    // several threads, or beside the game's window, never share a key.
    Input input;
    volatile char keys[KEY_MAX] = {};

    explicit Replayer(int level, unsigned seed = 1, const std::string& level_list = LEVEL_LIST);
    // A replayer of `run`'s level on `run`'s loaded data, standing where
    // `run` stands (with a clock at 0): a search's worker restores its
    // candidates into one.
    explicit Replayer(const Run& run);
    // The attempt from its start again, as a fresh replayer would play it,
    // without loading the data again: many replays of one level are cheap.
    void Restart(unsigned seed = 1);
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    Outcome Result() const;
    // Plays the script from the current tick through the game's attempt loop,
    // one logic step a pass, until the attempt ends or the script does;
    // `after_tick` sees every step, `listeners` watch as in a mode.
    Outcome Play(const Moves& moves, const std::function<void(Replayer&)>& after_tick = nullptr,
                 const PlayListeners& listeners = PlayListeners());
};

// The map images named by the level list in the working directory, in
// playing order; none when the list cannot be read as the game reads it.
std::vector<std::string> LevelMapNames();

// A level's script sits beside its map's source, named after it: the map
// level01.bmp is played by level01.moves in `folder`.
std::string ScriptOfMap(const std::string& folder, const std::string& map);
