#include "game/play.h"
#include "hearing/heard.h"
#include "playback/playback.h"
#include "support.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The game's clocks as the real timers run them.
SteppedClock game_clock;

// A data folder with tiny one-frame animations (tall, solid old men, who stand
// still where the player's shot reaches them from the same floor), 32 x 32
// tiles and the given maps.
class PlayFixture : public ::testing::Test {
  protected:
    TempDir dir;
    FakeScreen screen;

    void SetUp() override {
        game_clock = SteppedClock();
        SaveSolid(dir / "player.bmp", 10, 20, '#');
        SaveSolid(dir / "troll.bmp", 20, 300, 'x');
        SaveSolid(dir / "small.bmp", 10, 10, 'b');
        const char* anims[][2] = {
            {"child.anim", "small.bmp"},        {"troll.anim", "small.bmp"},
            {"old.anim", "troll.bmp"},          {"player_slow.anim", "player.bmp"},
            {"Player_fast.anim", "player.bmp"}, {"Player_crouch.anim", "player.bmp"},
            {"Player_shoot.anim", "player.bmp"}};
        for (auto& a : anims) {
            dir.Write(a[0], std::string("1 ") + a[1] + " 1\n");
        }
        for (const char* tile : {"left.bmp", "middle.bmp", "right.bmp"}) {
            SaveSolid(dir / tile, 32, 32, '#');
        }
    }

    // One map per level, all with the same kills and time.
    void WriteLevels(const std::vector<std::vector<std::string>>& maps, int kills, int time) {
        std::string list = "left.bmp middle.bmp right.bmp " + std::to_string(maps.size()) + "\n";
        for (size_t i = 0; i < maps.size(); ++i) {
            std::string name = "map" + std::to_string(i) + ".bmp";
            SaveGrid(dir / name, maps[i]);
            list += name + " " + std::to_string(kills) + " " + std::to_string(time) + "\n";
        }
        dir.Write("levels", list);
    }

    void TearDown() override {
        for (int k = 0; k < KEY_MAX; ++k) {
            key[k] = 0;
        }
    }
};

const std::vector<std::string> TWO_OLD_MEN = {
    "..............................", "..............................",
    "..............................", "..............................",
    "..............................", "..............................",
    "..............................", "..............................",
    "..............................", "..S....OO.....................",
    "##############################", "..............................",
};

const std::vector<std::string> NO_FLOOR = {
    "..............",
    "..S...........",
    "..............",
    "..............",
};

} // namespace

TEST_F(PlayFixture, ScriptedShotsWinTheLevelWithTheBonusFromTheClock) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 2, 90);
    anim_time = 1000;
    ::Run run;
    run.StartAttempt();
    EXPECT_EQ(NOT_YET, run.EndTest());
    key[KEY_SPACE] = 1;
    int ticks = 0;
    while (run.killcount < 2 && ticks < 1200) {
        game_clock.Steps(run, 1);
        ++ticks;
    }
    ASSERT_EQ(2, run.killcount) << "after " << ticks << " ticks";
    EXPECT_EQ(WIN, run.EndTest());
    EXPECT_TRUE(run.targets.empty());
    EXPECT_FALSE(run.blood.empty());
    EXPECT_EQ(90 - (anim_time / 30 - 1000 / 30), run.Bonus());
}

TEST_F(PlayFixture, BulletsAndBloodCarryOverIntoTheNextAttempt) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 5, 90);
    anim_time = 500;
    ::Run run;
    run.StartAttempt();
    key[KEY_SPACE] = 1;
    for (int i = 0; i < 1200 && run.blood.empty(); ++i) {
        game_clock.Steps(run, 1);
    }
    ASSERT_FALSE(run.blood.empty());
    size_t drops = run.blood.size(), shots = run.bullets.size();
    run.StartAttempt();
    EXPECT_EQ(drops, run.blood.size());
    EXPECT_EQ(shots, run.bullets.size());
    EXPECT_EQ(0, run.killcount);
    EXPECT_EQ(2u, run.targets.size());
}

TEST_F(PlayFixture, TheTimeRunsOutWhenTheClockWouldShowMinusOne) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 5, 1);
    anim_time = 29;
    ::Run run;
    run.StartAttempt();
    struct {
        int anim;
        int remaining;
        Ending ending;
    } cases[] = {{29, 1, NOT_YET}, {30, 0, NOT_YET}, {59, 0, NOT_YET}, {60, -1, TIME_UP}};
    for (auto c : cases) {
        anim_time = c.anim;
        EXPECT_EQ(c.remaining, run.RemainingTime()) << "at " << c.anim;
        EXPECT_EQ(c.ending, run.EndTest()) << "at " << c.anim;
    }
}

TEST_F(PlayFixture, AKillInTheSamePassAsTheTimeOutIsAWinWithNoBonus) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 1, 1);
    anim_time = 0;
    ::Run run;
    run.StartAttempt();
    anim_time = 90;
    run.killcount = 1;
    EXPECT_EQ(WIN, run.EndTest());
    EXPECT_EQ(0, run.Bonus());
}

TEST_F(PlayFixture, FallingOutOfTheLevelIsTheAbyss) {
    WorkIn in(dir.path);
    WriteLevels({NO_FLOOR}, 1, 90);
    ::Run run;
    run.StartAttempt();
    int ticks = 0;
    while (run.EndTest() == NOT_YET && ticks < 1000) {
        game_clock.Steps(run, 1);
        ++ticks;
    }
    EXPECT_EQ(ABYSS, run.EndTest());
    EXPECT_GT(run.me.pos.my, run.assets->levels.Height(0) + 50);
}

TEST_F(PlayFixture, TheLevelBoundsAreStrict) {
    WorkIn in(dir.path);
    WriteLevels({NO_FLOOR}, 1, 90);
    ::Run run;
    run.StartAttempt();
    float w = run.assets->levels.Width(0), h = run.assets->levels.Height(0);
    struct {
        float x, y;
        Ending ending;
    } cases[] = {{-100, 0, NOT_YET},     {-100.01f, 0, ABYSS}, {w + 100, 0, NOT_YET},
                 {w + 100.5f, 0, ABYSS}, {0, h + 50, NOT_YET}, {0, h + 50.5f, ABYSS},
                 {0, -100000, NOT_YET}};
    for (auto c : cases) {
        run.me.pos = Vec2f(c.x, c.y);
        EXPECT_EQ(c.ending, run.EndTest()) << c.x << ", " << c.y;
    }
}

TEST_F(PlayFixture, KillsOfOneCatchUpAllCount) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 1, 90);
    anim_time = 1000;
    ::Run run;
    run.StartAttempt();
    // Both old men die within one long catch-up.
    key[KEY_SPACE] = 1;
    game_clock.Steps(run, 600);
    EXPECT_EQ(2, run.killcount);
    EXPECT_EQ(WIN, run.EndTest());
}

TEST_F(PlayFixture, TabSkipsOnlyWhenTheGameHasBeenWon) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN, TWO_OLD_MEN}, 5, 90);
    key[KEY_TAB] = 1;
    {
        ::Run run;
        run.StartAttempt();
        run.held = Input().Sample();
        EXPECT_EQ(NOT_YET, run.EndTest());
        EXPECT_FALSE(run.level_skipped);
    }
    dir.Write("gamewon", "toggle ");
    ::Run run;
    run.StartAttempt();
    run.held = Input().Sample();
    EXPECT_EQ(WIN, run.EndTest());
    EXPECT_TRUE(run.level_skipped);
    EXPECT_EQ(0, run.Bonus());
}

TEST_F(PlayFixture, ALevelThatNeedsNoKillsIsWonAtOnce) {
    WorkIn in(dir.path);
    WriteLevels({NO_FLOOR}, 0, 90);
    anim_time = 0;
    ::Run run;
    run.StartAttempt();
    EXPECT_EQ(WIN, run.EndTest());
    EXPECT_EQ(90, run.Bonus());
    EXPECT_TRUE(run.LastLevel());
}

namespace {

// A source that counts what the attempt loop asks of it, on a stepped clock.
class CountingSource {
  public:
    SteppedClock clock;
    int samples = 0, steps = 0, presents = 0, attempts = 0;
    // What each hook saw, in order: w wait, i input, s step, p present.
    std::string order;
    std::vector<Settled> settled;
    int passes_left = 1000;

    PassSource Source() {
        PassSource source;
        source.wait_for_tick = [this] {
            order += 'w';
            clock.Wait();
        };
        source.controls = [this] {
            ++samples;
            order += 'i';
            return Actions();
        };
        source.after_step = [this] {
            ++steps;
            order += 's';
            clock.AfterStep();
        };
        source.present = [this](BITMAP*) {
            ++presents;
            order += 'p';
        };
        source.leave = [this] { return passes_left-- == 0; };
        source.before_attempt = [this](Run&) { ++attempts; };
        source.show_ending = [this](const Settled& s) { settled.push_back(s); };
        return source;
    }
};

} // namespace

TEST_F(PlayFixture, APassRunsTheOwedStepsWithinItsBoundThenDrawsAndPresents) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 5, 90);
    BITMAP* buffer = create_bitmap(800, 600);
    struct {
        int owed, most_steps, steps;
        const char* order;
    } cases[] = {{1, 0, 1, "wisp"}, {3, 0, 3, "wisisisp"}, {5, 2, 2, "wisisp"}, {0, 0, 0, "wp"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.owed);
        ::Run run;
        run.StartAttempt();
        CountingSource counting;
        counting.clock.steps_per_pass = c.owed;
        PassSource source = counting.Source();
        source.most_steps = c.most_steps;
        EXPECT_EQ(NOT_YET, run.Pass(buffer, font, source));
        EXPECT_EQ(c.order, counting.order);
        EXPECT_EQ(c.steps, counting.clock.ticks);
        EXPECT_EQ(0, logic_pending);
        // The frame was drawn over a white buffer.
        EXPECT_TRUE(PixelIs(buffer, 400, 10, '.'));
    }
    destroy_bitmap(buffer);
    logic_pending = 0;
}

TEST_F(PlayFixture, TheEndIsTestedAfterTheStepsAndItsFrameIsNotPresented) {
    WorkIn in(dir.path);
    WriteLevels({NO_FLOOR}, 0, 90);
    BITMAP* buffer = create_bitmap(800, 600);
    anim_time = 0;
    ::Run run;
    CountingSource counting;
    EXPECT_EQ(WIN, run.PlayAttempt(buffer, font, counting.Source()));
    EXPECT_EQ(WIN, run.level_end);
    // A level that needs no kills is won after one pass of one step.
    EXPECT_EQ("wis", counting.order);
    destroy_bitmap(buffer);
}

TEST_F(PlayFixture, TheLevelsAreSettledInOrderAndALostAttemptIsPlayedAgain) {
    WorkIn in(dir.path);
    WriteLevels({NO_FLOOR, NO_FLOOR}, 0, 90);
    anim_time = 0;
    {
        ::Run run;
        CountingSource counting;
        EXPECT_TRUE(run.PlayLevels(nullptr, font, counting.Source()));
        ASSERT_EQ(2u, counting.settled.size());
        struct {
            int level;
            bool last;
            int old_score, bonus;
        } expected[] = {{0, false, 0, 90}, {1, true, 90, 90}};
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(WIN, counting.settled[i].ending);
            EXPECT_EQ(expected[i].level, counting.settled[i].level);
            EXPECT_EQ(expected[i].last, counting.settled[i].last);
            EXPECT_EQ(expected[i].old_score, counting.settled[i].old_score);
            EXPECT_EQ(expected[i].bonus, counting.settled[i].bonus);
        }
        EXPECT_EQ(180, run.score);
        EXPECT_EQ(2, run.level);
        EXPECT_EQ(2, counting.attempts);
    }
    // With a kill to make and no floor, every attempt ends in the abyss and
    // the level is played again, until the player leaves.
    WriteLevels({NO_FLOOR}, 1, 90);
    ::Run run;
    run.score = 7;
    CountingSource counting;
    counting.passes_left = 300;
    EXPECT_FALSE(run.PlayLevels(nullptr, font, counting.Source()));
    EXPECT_EQ(NOT_YET, run.level_end);
    ASSERT_GE(counting.settled.size(), 2u);
    for (const Settled& s : counting.settled) {
        EXPECT_EQ(ABYSS, s.ending);
        EXPECT_EQ(0, s.level);
        EXPECT_EQ(0, s.bonus);
    }
    EXPECT_EQ(counting.settled.size() + 1, static_cast<size_t>(counting.attempts));
    EXPECT_EQ(0, run.level);
    EXPECT_EQ(7, run.score);
}

// What a player hears of a level is read from the run after each step.
namespace {

const std::vector<std::string> LEDGE_OVER_DROP(int rows) {
    const std::string air(40, '.');
    std::vector<std::string> map = {"..S" + air.substr(3), "####" + air.substr(4)};
    for (int i = 0; i < rows - 1; ++i) {
        map.push_back(air);
    }
    map.push_back(std::string(40, '#'));
    return map;
}

// Steps the run, adding up what each step sounded like.
struct Heard {
    int shots = 0, troll = 0, child = 0, old = 0, jumps = 0, landings = 0, ticks = 0;
    std::vector<int> shot_steps;
};
void Listen(Run& run, int steps, Heard& heard, int first_step = 0) {
    for (int i = 0; i < steps; ++i) {
        game_clock.Steps(run, 1);
        StepSounds s = SoundsOf(run.events);
        if (s.shot) {
            heard.shots++;
            heard.shot_steps.push_back(first_step + i);
        }
        heard.troll += s.troll_bursts;
        heard.child += s.child_bursts;
        heard.old += s.old_bursts;
        heard.jumps += s.jump;
        heard.landings += s.landing;
        heard.ticks += s.tick;
    }
}

} // namespace

TEST_F(PlayFixture, EveryShotAndEveryBurstIsHeardOnce) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 2, 90);
    anim_time = 1000;
    ::Run run;
    run.StartAttempt();
    key[KEY_SPACE] = 1;
    Heard heard;
    std::set<int> fired; // the bullets' firing times, one per shot
    for (int i = 0; i < 600 && run.killcount < 2; ++i) {
        Listen(run, 1, heard);
        for (const Bullet& b : run.bullets) {
            fired.insert(b.time);
        }
    }
    ASSERT_EQ(2, run.killcount);
    EXPECT_EQ(static_cast<int>(fired.size()), heard.shots);
    EXPECT_GE(heard.shots, 2);
    EXPECT_EQ(2, heard.old);
    EXPECT_EQ(0, heard.troll + heard.child);
    EXPECT_EQ(0, heard.jumps + heard.landings + heard.ticks);
}

TEST_F(PlayFixture, BurstsAreHeardByTheKindOfTarget) {
    WorkIn in(dir.path);
    WriteLevels({{"..S..T.C.O.T..", "##############"}}, 5, 90);
    anim_time = 0;
    ::Run run;
    run.StartAttempt();
    for (int i = 0; i < 30; ++i) {
        run.LogicStep(); // the figures settle onto the floor
    }
    // Two trolls and the child go in one step, as a volley can take them: a
    // bullet stands in each, at a pixel of its figure with opaque ones all
    // round, so that the step's small moves keep it inside.
    for (Target& t : run.targets) {
        if (t.walk == &run.assets->old) {
            continue;
        }
        t.vel = Vec2f(0, 0);
        const Image* image = t.walk->GetImage(anim_time);
        Vec2f corner =
            t.pos - Vec2f(static_cast<float>(image->w / 2), static_cast<float>(image->h));
        bool placed = false;
        for (int y = 2; y + 2 < image->h && !placed; ++y) {
            for (int x = 2; x + 2 < image->w && !placed; ++x) {
                bool solid = true;
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        solid = solid && image->Opaque(x + dx, y + dy);
                    }
                }
                if (solid) {
                    Bullet b;
                    b.pos = corner + Vec2f(x + 0.5f, y + 0.5f);
                    b.vel = Vec2f(0, 0);
                    b.time = anim_time;
                    run.bullets.push_back(b);
                    placed = true;
                }
            }
        }
        ASSERT_TRUE(placed) << "no solid part in a figure";
    }
    run.LogicStep();
    ASSERT_EQ(3u, run.events.killed.size());
    StepSounds s = SoundsOf(run.events);
    EXPECT_EQ(2, s.troll_bursts);
    EXPECT_EQ(1, s.child_bursts);
    EXPECT_EQ(0, s.old_bursts);
    run.LogicStep();
    EXPECT_EQ(0, SoundsOf(run.events).troll_bursts) << "a burst is heard once";
}

TEST(StepSounds, AreWhatTheStepsEventsSoundLike) {
    auto events = [](std::function<void(StepEvents&)> fill) {
        StepEvents e;
        fill(e);
        return e;
    };
    struct {
        const char* what;
        StepEvents events;
        const char* heard;
    } cases[] = {
        {"nothing", StepEvents(), ""},
        {"a shot", events([](StepEvents& e) { e.shot = true; }), "shot"},
        {"kills by kind", events([](StepEvents& e) { e.killed = {OLD_MAN, TROLL, OLD_MAN}; }),
         "troll old"},
        {"a jump", events([](StepEvents& e) { e.jumped = true; }), "jump"},
        {"a landing three rows down is soft", events([](StepEvents& e) {
             e.landed = true;
             e.fall_rows = LANDING_ROWS;
         }),
         ""},
        {"four rows down is heard", events([](StepEvents& e) {
             e.landed = true;
             e.fall_rows = LANDING_ROWS + 1;
         }),
         "landing"},
        {"a second gone with ten left", events([](StepEvents& e) {
             e.second_gone = true;
             e.seconds_left = TICKING_SECONDS + 1;
         }),
         ""},
        {"nine left", events([](StepEvents& e) {
             e.second_gone = true;
             e.seconds_left = TICKING_SECONDS;
         }),
         "tick"},
        {"none left", events([](StepEvents& e) { e.second_gone = true; }), "tick"},
        {"the time up", events([](StepEvents& e) {
             e.second_gone = true;
             e.seconds_left = -1;
         }),
         ""},
        {"nine left, no second gone", events([](StepEvents& e) { e.seconds_left = 9; }), ""},
    };
    for (const auto& c : cases) {
        StepSounds s = SoundsOf(c.events);
        std::string heard = std::string(s.shot ? " shot" : "") + (s.troll_bursts ? " troll" : "") +
                            (s.child_bursts ? " child" : "") + (s.old_bursts ? " old" : "") +
                            (s.jump ? " jump" : "") + (s.landing ? " landing" : "") +
                            (s.tick ? " tick" : "");
        EXPECT_EQ(c.heard, heard.empty() ? heard : heard.substr(1)) << c.what;
    }
}

TEST_F(PlayFixture, LettingGoOfTheCrouchOnAFloorIsHeardAsAJump) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 2, 90);
    ::Run run;
    run.StartAttempt();
    Heard heard;
    Listen(run, 30, heard); // settle onto the floor
    key[KEY_DOWN] = 1;
    Listen(run, 20, heard);
    EXPECT_EQ(0, heard.jumps) << "crouching is no jump";
    key[KEY_DOWN] = 0;
    StepSounds release = SoundsOf(run.events);
    EXPECT_FALSE(release.jump) << "nothing has stepped yet";
    game_clock.Steps(run, 1);
    release = SoundsOf(run.events);
    EXPECT_TRUE(release.jump);
    EXPECT_LT(run.me.vel.my, 0) << "the player does leave the floor";
    Listen(run, 120, heard);
    EXPECT_EQ(0, heard.jumps) << "one jump, heard once";
    EXPECT_EQ(0, heard.landings) << "coming down on the same floor is no fall";
}

TEST_F(PlayFixture, ALandingIsHeardAfterAFallOfMoreThanThreeRows) {
    struct {
        int rows;
        int landings;
    } cases[] = {{2, 0}, {3, 0}, {4, 1}, {8, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows down");
        WorkIn in(dir.path);
        WriteLevels({LEDGE_OVER_DROP(c.rows)}, 1, 90);
        ::Run run;
        run.StartAttempt();
        Heard heard;
        Listen(run, 30, heard);
        EXPECT_EQ(0, heard.landings) << "settling at the start";
        key[KEY_RIGHT] = 1;
        for (int i = 0; i < 300 && run.me.pos.mx < 7 * 32; ++i) {
            Listen(run, 1, heard);
        }
        key[KEY_RIGHT] = 0;
        Listen(run, 60, heard);
        ASSERT_TRUE(run.me.jumpable) << "the player ends on the lower floor";
        EXPECT_EQ(c.landings, heard.landings);
    }
}

TEST_F(PlayFixture, TheClockTicksInEachOfTheLastTenSeconds) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 2, 14);
    anim_time = 0;
    ::Run run;
    run.StartAttempt();
    Heard heard;
    Listen(run, 4 * 60, heard);
    EXPECT_EQ(0, heard.ticks) << "ten seconds and more are left";
    while (run.EndTest() == NOT_YET) {
        Listen(run, 1, heard);
    }
    EXPECT_EQ(TIME_UP, run.EndTest());
    EXPECT_EQ(10, heard.ticks);
}

TEST_F(PlayFixture, PlayIsHeardFromEachAttemptsOwnStart) {
    // A fall into the abyss past three old men, then a level with nobody in
    // it: the second attempt must not hear them as bursts, nor its start on
    // a floor as a landing from the first one's fall.
    WorkIn in(dir.path);
    WriteLevels({{"..S...........", "..............", "......OOO.....", ".............."},
                 LEDGE_OVER_DROP(6)},
                1, 90);
    ::Run run;
    CountingSource counting;
    counting.passes_left = 400;
    PassSource source = counting.Source();
    Heard heard;
    PlayListeners listeners;
    listeners.Add(HearPlay([&heard](const StepSounds& s) {
        heard.old += s.old_bursts;
        heard.landings += s.landing;
    }));
    // The first attempt falls until it is lost; the level is skipped for the second.
    source.show_ending = [&](const Settled& s) {
        counting.settled.push_back(s);
        run.level = 1;
    };
    EXPECT_FALSE(run.PlayLevels(nullptr, font, source, listeners));
    ASSERT_GE(counting.settled.size(), 1u);
    EXPECT_EQ(ABYSS, counting.settled[0].ending);
    EXPECT_EQ(1, run.level);
    EXPECT_EQ(0, heard.old);
    EXPECT_EQ(0, heard.landings);
    EXPECT_EQ(counting.steps, counting.samples) << "the source still runs beside the listener";
    EXPECT_GE(counting.attempts, 2);
}

// A level whose steps outlast their ticks owes more steps after every pass:
// a leave request is seen between two steps, not after all that are owed.
TEST_F(PlayFixture, LeavingIsTestedBetweenTheStepsOfAPass) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 5, 90);
    ::Run run;
    run.StartAttempt();
    CountingSource counting;
    counting.clock.steps_per_pass = 1000;
    PassSource source = counting.Source();
    int asked = 0;
    source.leave = [&asked] { return ++asked > 3; };
    EXPECT_EQ(NOT_YET, run.PlayOn(nullptr, font, source));
    // Asked before the pass, then before each step: two steps ran.
    EXPECT_EQ(2, counting.steps);
    logic_pending = 0;
}

// Bonuses of a level list with huge time limits once overflowed the score.
TEST(Score, AddingHoldsAtTheLimitsOfAnInt) {
    struct {
        int score, points, sum;
    } cases[] = {
        {0, 90, 90},
        {INT_MAX - 5, 5, INT_MAX},
        {INT_MAX - 5, 6, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN + 1, -2, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sum, AddToScore(c.score, c.points)) << c.score << " + " << c.points;
    }
}

TEST_F(PlayFixture, SettlingWinsPastTheLargestScoreHoldsAtIt) {
    WorkIn in(dir.path);
    WriteLevels({NO_FLOOR, NO_FLOOR}, 0, INT_MAX);
    ::Run run;
    anim_time = 0;
    run.StartAttempt();
    for (int i = 0; i < 2; ++i) {
        run.Settle(WIN);
    }
    EXPECT_EQ(INT_MAX, run.score);
}

// Steps that each take longer than the tick they stand for: every step owes
// two more. With the game's bound the frames still come and a leave request
// is seen; without it the first pass would never end.
TEST_F(PlayFixture, StepsSlowerThanTheClockStillGiveFramesAndLeave) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 5, 90);
    BITMAP* buffer = create_bitmap(800, 600);
    ::Run run;
    run.StartAttempt();
    CountingSource counting;
    counting.clock.steps_per_pass = 1;
    PassSource source = counting.Source();
    const int RUNAWAY = 100000;
    source.after_step = [&counting] {
        if (++counting.steps < RUNAWAY) {
            logic_pending += 2;
        }
    };
    source.wait_for_tick = [] {
        if (logic_pending == 0) {
            logic_pending = 1;
        }
    };
    source.leave = [&counting] { return counting.presents == 3; };
    source.most_steps = MOST_STEPS_PER_FRAME;
    EXPECT_EQ(NOT_YET, run.PlayOn(buffer, font, source));
    EXPECT_EQ(3, counting.presents);
    EXPECT_EQ(3 * MOST_STEPS_PER_FRAME, counting.steps);
    destroy_bitmap(buffer);
    logic_pending = 0;
}

namespace {

// What the sound listener heard of a run: every step that sounded, by its
// place in the run and the clock it read, and how each attempt ended.
std::string HeardText(const StepSounds& s) {
    return std::string(s.shot ? "shot " : "") + (s.troll_bursts ? "troll " : "") +
           (s.child_bursts ? "child " : "") + (s.old_bursts ? "old " : "") +
           (s.jump ? "jump " : "") + (s.landing ? "landing " : "") + (s.tick ? "tick " : "");
}

class HeardRun {
  public:
    std::vector<std::string> heard;
    long steps = 0;

    PlayListeners Listeners() {
        PlayListeners listeners;
        listeners.Add(HearPlay([this](const StepSounds& s) {
            std::string text = HeardText(s);
            if (!text.empty()) {
                heard.push_back("step " + std::to_string(steps) + " at " +
                                std::to_string(anim_time) + ": " + text);
            }
        }));
        PlayListener counting;
        counting.step_done = [this](const Run&) { ++steps; };
        counting.settled = [this](const Run& run, const Settled& s) {
            heard.push_back("level " + std::to_string(s.level) + " ended " +
                            std::to_string(s.ending) + " at " + std::to_string(run.start_time));
        };
        listeners.Add(counting);
        return listeners;
    }
};

} // namespace

// Played live (passes of one to three steps, shots, bursts, jumps, a fall and
// the clock's last seconds), recorded, and played back from its demo through
// the playback's own source: the sound listener hears the same sounds at the
// same steps and clocks, and the same endings.
TEST_F(PlayFixture, TheSoundOfPlayIsHeardAgainInThePlaybackOfItsDemo) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN, LEDGE_OVER_DROP(6), TWO_OLD_MEN}, 2, 12);
    anim_time = 77;
    ::Run live;
    std::ostringstream text;
    DemoRecorder recorder(text);
    recorder.Begin(live);
    HeardRun heard_live;
    PlayListeners listeners = heard_live.Listeners();
    listeners.Add(recorder.Listener());
    Input input;
    long step = 0;
    int attempts = 0;
    PassSource source = game_clock.Source(
        [&] {
            // Fire in bursts, crouch now and then (a jump as it is let go), run
            // on the second level into its drop.
            key[KEY_SPACE] = step % 90 < 40;
            key[KEY_DOWN] = step % 200 > 170;
            key[KEY_RIGHT] = live.level == 1;
            game_clock.steps_per_pass = 1 + step % 3;
            ++step;
            return input.Sample();
        },
        [&] { return attempts == 4; });
    source.show_ending = [&](const Settled&) {
        ++attempts;
        anim_time += 45; // the picture's second and a half
    };
    live.PlayLevels(nullptr, font, source, listeners);
    recorder.Finish(live.score, "", heard_live.steps);
    key[KEY_SPACE] = key[KEY_DOWN] = key[KEY_RIGHT] = 0;
    game_clock.steps_per_pass = 1;

    std::istringstream in_demo(text.str());
    Demo demo = Demo::Read(in_demo, "live.demo");
    ASSERT_EQ("", demo.error);
    anim_time = 5000; // the playback's clocks are the demo's
    ::Run played;
    DemoPlayer player(demo);
    player.SetUp(played);
    HeardRun heard_played;
    bool won = played.PlayLevels(nullptr, font, DemoSource(player), heard_played.Listeners());

    EXPECT_EQ(DemoPlayed::AS_RECORDED, player.Outcome(played, won)) << player.mismatch;
    EXPECT_EQ(heard_live.heard, heard_played.heard);
    EXPECT_EQ(heard_live.steps, heard_played.steps);
    EXPECT_GE(attempts, 3);
    std::string all;
    for (const std::string& h : heard_live.heard) {
        all += h + "\n";
    }
    for (const char* sound : {"shot", "old", "jump", "landing", "tick"}) {
        EXPECT_NE(std::string::npos, all.find(sound)) << "never heard a " << sound << ":\n" << all;
    }
}

// Practice keeps no score: the head-up display says it is practice there.
TEST_F(PlayFixture, ThePractisedLevelsHeadUpDisplaySaysPractice) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN, TWO_OLD_MEN}, 2, 90);
    GameFont loaded;
    ASSERT_NE(nullptr, loaded.font);
    ::Run run;
    run.StartAttempt();
    EXPECT_EQ("Level 1/2  Score 0", run.HudLines(loaded.font)[1].text);
    run.practising = true;
    EXPECT_EQ("Level 1/2  Practice", run.HudLines(loaded.font)[1].text);
}

namespace {

// A floor of four cells under the start, with nothing below it.
const std::vector<std::string> FLOOR_OVER_ABYSS = {
    "..S...........",
    "####..........",
    "..............",
    "..............",
};

} // namespace

TEST_F(PlayFixture, TheTimeAssistLengthensEveryLevelsLimit) {
    WorkIn in(dir.path);
    struct {
        int limit;
        int percent;
        int seconds;
    } cases[] = {{10, 100, 10}, {10, 150, 15}, {10, 200, 20}, {45, 150, 67},
                 {1, 150, 1},   {0, 200, 0},   {INT_MAX, 200, INT_MAX}};
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " at " + std::to_string(c.percent) + "%");
        WriteLevels({TWO_OLD_MEN}, 5, c.limit);
        anim_time = 0;
        ::Run run;
        run.assists.time_percent = c.percent;
        run.StartAttempt();
        EXPECT_EQ(c.seconds, run.TimeLimit());
        EXPECT_EQ(c.seconds, run.RemainingTime());
        if (c.seconds < 1000) {
            // The time runs out when the clock would show -1, as ever.
            anim_time = 30 * c.seconds + 29;
            EXPECT_EQ(NOT_YET, run.EndTest());
            anim_time = 30 * (c.seconds + 1);
            EXPECT_EQ(TIME_UP, run.EndTest());
        }
    }
}

TEST_F(PlayFixture, TheAbyssAssistTakesThePlayerBackToItsLastFloorForThreeSeconds) {
    WorkIn in(dir.path);
    WriteLevels({FLOOR_OVER_ABYSS}, 1, 20);
    for (bool assisted : {false, true}) {
        SCOPED_TRACE(assisted ? "assisted" : "the game's own rules");
        anim_time = 0;
        ::Run run;
        run.assists.abyss_rescue = assisted;
        run.StartAttempt();
        key[KEY_RIGHT] = 1;
        Vec2f floor;
        int ticks = 0;
        while (run.rescues == 0 && run.EndTest() == NOT_YET && ticks < 2000) {
            if (run.me.jumpable) {
                floor = run.me.pos;
            }
            game_clock.Steps(run, 1);
            ++ticks;
        }
        key[KEY_RIGHT] = 0;
        if (!assisted) {
            EXPECT_EQ(ABYSS, run.EndTest());
            EXPECT_EQ(0, run.seconds_lost);
            continue;
        }
        ASSERT_EQ(1, run.rescues) << "after " << ticks << " ticks";
        EXPECT_EQ(NOT_YET, run.EndTest());
        EXPECT_EQ(floor.mx, run.me.pos.mx);
        EXPECT_EQ(floor.my, run.me.pos.my);
        EXPECT_EQ(0, run.me.vel.mx);
        EXPECT_EQ(0, run.me.vel.my);
        EXPECT_EQ(ABYSS_RESCUE_SECONDS, run.seconds_lost);
        EXPECT_EQ(20 - (anim_time / 30) - ABYSS_RESCUE_SECONDS, run.RemainingTime());
        // It stands there again: nothing more is taken while it does.
        game_clock.Steps(run, 30);
        EXPECT_EQ(1, run.rescues);
        EXPECT_TRUE(run.me.jumpable);
        // A new attempt has its whole time and no fall behind it.
        run.StartAttempt();
        EXPECT_EQ(0, run.seconds_lost);
        EXPECT_EQ(0, run.rescues);
        EXPECT_EQ(20, run.RemainingTime());
    }
}

TEST_F(PlayFixture, WithTheAbyssAssistALevelWithNoFloorEndsOnlyByTheTime) {
    WorkIn in(dir.path);
    WriteLevels({NO_FLOOR}, 1, 10);
    anim_time = 0;
    ::Run run;
    run.assists.abyss_rescue = true;
    run.StartAttempt();
    Vec2f start = run.me.pos;
    int ticks = 0;
    while (run.EndTest() == NOT_YET && ticks < 100000) {
        game_clock.Steps(run, 1);
        ++ticks;
    }
    EXPECT_EQ(TIME_UP, run.EndTest());
    EXPECT_GE(run.rescues, 2);
    EXPECT_EQ(ABYSS_RESCUE_SECONDS * run.rescues, run.seconds_lost);
    EXPECT_LE(run.me.pos.my, start.my + run.assets->levels.Height(0) + 50);
}

// Played live with both rule assists, recorded and played back from its
// demo: the demo keeps the assists, so the playback takes the player back
// where the run did and ends as it did; the demo made to forget them plays
// otherwise. The game's speed plays no part in it.
TEST_F(PlayFixture, ARunWithAssistsPlaysBackAsRecordedAtAnySpeed) {
    WorkIn in(dir.path);
    WriteLevels({FLOOR_OVER_ABYSS, TWO_OLD_MEN}, 2, 8);
    anim_time = 40;
    ::Run live;
    live.assists.time_percent = 150;
    live.assists.abyss_rescue = true;
    std::ostringstream text;
    DemoRecorder recorder(text);
    recorder.Begin(live);
    PlayListeners listeners;
    listeners.Add(recorder.Listener());
    int rescues = 0;
    PlayListener counting;
    counting.step_done = [&rescues](const ::Run& run) { rescues = std::max(rescues, run.rescues); };
    listeners.Add(counting);
    Input input;
    int attempts = 0;
    PassSource source = game_clock.Source(
        [&] {
            key[KEY_RIGHT] = live.level == 0;
            key[KEY_SPACE] = live.level == 1;
            return input.Sample();
        },
        [&] { return attempts == 3; });
    source.show_ending = [&](const Settled&) { ++attempts; };
    live.PlayLevels(nullptr, font, source, listeners);
    recorder.Finish(live.score, "", 0);
    key[KEY_RIGHT] = key[KEY_SPACE] = 0;
    EXPECT_GE(rescues, 1);
    ASSERT_NE(std::string::npos, text.str().find("\nassists speed 100 time 150 abyss yes\n"))
        << text.str();

    for (int pace : {100, 50}) {
        SCOPED_TRACE(std::to_string(pace) + "%");
        SetClockPace(pace);
        std::istringstream in_demo(text.str());
        Demo demo = Demo::Read(in_demo, "assisted.demo");
        ASSERT_EQ("", demo.error);
        ::Run played;
        DemoPlayer player(demo);
        player.SetUp(played);
        EXPECT_EQ(live.assists, played.assists);
        bool won = played.PlayLevels(nullptr, font, DemoSource(player));
        EXPECT_EQ(DemoPlayed::AS_RECORDED, player.Outcome(played, won)) << player.mismatch;
        EXPECT_EQ(live.score, played.score);
    }
    SetClockPace(100);

    std::string forgot = text.str();
    forgot.erase(forgot.find("assists speed"),
                 std::string("assists speed 100 time 150 abyss yes\n").size());
    std::istringstream in_forgot(forgot);
    Demo demo = Demo::Read(in_forgot, "forgot.demo");
    ASSERT_EQ("", demo.error);
    ::Run played;
    DemoPlayer player(demo);
    player.SetUp(played);
    bool won = played.PlayLevels(nullptr, font, DemoSource(player));
    EXPECT_EQ(DemoPlayed::OTHERWISE, player.Outcome(played, won));
}

// The head-up display twice its size is laid out across half the frame: its
// lines fall on rows of their own where they would not fit beside each
// other, and none overlaps another; at its own size it is one row, as ever.
TEST_F(PlayFixture, TheLargerHeadUpDisplaysLinesNeverOverlap) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 2, 90);
    GameFont loaded;
    ASSERT_NE(nullptr, loaded.font);
    FONT* f = loaded.font;
    ::Run run;
    run.StartAttempt();
    for (int score : {0, 1234567, INT_MAX}) {
        SCOPED_TRACE(score);
        run.score = score;
        std::vector<HudText> own = run.HudLines(f);
        for (const HudText& line : own) {
            EXPECT_EQ(20, line.y) << line.text;
        }
        std::vector<HudText> half = run.HudLines(f, FRAME_W / 2);
        ASSERT_EQ(3u, half.size());
        for (std::size_t a = 0; a < half.size(); ++a) {
            const HudText& one = half[a];
            EXPECT_GE(one.x, 0) << one.text;
            EXPECT_LE(one.x + text_length(f, one.text.c_str()), FRAME_W / 2) << one.text;
            for (std::size_t b = a + 1; b < half.size(); ++b) {
                const HudText& other = half[b];
                bool apart_across = one.x + text_length(f, one.text.c_str()) <= other.x ||
                                    other.x + text_length(f, other.text.c_str()) <= one.x;
                bool apart_down = one.y + text_height(f) <= other.y ||
                                  other.y + text_height(f) <= one.y;
                EXPECT_TRUE(apart_across || apart_down) << one.text << " / " << other.text;
            }
        }
    }
}

// The blood shown full, low or off is drawing alone: the drops of a kill are
// the same in every case; full draws them red, low draws about a quarter of
// them, off none, but a white puff with a grey rim where they are.
TEST_F(PlayFixture, TheBloodShownChangesTheDrawingAlone) {
    WorkIn in(dir.path);
    WriteLevels({TWO_OLD_MEN}, 5, 90);
    struct Seen {
        std::size_t drops = 0;
        int red = 0;
        int rim = 0;
    };
    auto shot_at = [&](BloodShown shown) {
        anim_time = 300;
        ::Run run;
        run.blood_shown = shown;
        run.StartAttempt();
        key[KEY_SPACE] = 1;
        for (int i = 0; i < 1200 && run.blood.size() < 30; ++i) {
            game_clock.Steps(run, 1);
        }
        key[KEY_SPACE] = 0;
        run.bullets.clear();
        BITMAP* frame = create_bitmap(FRAME_W, FRAME_H);
        clear_to_color(frame, makecol(255, 255, 255));
        Blood::DrawAll(run.blood, ViewOf(run.me.pos).x, ViewOf(run.me.pos).y, frame, shown);
        Seen seen;
        seen.drops = run.blood.size();
        for (int y = 0; y < FRAME_H; ++y) {
            for (int x = 0; x < FRAME_W; ++x) {
                int c = getpixel(frame, x, y);
                seen.red += getr(c) > 200 && getg(c) < 50 && getb(c) < 50;
                seen.rim += getr(c) > 150 && getr(c) < 170 && getg(c) > 150 && getg(c) < 170;
            }
        }
        destroy_bitmap(frame);
        return seen;
    };
    Seen full = shot_at(BloodShown::FULL);
    Seen low = shot_at(BloodShown::LOW);
    Seen off = shot_at(BloodShown::OFF);
    ASSERT_GE(full.drops, 30u);
    EXPECT_EQ(full.drops, low.drops);
    EXPECT_EQ(full.drops, off.drops);
    EXPECT_GT(full.red, 0);
    EXPECT_GT(low.red, 0);
    EXPECT_LT(low.red, full.red / 2);
    EXPECT_EQ(0, off.red);
    EXPECT_GT(off.rim, 0);
    EXPECT_EQ(0, full.rim);
}
