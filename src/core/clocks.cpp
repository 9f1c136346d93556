#include "core/clocks.h"

#include <allegro.h>

#include <chrono>

std::atomic<int> logic_pending(0);
std::atomic<int> anim_time(0);

// The held animation clock's waiting ticks, and the callbacks running now:
// holding waits for those, so that none that began before the hold moves
// the clock after it.
static std::atomic<bool> anim_held(false);
static std::atomic<int> anim_owed(0);
static std::atomic<int> anim_counting(0);

void logic_counter() {
    logic_pending++;
}

void anim_counter() {
    anim_counting++;
    if (anim_held) {
        anim_owed++;
    } else {
        anim_time++;
    }
    anim_counting--;
}

static void WaitForCounting() {
    while (anim_counting != 0) {
    }
}

void HoldAnimClock() {
    anim_held = true;
    WaitForCounting();
}

void LetAnimClockGo() {
    anim_held = false;
    WaitForCounting();
    anim_time += anim_owed.exchange(0);
}

namespace {

using TickClock = std::chrono::steady_clock;
// The sleep ends this long before a change is expected, for the sleep's own
// lateness and a change the timer thread brings early on its schedule.
const auto WAKE_BEFORE = std::chrono::milliseconds(2);
// A change expected this long ago and not yet come is late, not missed: it is
// looked for, not slept past.
const auto LATE = std::chrono::milliseconds(3);
// Only a change seen within this long of the last look without it tells when
// the changes come.
const auto SEEN_WITHIN = std::chrono::milliseconds(2);

// A count the library's timer thread moves on a fixed schedule (the logic
// ticks), and a moment just before it last moved, when that was
// seen closely: the next moves come whole periods after it.
class Beat {
  public:
    TickClock::duration period;
    TickClock::time_point moved_after;
    bool known = false;

    explicit Beat(TickClock::duration period) : period(period) {}

    // Whole milliseconds to sleep from now before looking every millisecond.
    int SleepMs() const {
        if (!known) {
            return 0;
        }
        auto phase = (TickClock::now() - moved_after) % period;
        if (phase < LATE || phase >= period - WAKE_BEFORE) {
            return 0;
        }
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(period - WAKE_BEFORE - phase)
                .count());
    }
    void Moved(TickClock::time_point after) {
        moved_after = after;
        known = true;
    }
};

Beat logic_beat(std::chrono::microseconds(1000000 / 60));

} // namespace

void WaitForLogicTick() {
    if (logic_pending != 0) {
        return;
    }
    int sleep_ms = logic_beat.SleepMs();
    if (sleep_ms > 0) {
        rest(sleep_ms);
        // A tick already there was slept past: its schedule is not known
        // after all, and is looked for afresh.
        if (logic_pending != 0) {
            logic_beat.known = false;
            return;
        }
    }
    TickClock::time_point without = TickClock::now();
    for (;;) {
        TickClock::time_point looked = TickClock::now();
        if (logic_pending != 0) {
            if (looked - without <= SEEN_WITHIN) {
                logic_beat.Moved(without);
            }
            return;
        }
        without = looked;
        rest(1);
    }
}

void InstallClocks() {
    StartLogicClock();
    install_int_ex(anim_counter, BPS_TO_TIMER(30));
}

void StopLogicClock() {
    remove_int(logic_counter);
}

void StartLogicClock() {
    install_int_ex(logic_counter, BPS_TO_TIMER(60));
}
