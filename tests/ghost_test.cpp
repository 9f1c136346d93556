// Practice's ghost: replayed from the demo of an attempt, it stands where the
// player of that attempt stood at every tick, whatever the player took over
// from the attempt before, and leaves the run it is shown in untouched; it is
// drawn pale and see-through.
#include "ghost/ghost.h"

#include "proving/replayer.h"
#include "playback/playback.h"
#include "support.h"

#include <cstring>

namespace {

using GhostOfShippedLevels = ShippedDataTest;

// Exactly the same float, not merely close: the ghost takes the same steps.
bool Same(const Vec2f& a, const Vec2f& b) {
    return std::memcmp(&a.mx, &b.mx, sizeof a.mx) == 0 && std::memcmp(&a.my, &b.my, sizeof a.my) == 0;
}

std::string Where(const Vec2f& v) {
    return "(" + std::to_string(v.mx) + ", " + std::to_string(v.my) + ")";
}

// The figures and places of every target, for telling whether a run was touched.
std::string Targets(const Run& run) {
    std::string text;
    for (const Target& t : run.targets) {
        text += Where(t.pos) + " ";
    }
    return text;
}

} // namespace

TEST_F(GhostOfShippedLevels, StandsWhereTheRecordedPlayerStoodAtEveryTick) {
    WorkIn in(dir.path);
    // What the attempt takes over from the one before: nothing (a fresh
    // player), a crouch on a floor (let go, it jumps at once), a shot just
    // before the start (the next must wait), a shot long ago.
    struct {
        const char* what;
        State state;
        bool jumpable;
        int since_shot;
    } starts[] = {
        {"fresh", STAND, false, 0},
        {"crouching on a floor", CROUCH, true, 40},
        {"shot 3 ticks before", SHOOT, false, 3},
        {"shot long ago", SHOOT, true, 500},
    };
    std::vector<std::string> maps = LevelMapNames();
    ASSERT_FALSE(maps.empty());
    for (size_t level = 0; level < maps.size(); ++level) {
        Moves moves = Moves::Load(ScriptOfMap(std::string(SOURCE_DIR) + "/assets/levels", maps[level]));
        ASSERT_EQ("", moves.error);
        Replayer replayer(static_cast<int>(level));
        Levels& levels = replayer.run->assets->levels;
        for (const auto& start : starts) {
            SCOPED_TRACE("level " + std::to_string(level + 1) + ", " + start.what);
            // The attempt as played, its demo made as the run goes.
            replayer.Restart();
            ::Run& run = *replayer.run;
            run.me.state = start.state;
            run.me.jumpable = start.jumpable;
            run.me.last_bul_add = run.start_time - start.since_shot;
            CarriedOver carried = CarriedOverOf(run.me, run.start_time);
            DemoAttemptBuilder recorded(run.level, run.start_time);
            std::vector<Vec2f> stood;
            Outcome played = replayer.Play(moves, [&](Replayer& r) {
                recorded.Add(StepOf(r.run->held, r.run->step_clock));
                stood.push_back(r.run->me.pos);
            });
            DemoAttempt attempt = recorded.Attempt();
            std::string targets = Targets(run);
            ASSERT_FALSE(stood.empty());

            // Again, with the ghost of the first stepped beside it.
            replayer.Restart();
            run.me.state = start.state;
            run.me.jumpable = start.jumpable;
            run.me.last_bul_add = run.start_time - start.since_shot;
            Ghost ghost(run.me, attempt, carried, levels.StartPos(run.level));
            ASSERT_TRUE(Same(ghost.me.pos, levels.StartPos(run.level)));
            size_t tick = 0;
            int apart = 0;
            Outcome again = replayer.Play(moves, [&](Replayer& r) {
                ghost.Step(levels);
                if (!Same(ghost.me.pos, stood[tick]) || !Same(r.run->me.pos, stood[tick])) {
                    if (apart++ == 0) {
                        ADD_FAILURE() << "tick " << tick << ": the ghost is at "
                                      << Where(ghost.me.pos) << ", the player was at "
                                      << Where(stood[tick]) << " and is at " << Where(r.run->me.pos);
                    }
                }
                ++tick;
            });
            EXPECT_EQ(0, apart) << "ticks apart of " << stood.size();
            EXPECT_EQ(stood.size(), tick);
            EXPECT_TRUE(ghost.Over());
            // The ghost's shots hit nothing and it draws nothing from the
            // run's random sequence: the run plays as it did without it.
            EXPECT_EQ(played.Describe(), again.Describe());
            EXPECT_EQ(targets, Targets(run));
        }
    }
}

// Drawn over white, the ghost is lighter than the figure itself; over black,
// darker than over white: pale, and see-through; and at its own place in the
// level, anchored at the feet as the player is.
TEST(GhostLooks, PaleAndSeeThroughAtItsOwnPlace) {
    ASSERT_TRUE(InstallHeadless());
    FakeScreen screen;
    TempDir dir;
    // A 4 x 4 figure: dark grey with blue inside, magenta (see-through) corners.
    SaveGrid(dir / "figure.bmp", {"mxxm", "xbbx", "xbbx", "mxxm"});
    dir.Write("figure.anim", "1\nfigure.bmp 5\n");
    WorkIn in(dir.path);
    Animation figure("figure.anim");
    Player like(&figure, &figure, &figure, &figure);
    DemoAttempt attempt;
    DemoRun one_step;
    one_step.count = 1;
    attempt.AddRun(one_step);
    // Feet at level point (30, 20); the view's corner at (10, 5).
    Ghost ghost(like, attempt, CarriedOver(), Vec2f(30, 20));
    const int LEFT = 30 - 10 - 2, TOP = 20 - 5 - 4;
    BITMAP* on = create_bitmap(40, 40);
    int lit[2][4][4];
    const char backgrounds[] = {'.', '#'};
    for (int b = 0; b < 2; ++b) {
        clear_to_color(on, FixtureColour(backgrounds[b]));
        ghost.Draw(on, 10, 5);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                int c = getpixel(on, LEFT + x, TOP + y);
                lit[b][y][x] = getr(c) + getg(c) + getb(c);
            }
        }
        // Nothing beside the figure.
        EXPECT_TRUE(PixelIs(on, LEFT - 1, TOP, backgrounds[b]));
        EXPECT_TRUE(PixelIs(on, LEFT + 4, TOP + 3, backgrounds[b]));
        EXPECT_TRUE(PixelIs(on, LEFT, TOP - 1, backgrounds[b]));
    }
    int dark_grey = getr(FixtureColour('x')) * 3;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            bool corner = (x == 0 || x == 3) && (y == 0 || y == 3);
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            if (corner) {
                EXPECT_EQ(3 * 255, lit[0][y][x]) << "masked out";
                EXPECT_EQ(0, lit[1][y][x]) << "masked out";
                continue;
            }
            EXPECT_LT(lit[0][y][x], 3 * 248) << "shows over white";
            EXPECT_GT(lit[1][y][x], 0) << "shows over black";
            EXPECT_GT(lit[1][y][x], dark_grey) << "paler than the figure";
            EXPECT_GT(lit[0][y][x], lit[1][y][x]) << "see-through";
        }
    }
    // A ghost whose attempt is over stays where it was won.
    ghost.step = attempt.StepCount();
    clear_to_color(on, FixtureColour('.'));
    ghost.Draw(on, 10, 5);
    EXPECT_FALSE(PixelIs(on, LEFT + 1, TOP + 1, '.'));
    destroy_bitmap(on);
}
