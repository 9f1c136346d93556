// The two clocks that pace the game: the 60 Hz logic ticks owed and the 30 Hz
// animation clock, both counted on the library's timer thread.
#pragma once

#include <atomic>

// Logic ticks (1/60 s) not yet simulated; consumed by the level loop and the score count.
extern std::atomic<int> logic_pending;
// Animation ticks (1/30 s) since the timers were installed; never reset.
extern std::atomic<int> anim_time;

void logic_counter();
void anim_counter();

// Sleeps until a logic tick is owed, or `most_ms` have passed; true when one
// is. The logic clock's callback wakes it.
bool WaitForLogicTick(int most_ms);

// How often a waiting screen looks at the keys: far more often than a key
// press lasts, far less often than a busy loop.
const int KEY_POLL_MS = 10;

// Installs the 60 Hz logic clock, then the 30 Hz animation clock.
void InstallClocks();
// Stops the 60 Hz logic clock, or starts it again: while a demo plays an
// attempt back, the ticks owed are its own.
void StopLogicClock();
void StartLogicClock();

// While the animation clock is held, its ticks wait and are added when it
// is let go: whatever is read in between reads one time, which may be set
// meanwhile. The attempt loop holds it for each logic step and for each
// frame with its end tests, so that a demo can keep (and give back) the
// very clock each of them read.
void HoldAnimClock();
void LetAnimClockGo();

// The animation clock held for the lifetime of the object.
class HeldAnimClock {
  public:
    HeldAnimClock() { HoldAnimClock(); }
    ~HeldAnimClock() { LetAnimClockGo(); }
    HeldAnimClock(const HeldAnimClock&) = delete;
    HeldAnimClock& operator=(const HeldAnimClock&) = delete;
};
