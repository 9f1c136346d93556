// The player: its three controls turned into a state, a velocity and shots;
// motion and the bullets' flight; resting on floors; drawing at the view's
// anchor point.
#pragma once

#include "anim/anim.h"
#include "combat/combat.h"
#include "core/clocks.h"
#include "core/frame.h"
#include "core/vec2.h"
#include "levels/levels.h"

#include <cmath>
#include <list>

enum State { STAND, CROUCH, SHOOT };

// The view keeps the player's feet at this point of the frame: centred, three
// quarters of the way down.
const int VIEW_FEET_X = FRAME_W / 2;
const int VIEW_FEET_Y = 3 * FRAME_H / 4;

// The point of the level at the frame's top left corner.
struct ViewOrigin {
    int x = 0;
    int y = 0;
};
// The view's origin with the player's feet at `feet`.
inline ViewOrigin ViewOf(const Vec2f& feet) {
    return {static_cast<int>(feet.mx) - VIEW_FEET_X, static_cast<int>(feet.my) - VIEW_FEET_Y};
}

// What the player did in a logic tick that its rules decided: a shot, a jump.
class Acted {
  public:
    bool fired = false;
    bool jumped = false;
};

// What the player is told to do in a logic tick; the game fills it in from
// whatever the person plays with.
class Controls {
  public:
    bool run = false;
    bool crouch = false; // letting go jumps
    bool fire = false;
};

class Player {
  public:
    Vec2f pos;
    Vec2f lastpos;
    Vec2f vel;
    State state = STAND;
    bool jumpable = false;
    int last_bul_add;
    Controls controls;
    // Recoil pushes back no faster than this, in pixels a tick (firing clamps it).
    static constexpr float LEFT_LIMIT = -7;
    Animation* slow;
    Animation* fast;
    Animation* crouch;
    Animation* shoot;

    // The first shot can come a whole shot interval after construction.
    Player(Animation* slow, Animation* fast, Animation* crouch, Animation* shoot)
        : last_bul_add(anim_time), slow(slow), fast(fast), crouch(crouch), shoot(shoot) {}

    // One logic tick, at the animation clock `now`. Nothing but recoil slows the
    // player down: there is no friction. A ghost replays a tick at the clock it
    // was first played at. Returns whether it fired and jumped.
    Acted Control(std::list<Bullet>& bullets, Levels& levels, int level, int now = anim_time) {
        const double ACCELERATION = 0.2;
        const double GRAVITY = 0.3;
        const float FALL_LIMIT = 15, RIGHT_LIMIT = 10;

        Acted acted;
        if (controls.run) {
            vel.mx += ACCELERATION;
        }
        if (controls.crouch) {
            // Crouching blocks jumping and shooting alike.
            state = CROUCH;
        } else {
            // A jump is letting go of the crouch while on a floor.
            if (state == CROUCH && jumpable) {
                vel.my = -0.5 * std::fabs(vel.mx) - 5;
                acted.jumped = true;
            }
            if (controls.fire) {
                state = SHOOT;
                acted.fired = Fire(bullets, now);
                if (vel.mx < LEFT_LIMIT) {
                    vel.mx = LEFT_LIMIT;
                }
            } else {
                state = STAND;
            }
        }
        vel.my += GRAVITY;
        if (vel.my > FALL_LIMIT) {
            vel.my = FALL_LIMIT;
        }
        if (vel.mx > RIGHT_LIMIT) {
            vel.mx = RIGHT_LIMIT;
        }
        pos += vel;
        MoveBullets(bullets, levels, level, now);
        return acted;
    }

    // The ground under the feet: a line 100 pixels wide, sampled left to right at
    // steps one pixel shorter than a tile, so no tile between samples is missed.
    bool CollideTest(Levels& levels, Vec2f p, int level) {
        const float HALF_SPAN = 50;
        for (float x = p.mx - HALF_SPAN; x < p.mx + HALF_SPAN; x += levels.TileWidth() - 1) {
            if (levels.Collide(Vec2f(x, p.my), level)) {
                return true;
            }
        }
        return false;
    }

    // Feet sunk into a solid row are lifted onto its top, which never tests solid,
    // so one lift ends the loop. The remainder of a truncating division keeps the
    // fraction of y and is negative for a negative y.
    void Collide(Levels& levels, int level) {
        while (CollideTest(levels, pos, level)) {
            pos.my -= static_cast<int>(pos.my) % levels.TileHeight();
            vel.my = 0;
        }
        jumpable = CollideTest(levels, pos + Vec2f(0, 1), level);
    }

    // The player always faces right, at the fixed point the view keeps it on. All
    // four animations run on the one clock, so switching keeps the phase.
    void Draw(BITMAP* buffer) { Look()->Draw2(VIEW_FEET_X, VIEW_FEET_Y, anim_time, 0, buffer); }

    // The animation the player is shown with in its state.
    Animation* Look() const {
        const float FAST_WALK = 2;
        if (state == CROUCH) {
            return crouch;
        }
        if (state == SHOOT) {
            return shoot;
        }
        return vel.mx > FAST_WALK ? fast : slow;
    }

  private:
    // The bullet starts at the muzzle, from the position before this tick's motion,
    // with the speed after the recoil and the vertical speed before gravity.
    bool Fire(std::list<Bullet>& bullets, int now) {
        const int SHOT_INTERVAL = 9;
        const float RECOIL = 1;
        if (now - last_bul_add <= SHOT_INTERVAL) {
            return false;
        }
        vel.mx -= RECOIL;
        Bullet bullet;
        bullet.pos = pos + Vec2f(94, -250);
        bullet.vel = Vec2f(vel.mx + 8, vel.my * 0.01);
        bullet.time = now;
        bullets.push_back(bullet);
        last_bul_add = now;
        return true;
    }

    // Bullets pass through walls; they only age out or leave the level.
    void MoveBullets(std::list<Bullet>& bullets, Levels& levels, int level, int now) {
        const int BULLET_LIFETIME = 15;
        for (Bullet& b : bullets) {
            b.pos += b.vel;
        }
        for (auto b = bullets.begin(); b != bullets.end();) {
            if (now - b->time > BULLET_LIFETIME || b->pos.mx > levels.Width(level)) {
                b = bullets.erase(b);
            } else {
                ++b;
            }
        }
    }
};
