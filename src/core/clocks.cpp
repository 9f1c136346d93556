#include "core/clocks.h"

#include <allegro.h>

std::atomic<int> logic_pending(0);
std::atomic<int> anim_time(0);

void logic_counter() {
    logic_pending++;
}

void anim_counter() {
    anim_time++;
}

void InstallClocks() {
    install_int_ex(logic_counter, BPS_TO_TIMER(60));
    install_int_ex(anim_counter, BPS_TO_TIMER(30));
}
