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

// How often a waiting screen looks at the keys: far more often than a key
// press lasts, far less often than a busy loop.
const int KEY_POLL_MS = 10;

// Installs the 60 Hz logic clock, then the 30 Hz animation clock.
void InstallClocks();
