// The level loop's sleep until the next logic tick: a tick owed already
// returns at once, one that comes meanwhile wakes it, and with none it gives
// up after its bound.
#include "core/clocks.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Clocks, TheWaitForALogicTickWakesWhenTheClockTicks) {
    using Clock = std::chrono::steady_clock;
    logic_pending = 1;
    EXPECT_TRUE(WaitForLogicTick(0)) << "a tick already owed";

    logic_pending = 0;
    EXPECT_FALSE(WaitForLogicTick(1)) << "no tick came";

    // Ticks from another thread, as the library's timer calls the counter;
    // a wait that missed them would sleep out its whole minute.
    for (int tick = 0; tick < 20; ++tick) {
        logic_pending = 0;
        std::thread timer([tick] {
            std::this_thread::sleep_for(std::chrono::microseconds(100 * tick));
            logic_counter();
        });
        Clock::time_point start = Clock::now();
        EXPECT_TRUE(WaitForLogicTick(60000)) << "tick " << tick;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << "tick " << tick;
        timer.join();
    }
    logic_pending = 0;
}

// A thread with clocks of its own (a search's worker beside the game) reads
// and sets only those; the timers go on counting theirs, which every other
// thread reads, and its holds of the animation clock hold nothing.
TEST(Clocks, AThreadWithClocksOfItsOwnNeitherReadsNorMovesTheTimers) {
    anim_time = 500;
    logic_pending = 0;
    int seen_anim = -1, seen_logic = -1, after_anim = -1;
    std::thread worker([&] {
        {
            OwnClocks own;
            seen_anim = anim_time;
            anim_time = 7;
            anim_time++;
            logic_pending = 3;
            logic_pending--;
            HoldAnimClock();
            anim_counter(); // as the timer thread would, meanwhile
            LetAnimClockGo();
            seen_logic = logic_pending;
            EXPECT_EQ(8, own.anim.load());
            EXPECT_EQ(2, own.logic.load());
            EXPECT_EQ(8, anim_time.load()) << "the timers' tick is not the thread's";
        }
        after_anim = anim_time;
    });
    worker.join();
    EXPECT_EQ(0, seen_anim) << "a thread's own clock starts at 0";
    EXPECT_EQ(2, seen_logic);
    EXPECT_EQ(501, anim_time.load()) << "the timers' clock counted its one tick only";
    EXPECT_EQ(0, logic_pending.load());
    EXPECT_EQ(501, after_anim) << "with its own clocks gone, the thread reads the timers' again";
    anim_time = 0;
}

// The speed assist slows both clocks by the same share: at 100 % their
// periods are the library's own for 60 and 30 ticks a second, and at 50 %
// each tick takes twice as long.
TEST(Clocks, TheGamesSpeedStretchesBothClocksPeriods) {
    struct {
        int hz;
        int percent;
        long period;
    } cases[] = {{60, 100, BPS_TO_TIMER(60)}, {30, 100, BPS_TO_TIMER(30)},
                 {60, 50, TIMERS_PER_SECOND / 30}, {30, 50, TIMERS_PER_SECOND / 15},
                 {60, 70, TIMERS_PER_SECOND / 42}, {30, 90, TIMERS_PER_SECOND / 27}};
    for (auto c : cases) {
        EXPECT_EQ(c.period, ClockPeriod(c.hz, c.percent)) << c.hz << " Hz at " << c.percent;
    }
    // The pace a setting gives stays within the speeds the game offers.
    for (auto [asked, kept] : {std::pair{70, 70}, {40, SLOWEST_PACE}, {120, 100}, {100, 100}}) {
        SetClockPace(asked);
        EXPECT_EQ(kept, ClockPace()) << asked;
    }
    SetClockPace(100);
}
