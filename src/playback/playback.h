// A run recorded into a demo, and a demo played back, through the attempt
// loop's hooks: the game's own loop, with each step's keys and clock written
// down as they come, or taken from the demo.
#pragma once

#include "demo/demo.h"
#include "game/play.h"

#include <chrono>
#include <ostream>
#include <string>

// A step as the run held it, and the run holding a recorded step.
DemoStep StepOf(const Actions& held, int clock);
void HoldStep(const DemoStep& step, Actions& held);

DemoEnd DemoEndOf(Ending ending);

// Writes the run to a demo while the hooks it was given to play it go on as
// before.
class DemoRecorder {
  public:
    explicit DemoRecorder(std::ostream& out) : writer(out) {}

    // The header, for the run about to be played on the level list in the
    // working directory.
    void Begin(const Run& run);
    // Adds the recording to `hooks`, which play `run`.
    void Attach(PassHooks& hooks, Run& run);
    // After the levels: a run left unfinished ends its last attempt as quit.
    void EndLevels(const Run& run, bool won);
    // The run's end: its score, the initials entered for the table and its
    // time in logic steps.
    void Finish(int score, const std::string& initials, long run_ticks);
    // Why a write of the demo failed (DemoWriter's); empty while none did.
    const std::string& WriteFailure() const { return writer.failure; }

  private:
    DemoWriter writer;
    void StartAttempt(const Run& run);
};

// How a playback went against its demo: as recorded, as recorded as far as a
// demo cut short goes (it has no line for the run's end), or otherwise.
enum class DemoPlayed { AS_RECORDED, CUT_SHORT, OTHERWISE };

// Plays a demo back: every attempt's steps with their keys and clock, the
// passes as they fell. Whatever drives the window (pacing, pictures, Escape)
// stays with the hooks it is attached to.
class DemoPlayer {
  public:
    Demo demo;
    // The attempt being played and its next step.
    size_t attempt = 0;
    size_t step = 0;
    // Set when the demo has no more to play, or the run left what it
    // recorded (a level or an ending that differs): the run is left there.
    bool over = false;
    std::string mismatch;

    explicit DemoPlayer(const Demo& demo) : demo(demo) {}

    // Replaces `hooks`' input, clocks and passes with the demo's. `paced`:
    // the steps come at the game's own speed, with the timers stopped while
    // an attempt plays and running again for the pictures; unpaced (no
    // timers at all), as fast as they run.
    void Attach(PassHooks& hooks, Run& run, bool paced);
    // Whether the run ended as the demo did: every attempt, the same score.
    DemoPlayed Outcome(const Run& run, bool won) const;
    // Where a demo cut short stops: "in attempt 6", "after attempt 5".
    std::string WhereCut() const;

  private:
    void StartAttempt(Run& run);
    void CheckEnding(const Settled& settled);
    int PassLength() const;
    void Pace(int steps);
    std::chrono::steady_clock::time_point next_pass;
};

// "4:12.35": minutes, seconds and hundredths of `ticks` logic ticks.
std::string RunTimeText(long ticks);
