/*
 * Spawns targets from small drawn maps and steps them tick by tick, checking where they appear,
 * which way they walk and where they come to rest. Each test writes a level set into a temporary
 * folder, makes that the working directory and only then builds Levels from the list. The spawn
 * tests hand Targets three animations and a Random whose draws settle directions and offsets; the
 * movement tests fill the target vector by hand, so no draw affects them. With the fixture's 32 x
 * 32 tiles, column c covers x from 32c to 32c + 31 and row r begins at y = 32r.
 */
#include "anim/anim.h"
#include "levels/levels.h"
#include "levels_fixture.h"
#include "support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The three walk animations, told apart by pointer only.
class Kinds {
  public:
    // The animation files name their images without a folder, so a test enters the folder with
    // WorkIn before it builds Kinds.
    explicit Kinds(const TempDir& dir)
        : troll(WriteAnim(dir, "troll.anim", {{{"##"}, 1}})),
          child(WriteAnim(dir, "child.anim", {{{"##"}, 1}})),
          old(WriteAnim(dir, "old.anim", {{{"##"}, 1}})) {}
    Animation troll;
    Animation child;
    Animation old;
};

} // namespace

TEST(Targets, SpawnInRowOrderAtTheTopMiddleOfTheirCell) {
    TempDir dir;
    WorkIn in(dir.path);
    Kinds kinds(dir);
    // A child in row 3 comes before the troll in row 5, whatever their columns;
    // red, black and white cells spawn nothing.
    Levels set(WriteLevelSet(dir, {{
                                      "S.......",
                                      "........",
                                      "....O.T.",
                                      ".......C",
                                      "##......",
                                      "T.......",
                                  }}));
    // The old man's cell is column 4 of row 2: x = 4 * 32 + 16 = 144, the middle of its width, and
    // y = 2 * 32 = 64, its top.
    struct {
        float x, y;
        Animation* walk;
    } expected[] = {
        {144, 64, &kinds.old},
        {208, 64, &kinds.troll},
        {240, 96, &kinds.child},
        {16, 160, &kinds.troll},
    };
    Random random(42);
    testing::internal::CaptureStdout();
    std::vector<Target> targets = set.Targets(0, &kinds.troll, &kinds.child, &kinds.old, random);
    EXPECT_EQ("Getting targets list\n"
              "Adding old man to target list\n"
              "Adding troll to target list\n"
              "Adding child to target list\n"
              "Adding troll to target list\n",
              testing::internal::GetCapturedStdout());

    ASSERT_EQ(4u, targets.size());
    // Replay the draws: a walker takes its direction, then its offset; an old
    // man only an offset.
    Random replay(42);
    auto t = targets.begin();
    for (const auto& e : expected) {
        SCOPED_TRACE(t->pos.mx);
        EXPECT_EQ(e.x, t->pos.mx);
        EXPECT_EQ(e.y, t->pos.my);
        EXPECT_EQ(e.walk, t->walk);
        float vx = 0;
        // The draw maps 0 or 1 to -1 or 1. An old man must not use up a draw here: he comes first
        // in this list, so one draw too many would shift the direction and offset of every target
        // after him.
        if (e.walk != &kinds.old) {
            vx = static_cast<float>(2 * (replay.Next() % 2) - 1);
        }
        EXPECT_EQ(vx, t->vel.mx);
        EXPECT_EQ(0, t->vel.my);
        // Offsets run from 0 to 19. This draw has to stay after the direction's, since both
        // advance the same sequence.
        EXPECT_EQ(replay.Next() % 20, t->animoff);
        ++t;
    }
}

// One Random serves both calls, so the second carries on the sequence where the first left it.
// Each of the 80 walkers has 2 * 20 = 40 combinations of direction and offset, so two equal lists
// by chance are practically ruled out.
TEST(Targets, ASecondSpawnDrawsNewDirectionsAndOffsets) {
    TempDir dir;
    WorkIn in(dir.path);
    Kinds kinds(dir);
    Levels set(WriteLevelSet(dir, {{std::string(40, 'T'), std::string(40, 'C')}}));
    Random random;
    testing::internal::CaptureStdout();
    std::vector<Target> first = set.Targets(0, &kinds.troll, &kinds.child, &kinds.old, random);
    std::vector<Target> second = set.Targets(0, &kinds.troll, &kinds.child, &kinds.old, random);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(80u, first.size());
    ASSERT_EQ(80u, second.size());
    // Position and animation follow from the map and must agree between the spawns; only direction
    // and offset may differ, so they alone decide the result.
    bool all_same = std::equal(first.begin(), first.end(), second.begin(),
                               [](const Target& a, const Target& b) {
                                   EXPECT_EQ(a.pos.mx, b.pos.mx);
                                   EXPECT_EQ(a.pos.my, b.pos.my);
                                   EXPECT_EQ(a.walk, b.walk);
                                   return a.vel.mx == b.vel.mx && a.animoff == b.animoff;
                               });
    EXPECT_FALSE(all_same);
}

// The map holds red, white and black cells, none of which spawns. The heading is still printed, as
// it does not depend on finding a target.
TEST(Targets, AMapWithoutSpawnCellsGivesNoTargets) {
    TempDir dir;
    WorkIn in(dir.path);
    Kinds kinds(dir);
    Levels set(WriteLevelSet(dir, {{"S..", "###"}}));
    Random random;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(set.Targets(0, &kinds.troll, &kinds.child, &kinds.old, random).empty());
    EXPECT_EQ("Getting targets list\n", testing::internal::GetCapturedStdout());
}

TEST(MoveTargets, WalkersTurnWhereTheirFloorEndsAndOldMenStand) {
    TempDir dir;
    WorkIn in(dir.path);
    // 32 x 32 tiles. Level 0: a floor in columns 3 to 6 of row 3.
    // Level 1: a floor from column 0 to 3 of row 5.
    // Level 2: a floor in columns 0 to 9 of row 5 under a wall in columns 5 and 6;
    //          a floor in columns 12 to 17 of row 5 whose right end lies under a wall.
    // Level 3: floors in rows 5 and 8 below the spawn cell of column 4.
    Levels set(WriteLevelSet(dir, {
                                      {"........", "........", "........", "...####."},
                                      {".....", ".....", ".....", ".....", ".....", "####."},
                                      {
                                          "..................",
                                          "..................",
                                          ".....##........###",
                                          ".....##........###",
                                          ".....##........###",
                                          "##########..######",
                                      },
                                      {"......", "......", "......", "......", "......", "######",
                                       "......", "......", "######"},
                                  }));
    // The limits come from the floor's columns: 3 to 6 span x = 96 to 7 * 32 - 1 = 223. Past the
    // left edge, x from -31 to -1 still counts as column 0, because dividing by 32 truncates
    // toward zero; hence -31 and not 0. In the fourth case 575 = 18 * 32 - 1 is also the last
    // pixel of the map.
    struct {
        const char* what;
        int level;
        Vec2f pos;
        float vx;
        float min_x, max_x; // over every tick
        float floor_y;      // y after the last tick lies in [floor_y, floor_y + 1)
    } cases[] = {
        {"turns at both ends of its floor", 0, Vec2f(100, 96), 1, 96, 223, 96},
        {"walks left past the map's edge to -31", 1, Vec2f(50, 160), -1, -31, 127, 160},
        {"walks on through a wall on its floor", 2, Vec2f(100, 160), 1, -31, 319, 160},
        {"turns under a wall where its floor ends", 2, Vec2f(400, 160), 1, 384, 575, 160},
        {"an old man falls onto the first floor below", 3, Vec2f(144, 32), 0, 144, 144, 160},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Target> targets(1);
        Target& t = targets.front();
        t.pos = c.pos;
        t.vel = Vec2f(c.vx, 0);
        // The extremes begin at the starting position, so the old man, who never moves sideways,
        // ends with 144 for both.
        float min_x = t.pos.mx, max_x = t.pos.mx;
        // At one pixel a tick, 1000 ticks take a walker to both ends of even the widest range
        // here, the 351 pixels from -31 to 319.
        for (int tick = 0; tick < 1000; ++tick) {
            set.MoveTargets(targets, c.level);
            min_x = std::min(min_x, t.pos.mx);
            max_x = std::max(max_x, t.pos.mx);
        }
        EXPECT_EQ(c.min_x, min_x);
        EXPECT_EQ(c.max_x, max_x);
        // Landing takes away whole pixels only, so a fraction left from the fall can remain; a
        // range of one pixel is tested instead of an exact height.
        EXPECT_LE(c.floor_y, t.pos.my);
        EXPECT_GT(c.floor_y + 1, t.pos.my);
    }
}

TEST(MoveTargets, AStandingTargetSinksFifteenPixelsAndIsLiftedBackEveryTick) {
    TempDir dir;
    WorkIn in(dir.path);
    Levels set(WriteLevelSet(dir, {{"...", "...", "###"}}));
    std::vector<Target> targets(1);
    Target& t = targets.front();
    t.pos = Vec2f(48, 20);
    for (int tick = 0; tick < 100; ++tick) {
        set.MoveTargets(targets, 0);
    }
    // A hundred ticks are enough to land from y = 20 and to reach the speed limit of 15. Landing
    // does not reset the speed, so each later tick drops the target from 64 and a fraction to 79
    // and a fraction, still within row 2, and lifts it back to that row's top.
    float rest_y = t.pos.my;
    EXPECT_LE(64, rest_y);
    EXPECT_GT(65, rest_y);
    for (int tick = 0; tick < 5; ++tick) {
        set.MoveTargets(targets, 0);
        EXPECT_EQ(15, t.vel.my);
        EXPECT_EQ(rest_y, t.pos.my);
    }
}

TEST(MoveTargets, GravityGrowsToTheLimitAndNothingBelowMeansFallingForEver) {
    TempDir dir;
    WorkIn in(dir.path);
    Levels set(WriteLevelSet(dir, {{"...", "..."}}));
    std::vector<Target> targets(1);
    Target& t = targets.front();
    set.MoveTargets(targets, 0);
    // Speed grows before the position changes, so a target at rest already moves 0.3 in its first
    // tick.
    EXPECT_EQ(0.3f, t.vel.my);
    EXPECT_EQ(0.3f, t.pos.my);
    for (int tick = 1; tick < 100; ++tick) {
        set.MoveTargets(targets, 0);
    }
    EXPECT_EQ(15, t.vel.my);
    // The speed reaches 15 after about 50 ticks, some 382 pixels down; the other 50 add 750, so
    // about 1132 in all. The map is only 64 pixels high, and the target stays in the vector
    // although it is far below it.
    EXPECT_LT(1000, t.pos.my);
    EXPECT_EQ(1u, targets.size());
}

TEST(MoveTargets, OneStepFallsTurnsMovesAndRests) {
    TempDir dir;
    WorkIn in(dir.path);
    Levels set(WriteLevelSet(
        dir, {{"........", "........", "........", "...####.", "........", "....##.."}}));
    // In the second case the speed becomes 14.7 + 0.3 = 15 and y = 165.5, inside the floor of row
    // 5, so the whole part goes back to 160 and .5 stays. In the third, x = 224 would be column 7,
    // which has no floor, so the walker reverses and is at 222 within the same tick.
    struct {
        const char* what;
        Vec2f pos, vel;
        Vec2f want_pos, want_vel;
    } cases[] = {
        {"a walker in the air keeps its direction", Vec2f(100, 10), Vec2f(1, 0), Vec2f(101, 10.3f),
         Vec2f(1, 0.3f)},
        {"a sunk target is lifted to the top row, keeping its fraction", Vec2f(150, 150.5f),
         Vec2f(0, 14.7f), Vec2f(150, 160.5f), Vec2f(0, 15)},
        {"a walker turns at the end of its floor", Vec2f(223, 96.5f), Vec2f(1, 15),
         Vec2f(222, 96.5f), Vec2f(-1, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Target> targets(1);
        Target& t = targets.front();
        t.pos = c.pos;
        t.vel = c.vel;
        set.MoveTargets(targets, 0);
        EXPECT_EQ(c.want_pos.mx, t.pos.mx);
        EXPECT_EQ(c.want_pos.my, t.pos.my);
        EXPECT_EQ(c.want_vel.mx, t.vel.mx);
        EXPECT_EQ(c.want_vel.my, t.vel.my);
    }
}
