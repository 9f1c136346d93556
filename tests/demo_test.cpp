// The demo format: what is written reads back step for step, runs of a steady
// game take few lines, and damaged files are refused with their line.
#include "demo/demo.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Steps of a steady game at 60 passes a second: one step a pass, the clock
// advancing every second step from `clock` on (odd: on the odd steps).
std::vector<DemoStep> SteadySteps(int count, int clock, int controls, bool odd) {
    std::vector<DemoStep> steps;
    for (int t = 0; t < count; ++t) {
        DemoStep step;
        step.controls = controls;
        step.clock = clock + (t + (odd ? 1 : 0)) / 2;
        step.end_clock = step.clock;
        steps.push_back(step);
    }
    return steps;
}

Demo SampleDemo() {
    Demo demo;
    demo.levels = 0x00c0ffee;
    demo.skipping = true;
    DemoAttempt first;
    first.level = 0;
    first.start_clock = 29;
    first.steps = SteadySteps(100, 29, DEMO_RUN, false);
    std::vector<DemoStep> more = SteadySteps(50, 79, DEMO_RUN | DEMO_FIRE, true);
    first.steps.insert(first.steps.end(), more.begin(), more.end());
    // A catch-up pass: six steps on one clock, then the end test a tick later.
    for (int i = 0; i < 6; ++i) {
        DemoStep step;
        step.controls = DEMO_CROUCH;
        step.clock = 105;
        step.pass_end = i == 5;
        step.end_clock = i == 5 ? 106 : 0;
        first.steps.push_back(step);
    }
    for (int i = 3; i < 6; ++i) {
        first.steps[first.steps.size() - 6 + i].skip = true;
    }
    first.end = DemoEnd::TIME_UP;
    first.score = 0;
    DemoAttempt second;
    second.level = 1;
    second.start_clock = 400;
    second.steps = SteadySteps(30, 400, 0, true);
    second.end = DemoEnd::WON;
    second.score = 77;
    demo.attempts = {first, second};
    demo.finished = true;
    demo.score = 77;
    demo.initials = "ABC";
    demo.run_ticks = 186;
    return demo;
}

std::string Text(const Demo& demo) {
    std::ostringstream out;
    WriteDemo(demo, out);
    return out.str();
}

Demo FromText(const std::string& text) {
    std::istringstream in(text);
    return Demo::Read(in, "run.demo");
}

TEST(Demo, ReadsBackWhatWasWritten) {
    Demo demo = SampleDemo();
    std::string text = Text(demo);
    Demo back = FromText(text);
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(back.levels, demo.levels);
    EXPECT_TRUE(back.skipping);
    ASSERT_EQ(back.attempts.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.attempts[i].level, demo.attempts[i].level);
        EXPECT_EQ(back.attempts[i].start_clock, demo.attempts[i].start_clock);
        EXPECT_EQ(back.attempts[i].end, demo.attempts[i].end);
        EXPECT_EQ(back.attempts[i].score, demo.attempts[i].score);
        EXPECT_TRUE(back.attempts[i].steps == demo.attempts[i].steps) << "attempt " << i;
    }
    EXPECT_TRUE(back.finished);
    EXPECT_EQ(back.initials, "ABC");
    EXPECT_EQ(back.run_ticks, 186);
    EXPECT_EQ(Text(back), text);
}

TEST(Demo, SteadyPlayTakesALineForEveryChangeOfKeys) {
    Demo demo;
    DemoAttempt attempt;
    attempt.start_clock = 1000;
    attempt.steps = SteadySteps(6000, 1000, DEMO_RUN, true);
    attempt.end = DemoEnd::ABYSS;
    demo.attempts = {attempt};
    EXPECT_EQ(Text(demo),
              "infamy-demo 1\nlevels 00000000\nskipping no\n"
              "level 1 clock 1000 phase 1\n6000 R 0\nend abyss score 0\n");
}

TEST(Demo, EndTestsThatReadTheClockAsItGoesOnTakeNoMoreLines) {
    // As a headless run steps the clock after the logic step: the end tests
    // see the next step's clock.
    Demo demo;
    DemoAttempt attempt;
    attempt.steps = SteadySteps(600, 0, DEMO_FIRE, false);
    for (size_t t = 0; t < attempt.steps.size(); ++t) {
        attempt.steps[t].end_clock = static_cast<int>((t + 1) / 2);
    }
    demo.attempts = {attempt};
    std::string text = Text(demo);
    EXPECT_NE(text.find("\n600 F 0 +>\n"), std::string::npos) << text;
    Demo back = FromText(text);
    ASSERT_EQ(back.error, "");
    EXPECT_TRUE(back.attempts[0].steps == attempt.steps);
}

TEST(Demo, TheWriterFlushesEachAttemptAsItEnds) {
    std::ostringstream out;
    DemoWriter writer(out);
    writer.Begin(0x1234abcd, false);
    Demo demo = SampleDemo();
    writer.StartAttempt(0, 29);
    for (const DemoStep& step : demo.attempts[0].steps) {
        writer.Step(step);
    }
    EXPECT_EQ(FromText(out.str()).attempts.size(), 0u);
    writer.EndAttempt(DemoEnd::TIME_UP, 0);
    Demo cut = FromText(out.str());
    ASSERT_EQ(cut.error, "");
    ASSERT_EQ(cut.attempts.size(), 1u);
    EXPECT_TRUE(cut.attempts[0].steps == demo.attempts[0].steps);
    EXPECT_FALSE(cut.finished);
    writer.Finish(0, "", 156);
    Demo whole = FromText(out.str());
    EXPECT_TRUE(whole.finished);
    EXPECT_EQ(whole.initials, "");
}

TEST(Demo, ALastLineCutOffPlaysUpToIt) {
    std::string text = Text(SampleDemo());
    Demo cut = FromText(text.substr(0, text.find("end won")) + "en");
    ASSERT_EQ(cut.error, "");
    ASSERT_EQ(cut.attempts.size(), 2u);
    EXPECT_EQ(cut.attempts[1].end, DemoEnd::OPEN);
}

TEST(Demo, DamagedFilesAreRefusedWithTheirLine) {
    const std::string head = "infamy-demo 1\nlevels 0000abcd\nskipping no\n";
    struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "run.demo:1: empty"},
        {"infamy-demo 2\n", "run.demo:1: not a demo"},
        {"hello\n", "run.demo:1: not a demo"},
        {"infamy-demo 1\nlevels xyz\n", "run.demo:2: expected \"levels\""},
        {"infamy-demo 1\nlevel 1 clock 0 phase 0\n", "run.demo:2: the levels and skipping"},
        {"infamy-demo 1\nlevels 00000000\n", "run.demo:2: the levels or skipping line is missing"},
        {head + "5 R 0\n", "run.demo:4: steps outside an attempt"},
        {head + "level 0 clock 0 phase 0\n", "run.demo:4: expected \"level"},
        {head + "level 1 clock 0 phase 2\n", "run.demo:4: expected \"level"},
        {head + "level 1 clock 0 phase 0\n5 Q 0\n", "run.demo:5: expected \"COUNT"},
        {head + "level 1 clock 0 phase 0\n5 RR 0\n", "run.demo:5: expected \"COUNT"},
        {head + "level 1 clock 0 phase 0\n0 R 0\n", "run.demo:5: expected \"COUNT"},
        {head + "level 1 clock 0 phase 0\n99999999999 R 0\n", "run.demo:5: expected \"COUNT"},
        {head + "level 1 clock 0 phase 0\n5 R 0 +1 /2\n", "run.demo:5: expected \"/EVERY\""},
        {head + "level 1 clock 0 phase 0\n5 R -3\n", "run.demo:5: the clock goes out of range"},
        {head + "level 1 clock 0 phase 0\n3999999 R 0\n2 R 0\n",
         "run.demo:6: more steps than any run takes"},
        {head + "level 1 clock 0 phase 0\nlevel 2 clock 0 phase 0\n",
         "run.demo:5: an attempt starts before"},
        {head + "end won score 3\n", "run.demo:4: an end line outside"},
        {head + "level 1 clock 0 phase 0\nend lost score 3\n", "run.demo:5: expected \"end"},
        {head + "level 1 clock 0 phase 0\nfinish score 0 time 0 initials -\n",
         "run.demo:5: the finish line comes after"},
        {head + "finish score 0 time 0 initials ab\n", "run.demo:4: the initials"},
        {head + "finish score 0 time 0 initials -\nlevel 1 clock 0 phase 0\n",
         "run.demo:5: nothing may follow"},
        {head + std::string(300, '7') + "\n", "run.demo:4: the line is too long"},
    };
    for (const auto& c : cases) {
        Demo demo = FromText(c.text);
        EXPECT_EQ(demo.error.substr(0, c.error.size()), c.error) << c.text;
        EXPECT_TRUE(demo.attempts.empty()) << c.text;
    }
}

TEST(Demo, CommentsAndBlankLinesAreSkipped) {
    Demo demo = FromText("# a run\ninfamy-demo 1   # version\n\nlevels 0000abcd\nskipping yes\n"
                         "level 3 clock 10 phase 0\n  4 RF 0 /2 +1  # two passes\n");
    ASSERT_EQ(demo.error, "");
    ASSERT_EQ(demo.attempts.size(), 1u);
    const DemoAttempt& attempt = demo.attempts[0];
    EXPECT_EQ(attempt.level, 2);
    ASSERT_EQ(attempt.steps.size(), 4u);
    int clocks[] = {10, 10, 11, 11};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(attempt.steps[t].clock, clocks[t]);
        EXPECT_EQ(attempt.steps[t].pass_end, t % 2 == 1);
        EXPECT_EQ(attempt.steps[t].controls, DEMO_RUN | DEMO_FIRE);
    }
    EXPECT_EQ(attempt.steps[3].end_clock, 12);
}

} // namespace
