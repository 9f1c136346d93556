// A run recorded into a demo, and a demo played back: the game's own attempt
// loop, with each step's keys and clock written down by a listener as they
// come, or taken from the demo by the mode's source.
#pragma once

#include "demo/demo.h"
#include "game/play.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

// A step as the run held it, and the run holding a recorded step.
DemoStep StepOf(const Actions& held, int clock);
void HoldStep(const DemoStep& step, Actions& held);

DemoEnd DemoEndOf(Ending ending);

// Writes a run to a demo as it is played: a listener of its attempts.
class DemoRecorder {
  public:
    explicit DemoRecorder(std::ostream& out) : writer(out) {}

    // The header, for `run`, set up and about to be played on its level list.
    void Begin(const Run& run);
    // What writes the run down: each attempt from its set-up, each step's
    // keys and clock, where each pass's end tests fell and the clock they
    // read, how the attempt ended; a run left unfinished ends its last
    // attempt as quit. The recorder must outlive the listener's use.
    PlayListener Listener();
    // The run's end: its score, the initials entered for the table and its
    // time in logic steps.
    void Finish(int score, const std::string& initials, long run_ticks);
    // Why a write of the demo failed (DemoWriter's); empty while none did.
    const std::string& WriteFailure() const { return writer.failure; }

  private:
    DemoWriter writer;
};

// How a playback went against its demo: as recorded, as recorded as far as a
// demo cut short goes (it has no line for the run's end), or otherwise.
enum class DemoPlayed { AS_RECORDED, CUT_SHORT, OTHERWISE };

// A demo as the source of a run's controls and clocks: every attempt's steps
// with their keys and clock, the passes as they fell. The mode that plays it
// asks it for them in its source; the window (pacing, pictures, Escape) stays
// the mode's.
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
    // Between an attempt's start and its end's check.
    bool in_attempt = false;

    explicit DemoPlayer(const Demo& demo) : demo(demo) {}

    // `run`, just built, as the recorded run was set up: its skipping, the
    // clock its player took and its assists (the speed among them only as
    // what it was played at: the pace is the playback's own).
    void SetUp(Run& run) const;
    // Before an attempt is set up: the demo's next attempt must be at the
    // run's level.
    void BeforeAttempt(const Run& run);
    // The pass to come: how many steps it takes (0 when the demo has no more),
    // owed as logic ticks. A pass longer than the game ever takes
    // (MOST_STEPS_PER_FRAME) is no recording of the game's: the demo plays
    // otherwise there.
    int OwePass();
    // The clock the attempt starts at, a step's actions (then its clock),
    // and the clock the frame and end tests after the last step read.
    int StartClock() const;
    Actions Controls();
    int StepClock() const;
    int EndClock() const;
    // The run settled an attempt: it must end as the demo has it.
    void CheckEnding(const Settled& settled);
    // Whether the run ended as the demo did: every attempt, the same score.
    DemoPlayed Outcome(const Run& run, bool won) const;
    // Where a demo cut short stops: "in attempt 6", "after attempt 5".
    std::string WhereCut() const;
    // Where a playback stopped before its end stands: "before its first
    // attempt", "in attempt 3 at level 2", "after attempt 2".
    std::string WhereStopped() const;
    // Why a run went otherwise than its demo (Outcome OTHERWISE): the
    // mismatch found as it played, or where the run and the demo parted at
    // the end: an attempt whose steps ran out before it ended, a run won or
    // going on where the demo does not, another score.
    std::string WhyOtherwise(const Run& run, bool won) const;

  private:
    std::string Where() const;
};

// The clocks `player`'s demo gives a run's attempts, steps and passes, as the
// source of a mode that plays it.
void ClocksFromDemo(PassSource& source, DemoPlayer& player);
// The demo alone as the source of a run played as fast as it goes: its passes,
// attempts, clocks and controls, left where the demo is over, each ending
// checked against the demo's. `player` must outlive the source's use.
PassSource DemoSource(DemoPlayer& player);

// Waits until `due`, looking at `leave` every KEY_POLL_MS meanwhile; false
// when it said to leave.
bool WaitUntil(std::chrono::steady_clock::time_point due, const std::function<bool()>& leave);

// The real game's pace for the steps of a demo's passes: a pass of n steps
// comes n sixtieths of a second after the last, at the game's speed
// (ClockPace). A pass that comes late (a
// slow picture, a busy machine, a pause) restarts the pace rather than
// hurrying.
class DemoPace {
  public:
    // Waits for a pass of `steps`; false when `leave` said to stop waiting.
    bool Wait(int steps, const std::function<bool()>& leave);

  private:
    std::chrono::steady_clock::time_point next_pass;
};

// "4:12.35": minutes, seconds and hundredths of `ticks` logic ticks.
std::string RunTimeText(long ticks);
