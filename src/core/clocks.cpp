#include "core/clocks.h"

#include <allegro.h>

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
