#include "game/play.h"
#include "input/input.h"
#include "levels_fixture.h"
#include "player/player.h"
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

// 32 x 32 tiles, 40 x 24 cells: a ledge in row 5 (y 160) over columns 0 to 9
// (x 0 to 319), a lone wall cell at column 30 of row 10 (x 960 to 991, y 320),
// and a floor under the whole width in row 20 (y 640).
std::vector<std::string> Map() {
    std::vector<std::string> rows(24, std::string(40, '.'));
    rows[5].replace(0, 10, 10, '#');
    rows[10][30] = '#';
    rows[20] = std::string(40, '#');
    return rows;
}

const float LEDGE_Y = 160, LEDGE_END = 320, FLOOR_Y = 640;
const int LEVEL_WIDTH = 40 * 32 + 800;

// Holds keys down for its lifetime: key[] is a global that outlives the test.
class HeldKeys {
  public:
    explicit HeldKeys(const std::vector<int>& held) : keys(held) {
        for (int k : keys) {
            key[k] = 1;
        }
    }
    ~HeldKeys() {
        for (int k : keys) {
            key[k] = 0;
        }
    }

  private:
    std::vector<int> keys;
};

// An image per animation, opaque on its left half only, so both the animation
// chosen and its mirroring show in the pixels.
FrameSpec Figure(char c) {
    std::string row = std::string(2, c) + "mm";
    return {{row, row}, 1};
}

class PlayerTest : public ::testing::Test {
  protected:
    FakeScreen screen;
    TempDir dir;
    WorkIn in{dir.path};
    Animation slow{WriteAnim(dir, "slow.anim", {Figure('T')})};
    Animation fast{WriteAnim(dir, "fast.anim", {Figure('C')})};
    Animation crouch{WriteAnim(dir, "crouch.anim", {Figure('O')})};
    Animation shoot{WriteAnim(dir, "shoot.anim", {Figure('b')})};
    Levels levels{WriteLevelSet(dir, {Map()})};
    Player player{&slow, &fast, &crouch, &shoot};
    std::list<Bullet> bullets;
    // The keys reach the player as the game's own bindings turn them into controls.
    Input input;

    void SetUp() override { anim_time = 1000; }

    // One logic tick as the level loop runs it, with `held` down: the control step,
    // then (unless `collide` is false) the floor collision.
    void Tick(const std::vector<int>& held = {}, bool collide = true) {
        HeldKeys keys(held);
        player.controls = ControlsOf(input.Sample());
        player.Control(bullets, levels, 0);
        if (collide) {
            player.Collide(levels, 0);
        }
    }

    // Logic ticks run at twice the animation clock's rate.
    void TickAt(int tick, const std::vector<int>& held = {}) {
        anim_time = 1000 + tick / 2;
        Tick(held, false);
    }
};

TEST_F(PlayerTest, StartsAtRestWithTheShotClockRunning) {
    anim_time = 123;
    Player fresh(&slow, &fast, &crouch, &shoot);
    EXPECT_EQ(0, fresh.pos.mx);
    EXPECT_EQ(0, fresh.vel.my);
    EXPECT_EQ(STAND, fresh.state);
    EXPECT_FALSE(fresh.jumpable);
    EXPECT_EQ(123, fresh.last_bul_add);
}

// In the air, so only the control step acts. Expected speeds include this tick's
// gravity of 0.3: a jump of -5 shows as -4.7.
TEST_F(PlayerTest, ControlTurnsKeysIntoStateSpeedAndShots) {
    struct {
        const char* name;
        std::vector<int> held;
        State before;
        bool jumpable;
        Vec2f vel;
        int since_shot;
        State after;
        Vec2f vel_after;
        size_t shots;
    } cases[] = {
        // clang-format off
        {"crouch and fire only crouch", {KEY_LCONTROL, KEY_SPACE}, STAND, true, {3, 0}, 10, CROUCH, {3, 0.3f}, 0},
        {"up is a crouch key", {KEY_UP, KEY_LEFT}, SHOOT, true, {3, 0}, 10, CROUCH, {3, 0.3f}, 0},
        {"holding down does not jump", {KEY_DOWN}, CROUCH, true, {3, 0}, 10, CROUCH, {3, 0.3f}, 0},
        {"release jumps at rest", {}, CROUCH, true, {0, 0}, 10, STAND, {0, -4.7f}, 0},
        {"release jumps at full speed", {}, CROUCH, true, {10, 0}, 10, STAND, {10, -9.7f}, 0},
        {"release jumps drifting left", {}, CROUCH, true, {-7, 0}, 10, STAND, {-7, -8.2f}, 0},
        {"no jump without a crouch before", {}, STAND, true, {3, 0}, 10, STAND, {3, 0.3f}, 0},
        {"release in the air does not jump", {}, CROUCH, false, {0, 2}, 10, STAND, {0, 2.3f}, 0},
        {"release and fire: jump and shot", {KEY_SPACE}, CROUCH, true, {0, 0}, 10, SHOOT, {-1, -4.7f}, 1},
        {"fire with recoil", {KEY_LEFT}, STAND, false, {3, 0}, 10, SHOOT, {2, 0.3f}, 1},
        {"no bullet inside the interval", {KEY_SPACE}, SHOOT, false, {3, 0}, 9, SHOOT, {3, 0.3f}, 0},
        {"recoil stops at -7", {KEY_SPACE}, SHOOT, false, {-6.5f, 0}, 10, SHOOT, {-7, 0.3f}, 1},
        {"left limit between shots", {KEY_SPACE}, SHOOT, false, {-7.5f, 0}, 3, SHOOT, {-7, 0.3f}, 0},
        {"no left limit without fire", {}, SHOOT, false, {-7.5f, 0}, 10, STAND, {-7.5f, 0.3f}, 0},
        {"no left limit crouching", {KEY_DOWN, KEY_SPACE}, SHOOT, false, {-7.5f, 0}, 10, CROUCH, {-7.5f, 0.3f}, 0},
        {"right arrow accelerates", {KEY_RIGHT}, STAND, false, {3, 0}, 10, STAND, {3.2f, 0.3f}, 0},
        {"right arrow while crouching", {KEY_RIGHT, KEY_DOWN}, STAND, false, {3, 0}, 10, CROUCH, {3.2f, 0.3f}, 0},
        {"right limit", {KEY_RIGHT}, STAND, false, {9.9f, 0}, 10, STAND, {10, 0.3f}, 0},
        {"recoil after the right limit", {KEY_RIGHT, KEY_SPACE}, STAND, false, {10, 0}, 10, SHOOT, {9.2f, 0.3f}, 1},
        {"fall limit", {}, STAND, false, {0, 14.9f}, 10, STAND, {0, 15}, 0},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bullets.clear();
        player.pos = Vec2f(500, 300);
        player.vel = c.vel;
        player.state = c.before;
        player.jumpable = c.jumpable;
        player.last_bul_add = 1000 - c.since_shot;
        Tick(c.held, false);
        EXPECT_EQ(c.after, player.state);
        EXPECT_FLOAT_EQ(c.vel_after.mx, player.vel.mx);
        EXPECT_FLOAT_EQ(c.vel_after.my, player.vel.my);
        EXPECT_FLOAT_EQ(500 + c.vel_after.mx, player.pos.mx);
        EXPECT_FLOAT_EQ(300 + c.vel_after.my, player.pos.my);
        EXPECT_EQ(c.shots, bullets.size());
        EXPECT_EQ(c.shots ? 1000 : 1000 - c.since_shot, player.last_bul_add);
    }
}

// The bullet leaves from the position before the move, with the speed after the
// recoil and the vertical speed before gravity, and flies once in the same tick.
TEST_F(PlayerTest, BulletStartsAtTheMuzzle) {
    struct {
        const char* name;
        State before;
        Vec2f vel;
        Vec2f bullet_vel;
    } cases[] = {
        {"standing", STAND, {3, 2}, {10, 0.02f}},
        {"jumping", CROUCH, {0, 0}, {7, -0.05f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bullets.clear();
        player.pos = Vec2f(100.5f, 300);
        player.vel = c.vel;
        player.state = c.before;
        player.jumpable = true;
        player.last_bul_add = 0;
        Tick({KEY_SPACE}, false);
        ASSERT_EQ(1u, bullets.size());
        const Bullet& b = bullets.front();
        EXPECT_FLOAT_EQ(c.bullet_vel.mx, b.vel.mx);
        EXPECT_FLOAT_EQ(c.bullet_vel.my, b.vel.my);
        EXPECT_FLOAT_EQ(194.5f + c.bullet_vel.mx, b.pos.mx);
        EXPECT_FLOAT_EQ(50 + c.bullet_vel.my, b.pos.my);
        EXPECT_EQ(1000, b.time);
    }
}

TEST_F(PlayerTest, HoldingRightReachesTheLimitAndNothingSlowsDown) {
    for (int tick = 1; tick <= 100; ++tick) {
        Tick({KEY_RIGHT}, false);
        if (tick == 49) {
            EXPECT_LT(player.vel.mx, 10);
        }
        if (tick >= 51) {
            ASSERT_EQ(10, player.vel.mx) << "tick " << tick;
        }
    }
    for (int tick = 0; tick < 20; ++tick) {
        Tick({}, false);
    }
    EXPECT_EQ(10, player.vel.mx);
}

// From full speed a held fire key shoots every 10 animation ticks, each shot
// taking 1 off the speed until it is held at -7; the drift then stays.
TEST_F(PlayerTest, HeldFireShootsEveryTenTicksDownToTheLeftLimit) {
    player.vel.mx = 10;
    player.last_bul_add = 1000 - 10;
    std::vector<int> shot_times;
    for (int tick = 0; tick < 600; ++tick) {
        int before = player.last_bul_add;
        TickAt(tick, {KEY_SPACE});
        if (player.last_bul_add != before) {
            shot_times.push_back(player.last_bul_add);
            int shots = static_cast<int>(shot_times.size());
            ASSERT_EQ(std::max(10 - shots, -7), player.vel.mx) << "shot " << shots;
        }
    }
    ASSERT_EQ(30u, shot_times.size());
    for (size_t i = 1; i < shot_times.size(); ++i) {
        EXPECT_EQ(10, shot_times[i] - shot_times[i - 1]);
    }
    for (int tick = 600; tick < 620; ++tick) {
        TickAt(tick);
    }
    EXPECT_EQ(-7, player.vel.mx);
    EXPECT_EQ(STAND, player.state);
}

TEST_F(PlayerTest, BulletFiredAt100IsGoneInTheFirstTickAt116) {
    anim_time = 100;
    player.pos = Vec2f(100, 300);
    player.last_bul_add = 0;
    Tick({KEY_SPACE}, false);
    ASSERT_EQ(1u, bullets.size());
    for (int now = 100; now <= 115; ++now) {
        anim_time = now;
        for (int tick = 0; tick < 2; ++tick) {
            Tick({}, false);
            ASSERT_EQ(1u, bullets.size()) << "at " << now;
        }
    }
    anim_time = 116;
    Tick({}, false);
    EXPECT_TRUE(bullets.empty());
}

// One call moves every bullet by its velocity, then drops those older than 15
// animation ticks or beyond the level's width, neighbours included.
TEST_F(PlayerTest, BulletsMoveThenExpireByAgeOrDistance) {
    struct Case {
        float x;
        int age;
        bool stays;
    } cases[] = {
        {100, 16, false},
        {100, 20, false},
        {100, 16, false},
        {100, 15, true},
        {LEVEL_WIDTH - 2.0f, 0, true}, // lands exactly on the width
        {LEVEL_WIDTH - 1.0f, 0, false},
        {LEVEL_WIDTH + 50.0f, 0, false},
        {100, 0, true},
    };
    std::vector<float> expected;
    for (const Case& c : cases) {
        Bullet b;
        b.pos = Vec2f(c.x, 10);
        b.vel = Vec2f(2, 0.5f);
        b.time = 1000 - c.age;
        bullets.push_back(b);
        if (c.stays) {
            expected.push_back(c.x + 2);
        }
    }
    Tick({}, false);
    std::vector<float> left;
    for (const Bullet& b : bullets) {
        left.push_back(b.pos.mx);
        EXPECT_FLOAT_EQ(10.5f, b.pos.my);
    }
    EXPECT_EQ(expected, left);
}

// The feet line's samples lie 31 pixels apart from x - 50 to x + 43, so no tile
// between them is missed: the lone cell is felt for every x from 917 to 1041.
TEST_F(PlayerTest, FeetLineFeelsEveryTileUnderIt) {
    for (float x = 880; x < 1080; x += 0.25f) {
        ASSERT_EQ(x >= 917 && x < 1042, player.CollideTest(levels, Vec2f(x, 321), 0)) << x;
    }
    EXPECT_FALSE(player.CollideTest(levels, Vec2f(960, 320), 0)); // a row's top is free
}

// Gravity sinks the feet into the floor row now and then; the collision lifts
// them back onto its top, and a jump stays possible throughout.
TEST_F(PlayerTest, StandsOnAFloor) {
    player.pos = Vec2f(160, LEDGE_Y);
    for (int tick = 0; tick < 120; ++tick) {
        Tick();
        ASSERT_TRUE(player.jumpable) << "tick " << tick;
        ASSERT_EQ(static_cast<int>(LEDGE_Y), static_cast<int>(player.pos.my)) << "tick " << tick;
        ASSERT_LE(player.vel.my, 0.9f);
    }
}

// The feet line reaches 50 pixels back, so the player walks on until its left
// end leaves the ledge, then falls at most 15 pixels a tick onto the floor.
TEST_F(PlayerTest, WalksOffALedgeAndLandsOnTheFloorBelow) {
    player.pos = Vec2f(300, LEDGE_Y);
    player.vel = Vec2f(4, 0);
    Tick();
    int tick = 0;
    for (; player.jumpable; ++tick) {
        ASSERT_LT(player.pos.mx - 50, LEDGE_END);
        ASSERT_EQ(static_cast<int>(LEDGE_Y), static_cast<int>(player.pos.my));
        Tick();
    }
    EXPECT_GE(player.pos.mx - 50, LEDGE_END);
    float fastest = 0;
    for (; !player.jumpable && tick < 200; ++tick) {
        fastest = std::max(fastest, player.vel.my);
        Tick();
    }
    EXPECT_EQ(15, fastest);
    EXPECT_TRUE(player.jumpable);
    EXPECT_EQ(static_cast<int>(FLOOR_Y), static_cast<int>(player.pos.my));
    EXPECT_EQ(0, player.vel.my);
}

// A sprite 4 wide and 2 high at the anchor (400, 450) spans x 398 to 401 and y
// 448 to 449; only its left half is opaque.
TEST_F(PlayerTest, DrawPicksTheAnimationOfTheStateAndNeverMirrors) {
    struct {
        State state;
        float vx;
        char colour;
    } cases[] = {
        {STAND, 2, 'T'},  {STAND, 2.01f, 'C'}, {STAND, -5, 'T'},
        {CROUCH, 5, 'O'}, {SHOOT, 5, 'b'},     {SHOOT, -5, 'b'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " vel.mx " << c.vx);
        std::unique_ptr<BITMAP, void (*)(BITMAP*)> buffer(SolidBitmap(800, 600, '.'),
                                                          destroy_bitmap);
        player.state = c.state;
        player.vel.mx = c.vx;
        player.Draw(buffer.get());
        EXPECT_TRUE(PixelIs(buffer.get(), 398, 449, c.colour));
        EXPECT_TRUE(PixelIs(buffer.get(), 399, 448, c.colour));
        EXPECT_TRUE(PixelIs(buffer.get(), 400, 449, '.'));
        EXPECT_TRUE(PixelIs(buffer.get(), 398, 447, '.'));
        EXPECT_TRUE(PixelIs(buffer.get(), 398, 450, '.'));
    }
}

} // namespace
