// The race against the ghost: a ghost only for a level with a best, stepped
// with the attempt; a press of G turns it off or on once, however long it is
// held, and says so; hidden, it draws nothing.
#include "practice/race.h"

#include "proving/replayer.h"
#include "support.h"

namespace {

using GhostRaceOnLevelOne = ShippedDataTest;

} // namespace

TEST_F(GhostRaceOnLevelOne, GTurnsTheGhostOffAndOnOncePerPress) {
    WorkIn in(dir.path);
    Replayer replayer(0);
    ::Run& run = *replayer.run;
    // A best of ten steps of running.
    Best best;
    DemoAttemptBuilder steps(0, run.start_time);
    for (int t = 0; t < 10; ++t) {
        DemoStep step;
        step.controls = DEMO_RUN;
        step.clock = run.start_time + t / 2;
        step.pass_end = false;
        steps.Add(step);
    }
    best.demo.attempts.push_back(steps.Attempt());

    GhostRace race;
    race.AttemptStarted(run, nullptr);
    EXPECT_FALSE(race.ghost) << "no best, no ghost";
    race.AttemptStarted(run, &best);
    ASSERT_TRUE(race.ghost);
    std::vector<bool> told;
    race.toggled = [&told](bool shown) { told.push_back(shown); };
    // G held on these steps: pressed at 1 and held to 3, pressed again at 5.
    struct {
        bool g;
        bool shown;
    } ticks[] = {{false, true}, {true, false}, {true, false}, {true, false},
                 {false, false}, {true, true}, {false, true}, {false, true}};
    for (size_t t = 0; t < sizeof ticks / sizeof ticks[0]; ++t) {
        run.held = Actions();
        run.held.held[static_cast<int>(Action::GHOST)] = ticks[t].g;
        race.StepDone(run);
        EXPECT_EQ(ticks[t].shown, race.shown) << "step " << t;
        EXPECT_EQ(t + 1, race.ghost->step) << "the ghost steps with the attempt";
    }
    EXPECT_EQ((std::vector<bool>{false, true}), told);

    // Shown, it draws; hidden, nothing.
    ASSERT_TRUE(InstallHeadless());
    BITMAP* frame = create_bitmap(800, 600);
    for (bool shown : {true, false}) {
        race.shown = shown;
        clear_to_color(frame, makecol(255, 255, 255));
        int x0 = static_cast<int>(run.me.pos.mx) - 400, y0 = static_cast<int>(run.me.pos.my) - 450;
        race.Draw(frame, x0, y0);
        int drawn = 0;
        for (int y = 0; y < 600; y += 2) {
            for (int x = 0; x < 800; x += 2) {
                drawn += getpixel(frame, x, y) != makecol(255, 255, 255);
            }
        }
        EXPECT_EQ(shown, drawn > 100) << drawn << " pixels drawn";
    }
    destroy_bitmap(frame);
}
