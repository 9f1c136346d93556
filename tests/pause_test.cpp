// Pausing a level through the attempt loop, on a scene of play from the
// shipped data, with the real timers stood in for by counted waits.
#include "harness/scenes.h"
#include "screens/pause.h"
#include "support.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A headless level: every wait of a pass or of the paused game stands for
// 1/30 s, so two logic ticks come in and the animation clock ticks once.
class PauseFixture : public ::testing::Test {
  protected:
    FakeScreen screen;
    std::unique_ptr<Scene> scene;
    // The pause key and the lost focus at each look the pause takes, from
    // the first on; past the end, the key is up and the focus kept.
    std::vector<bool> key_script;
    std::vector<bool> focus_script;
    int looks = 0;
    int steps = 0;
    int passes_left = 0;
    bool leaving = false;
    Pause pause;

    void SetUp() override {
        scene = BuildScene(DATA_DIR, TYPICAL);
        scene->Restore();
        pause.pause_key = [this] {
            return looks < static_cast<int>(key_script.size()) && key_script[looks];
        };
        pause.focus_lost = [this] {
            return looks < static_cast<int>(focus_script.size()) && focus_script[looks];
        };
        pause.leave = [this] { return leaving; };
        pause.hold = [this] {
            while (!pause.Over()) {
                Wait();
            }
        };
    }
    void TearDown() override {
        anim_time = 0;
        logic_pending = 0;
    }

    static void Tick() {
        logic_pending += 2;
        anim_time++;
    }
    void Wait() {
        ++looks;
        Tick();
    }

    PassSource Source() {
        PassSource source;
        source.wait_for_tick = [this] {
            Wait();
            --passes_left;
        };
        source.after_step = [this] { ++steps; };
        source.hold = [this](::Run&) { pause.HoldIfAsked(); };
        source.leave = [this] { return leaving || passes_left <= 0; };
        return source;
    }

    // Whatever a pass may change, as text, to see that a pause changed none of it.
    std::string Standing() {
        ::Run& run = *scene->run;
        std::string text = "left " + std::to_string(run.RemainingTime()) + " kills " +
                           std::to_string(run.killcount) + " at " + std::to_string(run.me.pos.mx) +
                           "," + std::to_string(run.me.pos.my) + " bullets " +
                           std::to_string(run.bullets.size()) + " drops " +
                           std::to_string(run.blood.size()) + " clock " + std::to_string(anim_time);
        for (const Target& t : run.targets) {
            text += " " + std::to_string(t.pos.mx);
        }
        for (const Blood& drop : run.blood) {
            text += " " + std::to_string(drop.pos.my);
        }
        return text;
    }
};

// Key presses at the looks given: each pressed once (down for one look).
std::vector<bool> PressesAt(std::vector<int> looks, int length) {
    std::vector<bool> script(length, false);
    for (int look : looks) {
        script[look] = true;
    }
    return script;
}

} // namespace

TEST_F(PauseFixture, NothingMovesOrCountsWhilePausedAndNoStepsAreOwedAfter) {
    // Paused at the pass of the 10th look, for 20 seconds of waiting, held
    // down a while at both ends; then playing on.
    key_script = PressesAt({10, 611}, 700);
    for (int look : {11, 12, 13, 612, 613}) {
        key_script[look] = true;
    }
    PassSource source = Source();
    std::string before, after;
    int steps_before = 0, steps_after = 0;
    source.hold = [&](::Run&) {
        std::string now = Standing();
        int steps_now = steps;
        if (pause.HoldIfAsked()) {
            before = now;
            steps_before = steps_now;
            after = Standing();
            steps_after = steps;
            EXPECT_EQ(0, logic_pending) << "the ticks of the paused time are owed";
        }
    };
    passes_left = 40;
    scene->run->PlayOn(nullptr, nullptr, source);
    ASSERT_FALSE(before.empty()) << "never paused";
    EXPECT_EQ(before, after);
    EXPECT_EQ(steps_before, steps_after) << "logic steps ran while paused";
    EXPECT_GE(looks, 612) << "went on before the second press";
    // Each pass ran the two steps of its own wait, no more, but for the last,
    // which leaves before its steps.
    EXPECT_EQ(2 * (40 - 1), steps) << "a burst of steps ran after the pause";
}

TEST_F(PauseFixture, ALostFocusPausesUntilTheKeyIsPressed) {
    focus_script = PressesAt({5}, 400);
    key_script = PressesAt({300}, 400);
    passes_left = 20;
    int remaining = -1;
    PassSource source = Source();
    source.hold = [&](::Run& run) {
        int now = run.RemainingTime();
        if (pause.HoldIfAsked()) {
            remaining = now;
            EXPECT_EQ(now, run.RemainingTime());
        }
    };
    scene->run->PlayOn(nullptr, nullptr, source);
    EXPECT_NE(-1, remaining) << "the lost focus did not pause";
    EXPECT_GE(looks, 300) << "went on without the key";
}

TEST_F(PauseFixture, LeavingWhilePausedEndsTheAttempt) {
    key_script = PressesAt({3}, 10);
    PassSource source = Source();
    pause.hold = [this] {
        while (!pause.Over()) {
            Wait();
            leaving = looks > 50;
        }
    };
    passes_left = 1000;
    EXPECT_EQ(NOT_YET, scene->run->PlayOn(nullptr, nullptr, source));
    EXPECT_EQ(51, looks);
}

TEST(PausedFrame, IsTheFrameDimmedWithTheWordsOnIt) {
    DATAFILE* fontdat = load_datafile(DATA_DIR "/font.dat");
    ASSERT_NE(nullptr, fontdat);
    BITMAP* frame = SolidBitmap(800, 600, '.');
    DrawPaused(frame, static_cast<FONT*>(fontdat[0].dat));
    int corner = getpixel(frame, 5, 595);
    EXPECT_NEAR(128, getr(corner), 8);
    EXPECT_NEAR(128, getg(corner), 8);
    int white = 0;
    for (int y = 250; y < 340; ++y) {
        for (int x = 0; x < 800; ++x) {
            white += SameColour(getpixel(frame, x, y), makecol(255, 255, 255));
        }
    }
    EXPECT_GT(white, 200) << "no words on the paused frame";
    destroy_bitmap(frame);
    unload_datafile(fontdat);
}

// The paused frame names the keys that go on and quit, as they are bound;
// only the first of each when all of them would not fit.
TEST(PausedFrame, NamesTheKeysInForce) {
    GameFont loaded;
    ASSERT_NE(nullptr, loaded.font);
    FONT* game_font = loaded.font;
    struct {
        const char* pause;
        const char* quit;
        const char* help;
    } cases[] = {
        {nullptr, nullptr, "P to continue, ESC to quit"},
        {"Q", "X", "Q to continue, X to quit"},
        {"P, Pause", "Esc, Backspace", "P or PAUSE to continue, ESC or BACKSPACE to quit"},
        {"Scrlock, Numlock, Capslock, Insert", "Backspace, Del Pad, Enter Pad, Menu",
         "SCRLOCK to continue, BACKSPACE to quit"},
    };
    for (const auto& c : cases) {
        Bindings bindings;
        if (c.pause != nullptr) {
            ASSERT_EQ("", bindings.Set("bind.pause", c.pause));
            ASSERT_EQ("", bindings.Set("bind.quit", c.quit));
        }
        std::string help = PausedHelp(bindings, game_font);
        EXPECT_EQ(c.help, help);
        EXPECT_LE(text_length(game_font, help.c_str()), 800) << help;
    }
    EXPECT_GT(text_length(game_font, "SCRLOCK or NUMLOCK or CAPSLOCK or INSERT to continue, "
                                     "BACKSPACE or DEL PAD or ENTER PAD or MENU to quit"),
              800);
}

// In practice the quit key goes back to the list of levels, and says so.
TEST(PausedFrame, InPracticeQuitSaysItGoesBackToTheList) {
    GameFont loaded;
    ASSERT_NE(nullptr, loaded.font);
    Bindings bindings;
    EXPECT_EQ("P to continue, ESC for the level list",
              PausedHelp(bindings, loaded.font, PausedQuit::TO_LIST));
    ASSERT_EQ("", bindings.Set("bind.quit", "Q"));
    EXPECT_EQ("P to continue, Q for the level list",
              PausedHelp(bindings, loaded.font, PausedQuit::TO_LIST));
    EXPECT_EQ("P to continue, Q to quit", PausedHelp(bindings, loaded.font));
}
