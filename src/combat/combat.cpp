#include "combat/combat.h"

namespace {

// About one drop every 7 pixels in each direction.
const int BURST_STEP = 5, BURST_STEP_SPREAD = 5;
const int BURST_SKIP = 400;
const int DROP_OFFSETS = 20, DROP_DELAYS = 20;
const int DROP_LIFETIME = 40, DROP_LIFETIME_SPREAD = 20;

bool Hits(const Bullet& b, const Image* image, Vec2f corner) {
    float rx = b.pos.mx - corner.mx;
    float ry = b.pos.my - corner.my;
    return rx > 0 && rx < image->w && ry > 0 && ry < image->h &&
           image->Opaque(static_cast<int>(rx), static_cast<int>(ry));
}

// Samples the figure as drawn, mirrored for a target that moves left. The random
// sequence is shared with spawning and the blood step, so the order of its draws is fixed:
// per sample the skip, then offset, then delay; the column step after the
// sample, the row step after the row.
void Burst(const Target& t, const Image* image, Vec2f corner, std::vector<Blood>& blood,
           Random& random) {
    const int w = image->w, h = image->h;
    for (int sy = 0; sy < h; sy += BURST_STEP + random.Next() % BURST_STEP_SPREAD) {
        for (int sx = 0; sx < w; sx += BURST_STEP + random.Next() % BURST_STEP_SPREAD) {
            int ex = t.vel.mx < 0 ? w - 1 - sx : sx;
            if (random.Next() % BURST_SKIP == 0) {
                continue;
            }
            if (image->Opaque(ex, sy)) {
                Blood drop;
                drop.pos = corner + Vec2f(static_cast<float>(sx), static_cast<float>(sy));
                drop.offset = random.Next() % DROP_OFFSETS;
                drop.time = anim_time + random.Next() % DROP_DELAYS;
                blood.push_back(drop);
            }
        }
    }
}

} // namespace

int Kill(std::list<Bullet>& bullets, std::vector<Target>& targets, std::vector<Blood>& blood,
         Random& random, std::vector<const Animation*>* killed) {
    int killcount = 0;
    for (auto t = targets.begin(); t != targets.end();) {
        // The stored, unmirrored frame at the bare clock: the drawing's animoff
        // is not added, so the tested frame may differ from the one shown.
        const Image* image = t->walk->GetImage(anim_time);
        // The half width truncates, as in the drawing.
        Vec2f corner =
            t->pos - Vec2f(static_cast<float>(image->w / 2), static_cast<float>(image->h));
        auto b = bullets.begin();
        while (b != bullets.end() && !Hits(*b, image, corner)) {
            ++b;
        }
        if (b == bullets.end()) {
            ++t;
            continue;
        }
        Burst(*t, image, corner, blood, random);
        ++killcount;
        if (killed != nullptr) {
            killed->push_back(t->walk);
        }
        bullets.erase(b);
        t = targets.erase(t);
    }
    return killcount;
}

void BloodStep(std::vector<Blood>& blood, Random& random) {
    // 0.5 + (draw % 3) / 2 by the draw's remainder. Added in float, it gives
    // the very sum that adding it in double and rounding back to float gives:
    // a double holds more than twice a float's digits.
    static const float SINKS[3] = {0.5f, 0.5f, 1.5f};
    const int now = anim_time;
    // The spread is only looked at for a drop older than the shortest
    // lifetime: one timed before this.
    const int young = now - DROP_LIFETIME;
    // Each drop draws its sink, then its lifetime's spread, whether it expires or not.
    // The drops kept close up behind in their order, so the drops stay in one
    // block of memory that drawing them reads straight through.
    size_t read = 0, kept = 0;
    random.Pairs(static_cast<long>(blood.size()), [&](unsigned sink, int spread) {
        Blood& d = blood[read++];
        d.pos.my += SINKS[sink % 3];
        if (!(d.time < young && now - d.time > DROP_LIFETIME + spread % DROP_LIFETIME_SPREAD)) {
            blood[kept++] = d;
        }
    });
    blood.resize(kept);
}
