/*
 * Replays a recorded attempt with a player of its own and draws it pale and see-through. The
 * constructor restores what CarriedOverOf noted, Step feeds one recorded step at a time to
 * StepPlayer, and Draw shows the figure at the clock of the last step taken. The tinted bitmaps
 * sit in a cache that copies of a ghost share.
 */
#include "ghost/ghost.h"

#include "playback/playback.h"

// How much of the figure shows through: the rest is what lies behind it.
static const int SEE_THROUGH_ALPHA = 110;
// How far each colour of the figure is taken towards white, in 256ths.
static const int PALENESS = 150;

// The last shot is kept as an age, so it fits another clock: a start at 1000 after a shot at 940
// gives 60, and an attempt starting at 5000 restores 4940.
CarriedOver CarriedOverOf(const Player& me, int start_clock) {
    CarriedOver carried;
    carried.stance = static_cast<int>(me.state);
    carried.on_floor = me.jumpable;
    carried.since_shot = start_clock - me.last_bul_add;
    return carried;
}

PaleFigures::~PaleFigures() {
    for (auto& entry : made) {
        destroy_bitmap(entry.second);
    }
}

// Channel 100 becomes 100 + 155 * 150 / 256 = 190, and 255 stays 255, so the result never
// overflows.
static int Paler(int channel) {
    return channel + (255 - channel) * PALENESS / 256;
}

BITMAP* PaleFigures::Of(const Image* image, int depth) {
    auto found = made.find(image);
    if (found != made.end() && bitmap_color_depth(found->second) == depth) {
        return found->second;
    }
    BITMAP* copy = create_bitmap_ex(depth, image->w, image->h);
    if (copy == nullptr) {
        return nullptr;
    }
    int mask = bitmap_mask_color(copy);
    clear_to_color(copy, mask);
    image->sprite.Draw(copy, 0, 0);
    for (int y = 0; y < copy->h; ++y) {
        for (int x = 0; x < copy->w; ++x) {
            int c = getpixel(copy, x, y);
            if (c != mask) {
                putpixel(copy, x, y,
                         makecol_depth(depth, Paler(getr_depth(depth, c)),
                                       Paler(getg_depth(depth, c)), Paler(getb_depth(depth, c))));
            }
        }
    }
    // The old copy, of another depth, goes only once its replacement exists, so a failed creation
    // leaves the map's pointer valid.
    if (found != made.end()) {
        destroy_bitmap(found->second);
    }
    made[image] = copy;
    return copy;
}

Ghost::Ghost(const Player& like, const DemoAttempt& attempt, const CarriedOver& start, Vec2f at)
    : me(like), attempt(attempt), clock(attempt.start_clock) {
    me.pos = at;
    me.vel = Vec2f(0, 0);
    me.state = static_cast<State>(start.stance);
    me.jumpable = start.on_floor;
    me.last_bul_add = attempt.start_clock - start.since_shot;
}

void Ghost::Step(Levels& levels) {
    if (Over()) {
        return;
    }
    DemoStep next = attempt.StepAt(step++);
    Actions held;
    HoldStep(next, held);
    StepPlayer(me, bullets, levels, attempt.level, held, next.clock);
    clock = next.clock;
}

void Ghost::Draw(BITMAP* buffer, int x0, int y0) const {
    const Image* image = me.Look()->GetImage(clock);
    BITMAP* figure = pale->Of(image, bitmap_color_depth(buffer));
    if (figure == nullptr) {
        return;
    }
    // Anchored at the feet, as the player is, at its own place in the level.
    int left = static_cast<int>(me.pos.mx) - x0 - image->w / 2;
    // The image's bottom edge lands on pos.my: feet at 300, a view at 0 and a height of 64 give
    // 236.
    int top = static_cast<int>(me.pos.my) - y0 - image->h;
    set_trans_blender(0, 0, 0, SEE_THROUGH_ALPHA);
    draw_trans_sprite(buffer, figure, left, top);
}
