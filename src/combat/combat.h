// Combat: the player's bullets, the pixel-exact hits that kill targets, and the
// blood drops a killed target bursts into.
#pragma once

#include "core/helper.h"
#include "core/vec2.h"
#include "levels/levels.h"

#include <cmath>
#include <list>

class Bullet {
  public:
    Vec2f pos;
    Vec2f vel;
    // anim_time when fired; bullets age in animation ticks.
    int time = 0;

    // (x, y) is the world point shown at the top-left corner of `dest`. A disc that
    // swells with the world x, between two mirrored sine waves that drift with time.
    void Draw(int x, int y, BITMAP* dest) const {
        const int red = makecol(255, 0, 0);
        const int phase = anim_time / 5;
        auto wave = [phase](int i) { return 20 * std::sin(0.05 * (i + phase)); };
        for (int ix = static_cast<int>(pos.mx) - 10; ix < pos.mx + 10; ++ix) {
            line(dest, ix - x, static_cast<int>(pos.my + wave(ix) - y), ix - x + 1,
                 static_cast<int>(pos.my + wave(ix + 1) - y), red);
            line(dest, ix - x, static_cast<int>(pos.my - wave(ix) - y), ix - x + 1,
                 static_cast<int>(pos.my - wave(ix + 1) - y), red);
        }
        int radius = static_cast<int>(5 * std::fabs(std::sin(0.005 * pos.mx))) + 2;
        circlefill(dest, static_cast<int>(pos.mx) - x, static_cast<int>(pos.my) - y, radius, red);
    }
};

class Blood {
  public:
    Vec2f pos;
    // Phase of the sideways sway, 0 to 19.
    int offset = 0;
    // anim_time at the kill plus 0 to 19: the base of the drop's age.
    int time = 0;

    // A red streak about 10 pixels tall that sways with the world row it is on.
    void Draw(int x, int y, BITMAP* dest) const {
        const int red = makecol(255, 0, 0);
        auto sway = [this](int i) { return 10 * std::sin(0.04 * (i + offset)); };
        for (int iy = static_cast<int>(pos.my) - 5; iy < pos.my + 5; ++iy) {
            line(dest, static_cast<int>(pos.mx + sway(iy) - x), iy - y,
                 static_cast<int>(pos.mx + sway(iy + 1) - x), iy - y + 1, red);
        }
    }
};

// Tests every bullet against the visible pixels of every target; each hit removes
// the bullet and the target and bursts the target into blood. Returns the kills.
int Kill(std::list<Bullet>& bullets, std::list<Target>& targets, std::list<Blood>& blood);

// One logic tick of every drop: it sinks, and expires once old enough.
void BloodStep(std::list<Blood>& blood);
