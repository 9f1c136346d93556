// The level loop's sleep until the next logic tick: a tick owed already
// returns at once, one that comes meanwhile wakes it, and with none it gives
// up after its bound.
#include "core/clocks.h"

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
