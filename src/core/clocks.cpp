#include "core/clocks.h"

#include <allegro.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

thread_local std::atomic<int>* own_clocks[CLOCK_SLOTS] = {};
GameClock logic_pending(LOGIC_CLOCK);
GameClock anim_time(ANIM_CLOCK);

OwnClocks::OwnClocks() {
    for (int s = 0; s < CLOCK_SLOTS; ++s) {
        saved[s] = own_clocks[s];
    }
    own_clocks[LOGIC_CLOCK] = &logic;
    own_clocks[ANIM_CLOCK] = &anim;
}

OwnClocks::~OwnClocks() {
    for (int s = 0; s < CLOCK_SLOTS; ++s) {
        own_clocks[s] = saved[s];
    }
}

// The held animation clock's waiting ticks, and the callbacks running now:
// holding waits for those, so that none that began before the hold moves
// the clock after it.
static std::atomic<bool> anim_held(false);
static std::atomic<int> anim_owed(0);
static std::atomic<int> anim_counting(0);

// Wakes a loop waiting for the next logic tick.
static std::mutex tick_mutex;
static std::condition_variable tick_came;

// The timers' callbacks run on the library's timer thread, which never has
// clocks of its own; they count the timers' clocks.
void logic_counter() {
    logic_pending.Timers()++;
    // Taken after the count, so a waiter that saw none owed is already
    // waiting when told.
    { std::lock_guard<std::mutex> lock(tick_mutex); }
    tick_came.notify_all();
}

bool WaitForLogicTick(int most_ms) {
    std::unique_lock<std::mutex> lock(tick_mutex);
    return tick_came.wait_for(lock, std::chrono::milliseconds(most_ms),
                              [] { return logic_pending != 0; });
}

void anim_counter() {
    anim_counting++;
    if (anim_held) {
        anim_owed++;
    } else {
        anim_time.Timers()++;
    }
    anim_counting--;
}

static void WaitForCounting() {
    while (anim_counting != 0) {
    }
}

void HoldAnimClock() {
    if (own_clocks[ANIM_CLOCK] != nullptr) {
        return;
    }
    anim_held = true;
    WaitForCounting();
}

void LetAnimClockGo() {
    if (own_clocks[ANIM_CLOCK] != nullptr) {
        return;
    }
    anim_held = false;
    WaitForCounting();
    anim_time += anim_owed.exchange(0);
}

static std::atomic<int> pace_percent(100);
static bool clocks_installed = false;
static bool logic_running = false;

long ClockPeriod(int hz, int percent) {
    return static_cast<long>(static_cast<long long>(TIMERS_PER_SECOND) * 100 /
                             (static_cast<long long>(hz) * percent));
}

void InstallClocks() {
    StartLogicClock();
    install_int_ex(anim_counter, ClockPeriod(30, pace_percent));
    clocks_installed = true;
}

void SetClockPace(int percent) {
    pace_percent = percent < SLOWEST_PACE ? SLOWEST_PACE : percent > 100 ? 100 : percent;
    if (!clocks_installed) {
        return;
    }
    // Installing an installed callback again changes only its period.
    if (logic_running) {
        install_int_ex(logic_counter, ClockPeriod(60, pace_percent));
    }
    install_int_ex(anim_counter, ClockPeriod(30, pace_percent));
}

int ClockPace() {
    return pace_percent;
}

void StopLogicClock() {
    remove_int(logic_counter);
    logic_running = false;
}

void StartLogicClock() {
    install_int_ex(logic_counter, ClockPeriod(60, pace_percent));
    logic_running = true;
}

std::atomic<int>& GameClock::Current() const {
    std::atomic<int>* own = own_clocks[slot];
    return own != nullptr ? *own : const_cast<std::atomic<int>&>(timers);
}
