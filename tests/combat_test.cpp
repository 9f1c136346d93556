#include "combat/combat.h"
#include "levels_fixture.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Seven wide, so the half width truncates; the first row and column are opaque,
// so only the strict bounds keep a bullet on the edge from hitting.
const std::vector<std::string> FIGURE = {
    "#######", //
    "#######", //
    "#mm####", //
    "#mm####", //
    "#######", //
    "#######", //
};

// Opaque on its left half as stored, so on its right half when drawn mirrored.
const std::vector<std::string> HALF_FIGURE(10, "##########mmmmmmmmmm");

class KillTest : public ::testing::Test {
  protected:
    TempDir dir;
    WorkIn in{dir.path};
    Animation figure{WriteAnim(dir, "figure.anim", {{FIGURE, 1}})};
    Animation half{WriteAnim(dir, "half.anim", {{HALF_FIGURE, 1}})};
    std::list<Bullet> bullets;
    std::vector<Target> targets;
    std::vector<Blood> blood;
    Random random;

    void SetUp() override { anim_time = 1000; }

    // A target whose image has its top-left corner at `corner`; `id` goes into
    // animoff, which the hit test ignores.
    void AddTarget(Animation* walk, Vec2f corner, int id, float vx = 1) {
        const Image* image = walk->GetImage(anim_time);
        Target t;
        t.pos = corner + Vec2f(static_cast<float>(image->w / 2), static_cast<float>(image->h));
        t.vel = Vec2f(vx, 0);
        t.walk = walk;
        t.animoff = id;
        targets.push_back(t);
    }

    // `id` goes into the bullet's time, which the hit test ignores.
    void AddBullet(Vec2f pos, int id) {
        Bullet b;
        b.pos = pos;
        b.time = id;
        bullets.push_back(b);
    }

    std::vector<int> TargetIds() const {
        std::vector<int> ids;
        for (const Target& t : targets) {
            ids.push_back(t.animoff);
        }
        return ids;
    }

    std::vector<int> BulletIds() const {
        std::vector<int> ids;
        for (const Bullet& b : bullets) {
            ids.push_back(b.time);
        }
        return ids;
    }
};

const Vec2f CORNER(100, 200);

TEST_F(KillTest, HitsOnlyStrictlyInsideOnOpaquePixels) {
    struct {
        float rx, ry;
        bool hit;
    } cases[] = {
        {0, 1, false},                             // left edge
        {1, 0, false},                             // top edge
        {7, 1, false},                             // rx = w
        {1, 6, false},                             // ry = h
        {0.01f, 0.01f, true},  {6.9f, 5.9f, true}, // beyond the corner of a rounded half width
        {1.5f, 2.5f, false},                       // mask colour
        {2.99f, 3.99f, false}, {3, 2.5f, true},    {-0.5f, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rx " << c.rx << " ry " << c.ry);
        bullets.clear();
        targets.clear();
        blood.clear();
        AddTarget(&figure, CORNER, 1);
        AddBullet(CORNER + Vec2f(c.rx, c.ry), 1);
        Target before = targets.front();
        EXPECT_EQ(c.hit ? 1 : 0, Kill(bullets, targets, blood, random));
        EXPECT_EQ(c.hit ? 0u : 1u, bullets.size());
        EXPECT_EQ(c.hit ? 0u : 1u, targets.size());
        EXPECT_EQ(c.hit, !blood.empty());
        if (!c.hit) {
            EXPECT_FLOAT_EQ(CORNER.mx + c.rx, bullets.front().pos.mx);
            EXPECT_FLOAT_EQ(before.pos.mx, targets.front().pos.mx);
            EXPECT_FLOAT_EQ(before.pos.my, targets.front().pos.my);
        }
    }
}

TEST_F(KillTest, BulletsAndTargetsPairUpInListOrder) {
    const Vec2f far(400, 200);
    const Vec2f inside = CORNER + Vec2f(3, 1);
    const Vec2f inside_far = far + Vec2f(3, 1);
    struct {
        const char* name;
        std::vector<Vec2f> targets; // ids 1, 2, ... in order
        std::vector<Vec2f> bullets; // ids 1, 2, ... in order
        int kills;
        std::vector<int> targets_left, bullets_left;
    } cases[] = {
        {"a miss", {CORNER}, {far}, 0, {1}, {1}},
        {"two bullets in one target: the first kills", {CORNER}, {inside, inside}, 1, {}, {2}},
        {"the second bullet kills a later target", {CORNER, CORNER}, {inside, inside}, 2, {}, {}},
        {"a bullet over two targets kills the first", {CORNER, CORNER}, {inside}, 1, {2}, {}},
        {"two targets in one call", {CORNER, far}, {inside_far, inside}, 2, {}, {}},
        {"the target after a killed one is tested",
         {CORNER, far, CORNER},
         {inside, inside},
         2,
         {2},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        targets.clear();
        bullets.clear();
        blood.clear();
        for (size_t i = 0; i < c.targets.size(); ++i) {
            AddTarget(&figure, c.targets[i], static_cast<int>(i) + 1);
        }
        for (size_t i = 0; i < c.bullets.size(); ++i) {
            AddBullet(c.bullets[i], static_cast<int>(i) + 1);
        }
        EXPECT_EQ(c.kills, Kill(bullets, targets, blood, random));
        EXPECT_EQ(c.targets_left, TargetIds());
        EXPECT_EQ(c.bullets_left, BulletIds());
        EXPECT_EQ(c.kills == 0, blood.empty());
    }
}

// A target moving left is drawn mirrored: it is hit where its stored image is
// opaque, and bleeds where its drawn figure was.
TEST_F(KillTest, LeftMoverIsHitAsStoredAndBleedsAsDrawn) {
    struct {
        float vx, rx;
        bool hit, blood_on_right;
    } cases[] = {
        {-1, 2, true, true},
        {-1, 15, false, false},
        {1, 2, true, false},
        {1, 15, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "vx " << c.vx << " rx " << c.rx);
        targets.clear();
        bullets.clear();
        blood.clear();
        random.Seed(1);
        AddTarget(&half, CORNER, 1, c.vx);
        AddBullet(CORNER + Vec2f(c.rx, 5), 1);
        EXPECT_EQ(c.hit ? 1 : 0, Kill(bullets, targets, blood, random));
        EXPECT_EQ(c.hit, !blood.empty());
        for (const Blood& d : blood) {
            EXPECT_EQ(c.blood_on_right, d.pos.mx - CORNER.mx >= 10) << d.pos.mx;
        }
    }
}

// The random sequence is shared with spawning and the blood step, so the burst must draw it in
// its fixed order: per sample the skip, then offset and delay; the column step
// after each sample, the row step after each row.
TEST_F(KillTest, BurstDrawsRandomNumbersInItsOrder) {
    const int SIZE = 300; // enough samples that some are skipped
    Animation solid(WriteAnim(dir, "solid.anim",
                              {{std::vector<std::string>(SIZE, std::string(SIZE, 'x')), 1}}));
    AddTarget(&solid, CORNER, 1);
    AddBullet(CORNER + Vec2f(5, 5), 1);
    random.Seed(42);
    ASSERT_EQ(1, Kill(bullets, targets, blood, random));
    int after_kill = random.Next();

    Random replay(42);
    std::vector<Blood> expected;
    int skipped = 0;
    for (int sy = 0; sy < SIZE; sy += 5 + replay.Next() % 5) {
        for (int sx = 0; sx < SIZE; sx += 5 + replay.Next() % 5) {
            if (replay.Next() % 400 == 0) {
                ++skipped;
                continue;
            }
            Blood d;
            d.pos = CORNER + Vec2f(static_cast<float>(sx), static_cast<float>(sy));
            d.offset = replay.Next() % 20;
            d.time = 1000 + replay.Next() % 20;
            expected.push_back(d);
        }
    }
    EXPECT_GT(skipped, 0);
    EXPECT_EQ(after_kill, replay.Next());
    ASSERT_EQ(expected.size(), blood.size());
    auto d = blood.begin();
    for (const Blood& e : expected) {
        EXPECT_EQ(e.pos.mx, d->pos.mx);
        EXPECT_EQ(e.pos.my, d->pos.my);
        EXPECT_EQ(e.offset, d->offset);
        EXPECT_EQ(e.time, d->time);
        ++d;
    }
}

// pos.mx never changes, so it names a drop.
std::vector<Blood> Drops(int count, int time) {
    std::vector<Blood> drops;
    for (int i = 0; i < count; ++i) {
        Blood d;
        d.pos = Vec2f(static_cast<float>(i), 0);
        d.time = time;
        drops.push_back(d);
    }
    return drops;
}

TEST(BloodStep, DropsSinkAndExpireWithinTheirWindow) {
    const int T = 500, COUNT = 300;
    std::vector<Blood> blood = Drops(COUNT, T + 19);
    std::map<int, float> last_y;
    int small_steps = 0, large_steps = 0;
    Random random(3);
    for (int now = T; now <= T + 79; ++now) {
        anim_time = now;
        for (int tick = 0; tick < 2; ++tick) { // two logic ticks per animation tick
            BloodStep(blood, random);
            for (const Blood& d : blood) {
                float step = d.pos.my - last_y[static_cast<int>(d.pos.mx)];
                last_y[static_cast<int>(d.pos.mx)] = d.pos.my;
                small_steps += step == 0.5f;
                large_steps += step == 1.5f;
                ASSERT_TRUE(step == 0.5f || step == 1.5f) << step;
            }
        }
        if (now < T + 60) {
            ASSERT_EQ(static_cast<size_t>(COUNT), blood.size()) << "at T + " << now - T;
        }
    }
    EXPECT_TRUE(blood.empty());
    EXPECT_GT(small_steps, large_steps);
    EXPECT_GT(large_steps, 0);
}

TEST(BloodStep, DrawsTheSinkBeforeTheExpiryForEachDrop) {
    const int NOW = 1000;
    anim_time = NOW;
    std::vector<Blood> blood;
    for (int i = 0; i < 40; ++i) {
        Blood d;
        d.pos = Vec2f(static_cast<float>(i), 10);
        d.time = NOW - 40 - i % 21; // ages 40 to 60 straddle the thresholds
        blood.push_back(d);
    }
    std::vector<Blood> replay = blood;
    Random random(11), again(11);
    BloodStep(blood, random);
    int after_step = random.Next();

    for (auto d = replay.begin(); d != replay.end();) {
        d->pos.my += 0.5 + (again.Next() % 3) / 2;
        int threshold = 40 + again.Next() % 20;
        d = NOW - d->time > threshold ? replay.erase(d) : std::next(d);
    }
    EXPECT_EQ(after_step, again.Next());
    ASSERT_EQ(replay.size(), blood.size());
    ASSERT_LT(blood.size(), 40u);
    ASSERT_GT(blood.size(), 0u);
    auto d = blood.begin();
    for (const Blood& e : replay) {
        EXPECT_EQ(e.pos.mx, d->pos.mx);
        EXPECT_EQ(e.pos.my, d->pos.my);
        ++d;
    }
}

// The sink is added to the drop's float height as a double and rounded back,
// at every height a drop may have, with the expiry on the same draws.
TEST(BloodStep, SinksAsTheDoubleSumRoundedToFloatAtAnyHeight) {
    const int NOW = 2000;
    anim_time = NOW;
    std::vector<float> heights = {0,     0.1f,     -0.3f,     1e-30f,      -1e-30f,    0.75f,
                                  -0.5f, -1.5f,    8388607.5f, 16777215.f, 16777216.f, -16777217.f,
                                  3e38f, -3.4e38f, 1e-45f,    123456.79f};
    std::mt19937 bits(17);
    while (heights.size() < 2000) {
        uint32_t word = bits();
        float h;
        std::memcpy(&h, &word, sizeof h);
        if (std::isfinite(h)) {
            heights.push_back(h);
        }
    }
    std::vector<Blood> blood;
    for (size_t i = 0; i < heights.size(); ++i) {
        Blood d;
        d.pos = Vec2f(static_cast<float>(i), heights[i]);
        d.time = NOW - 35 - static_cast<int>(i % 30); // ages 35 to 64 straddle the lifetimes
        blood.push_back(d);
    }
    std::vector<Blood> replay = blood;
    Random random(23), again(23);
    BloodStep(blood, random);
    for (auto d = replay.begin(); d != replay.end();) {
        double sum = static_cast<double>(d->pos.my) + (0.5 + (again.Next() % 3) / 2);
        d->pos.my = static_cast<float>(sum);
        int threshold = 40 + again.Next() % 20;
        d = NOW - d->time > threshold ? replay.erase(d) : std::next(d);
    }
    EXPECT_EQ(again.Next(), random.Next());
    ASSERT_EQ(replay.size(), blood.size());
    int differing = 0;
    auto d = blood.begin();
    for (const Blood& e : replay) {
        differing += std::memcmp(&e.pos, &d->pos, sizeof e.pos) != 0;
        ++d;
    }
    EXPECT_EQ(0, differing);
}

struct Pixel {
    int x, y;
    bool red;
};

// True when every red pixel of `bmp` lies inside the box.
bool RedOnlyWithin(BITMAP* bmp, int x0, int y0, int x1, int y1) {
    for (int y = 0; y < bmp->h; ++y) {
        for (int x = 0; x < bmp->w; ++x) {
            bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if (!inside && PixelIs(bmp, x, y, 'S')) {
                return false;
            }
        }
    }
    return true;
}

// The bullet at world (50, 40) seen from the view origin (10, 5): a disc of radius
// 3 at (40, 35) between two waves from screen x 30 to 50, 20 pixels above and below.
TEST(CombatDrawing, BulletIsADiscBetweenTwoWaves) {
    struct {
        int anim_time;
        std::vector<Pixel> pixels;
    } cases[] = {
        {0,
         {{40, 35, true},
          {42, 35, true},
          {40, 32, true},
          {30, 53, true},
          {30, 16, true},
          {40, 46, true},
          {40, 23, true},
          {40, 30, false},
          {40, 41, false},
          {29, 53, false},
          {52, 35, false}}},
        {5, {{30, 53, false}, {30, 52, true}, {40, 35, true}}}, // the waves have drifted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "anim_time " << c.anim_time);
        anim_time = c.anim_time;
        std::unique_ptr<BITMAP, void (*)(BITMAP*)> dest(SolidBitmap(100, 100, '.'), destroy_bitmap);
        Bullet b;
        b.pos = Vec2f(50, 40);
        b.Draw(10, 5, dest.get());
        for (const Pixel& p : c.pixels) {
            EXPECT_EQ(p.red, PixelIs(dest.get(), p.x, p.y, 'S')) << p.x << ", " << p.y;
        }
        EXPECT_TRUE(RedOnlyWithin(dest.get(), 30, 14, 50, 56));
    }
}

// The drop at world (50, 80) seen from (10, 5): a streak from screen row 70 to 80
// that sways from x 41 to 37; the offset shifts the sway.
TEST(CombatDrawing, BloodIsASwayingStreak) {
    struct {
        int offset;
        std::vector<Pixel> pixels;
    } cases[] = {
        {0,
         {{41, 70, true},
          {39, 75, true},
          {37, 80, true},
          {41, 69, false},
          {37, 70, false},
          {41, 79, false},
          {37, 81, false}}},
        {3, {{40, 70, true}, {41, 70, false}, {36, 80, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset);
        std::unique_ptr<BITMAP, void (*)(BITMAP*)> dest(SolidBitmap(100, 100, '.'), destroy_bitmap);
        Blood d;
        d.pos = Vec2f(50, 80);
        d.offset = c.offset;
        d.Draw(10, 5, dest.get());
        for (const Pixel& p : c.pixels) {
            EXPECT_EQ(p.red, PixelIs(dest.get(), p.x, p.y, 'S')) << p.x << ", " << p.y;
        }
        EXPECT_TRUE(RedOnlyWithin(dest.get(), 36, 70, 41, 80));
    }
}

} // namespace
