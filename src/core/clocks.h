// The two clocks that pace the game: the 60 Hz logic ticks owed and the 30 Hz
// animation clock, both counted on the library's timer thread.
#pragma once

#include <atomic>

// The slots of a thread's own clocks (OwnClocks); null on a thread that reads
// the timers' clocks.
enum ClockSlot { LOGIC_CLOCK, ANIM_CLOCK, CLOCK_SLOTS };
extern thread_local std::atomic<int>* own_clocks[CLOCK_SLOTS];

// A clock that code reads and sets as a plain counter: the one the timers
// count, or, on a thread that has clocks of its own, that thread's own.
class GameClock {
  public:
    explicit GameClock(ClockSlot slot) : slot(slot) {}
    GameClock(const GameClock&) = delete;
    GameClock& operator=(const GameClock&) = delete;

    operator int() const { return Current().load(); }
    int load() const { return Current().load(); }
    GameClock& operator=(int value) {
        Current() = value;
        return *this;
    }
    int operator++(int) { return Current()++; }
    int operator--(int) { return Current()--; }
    GameClock& operator+=(int n) {
        Current() += n;
        return *this;
    }
    GameClock& operator-=(int n) {
        Current() -= n;
        return *this;
    }
    // The one the timers count, whichever thread asks.
    std::atomic<int>& Timers() { return timers; }

  private:
    std::atomic<int> timers{0};
    const ClockSlot slot;

    // Out of line, so that only the unit that defines the thread's own
    // clocks touches them: the sanitizer build misread them when reached from
    // some other units (a load of null in the question before a run ends).
    std::atomic<int>& Current() const;
};

// Logic ticks (1/60 s) not yet simulated; consumed by the level loop and the score count.
extern GameClock logic_pending;
// Animation ticks (1/30 s) since the timers were installed; never reset.
extern GameClock anim_time;

// Gives the thread that makes it clocks of its own for the object's lifetime,
// both starting at 0 and counted by no timer: a thread that steps runs by hand
// beside the game's own loop (a search's workers) reads and sets only these,
// and its holds of the animation clock hold nothing.
class OwnClocks {
  public:
    std::atomic<int> logic{0};
    std::atomic<int> anim{0};

    OwnClocks();
    ~OwnClocks();
    OwnClocks(const OwnClocks&) = delete;
    OwnClocks& operator=(const OwnClocks&) = delete;

  private:
    std::atomic<int>* saved[CLOCK_SLOTS];
};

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

// The game's speed assist: both clocks run at `percent` (50 to 100) of their
// rates, so the game plays slower while every rule, the tick count and a
// demo stay as they are. Takes effect at once on installed clocks.
void SetClockPace(int percent);
int ClockPace();
// The timer period, in the library's timer units, of a clock of `hz` ticks a
// second run at `percent` of its rate.
long ClockPeriod(int hz, int percent);
// The slowest pace and the steps between the paces the game offers.
const int SLOWEST_PACE = 50;
const int PACE_STEP = 10;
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
