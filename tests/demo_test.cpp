// The demo format: what is written reads back step for step, runs of a steady
// game take few lines, and damaged files are refused with their line.
#include "demo/demo.h"

#include "support.h"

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
        // From clock 10, even steps give 10, 10, 11, 11 and odd ones 10, 11, 11, 12. The file
        // calls these phase 0 and phase 1.
        step.clock = clock + (t + (odd ? 1 : 0)) / 2;
        step.end_clock = step.clock;
        steps.push_back(step);
    }
    return steps;
}

DemoAttempt AttemptOf(int level, int start_clock, const std::vector<DemoStep>& steps,
                      DemoEnd end = DemoEnd::OPEN, int score = 0) {
    // The builder folds the steps into runs as they come. How the attempt ended and its score are
    // no part of the steps, so they are set on the result.
    DemoAttemptBuilder builder(level, start_clock);
    for (const DemoStep& step : steps) {
        builder.Add(step);
    }
    DemoAttempt attempt = builder.Attempt();
    attempt.end = end;
    attempt.score = score;
    return attempt;
}

// Unfolds the runs again by index, so two attempts can be compared step by step however their
// steps are grouped.
std::vector<DemoStep> StepsOf(const DemoAttempt& attempt) {
    std::vector<DemoStep> steps;
    for (size_t t = 0; t < attempt.StepCount(); ++t) {
        steps.push_back(attempt.StepAt(t));
    }
    return steps;
}

// The first sample attempt's steps: steady play, a change of keys, then a
// catch-up pass with Tab held for its last three steps.
std::vector<DemoStep> SampleSteps() {
    // The clock goes from 29 to 78 here and from 79 to 104 in the next fifty steps, so the
    // catch-up pass at 105 carries on from there. The change of phase between the two puts a
    // single step on 79.
    std::vector<DemoStep> steps = SteadySteps(100, 29, DEMO_RUN, false);
    std::vector<DemoStep> more = SteadySteps(50, 79, DEMO_RUN | DEMO_FIRE, true);
    steps.insert(steps.end(), more.begin(), more.end());
    // A catch-up pass: six steps on one clock, then the end test a tick later.
    for (int i = 0; i < 6; ++i) {
        DemoStep step;
        step.controls = DEMO_CROUCH;
        step.clock = 105;
        step.pass_end = i == 5;
        // Only a step that ends a pass has an end clock. The others must hold 0, since that is
        // what reading gives them and the steps are compared whole.
        step.end_clock = i == 5 ? 106 : 0;
        // The skip flag changes in the middle of the pass, so the pass spans two lines of the file
        // and only the second one holds its end.
        step.skip = i >= 3;
        steps.push_back(step);
    }
    return steps;
}

Demo SampleDemo() {
    Demo demo;
    demo.levels = 0x00c0ffee;
    demo.skipping = true;
    // Levels count from 0 in memory and from 1 in the file, so this attempt is written as "level
    // 1".
    DemoAttempt first = AttemptOf(0, 29, SampleSteps(), DemoEnd::TIME_UP, 0);
    DemoAttempt second = AttemptOf(1, 400, SteadySteps(30, 400, 0, true), DemoEnd::WON, 77);
    demo.attempts = {first, second};
    demo.finished = true;
    demo.score = 77;
    demo.initials = "ABC";
    // The steps of both attempts together: 100 + 50 + 6 in the first and 30 in the second.
    demo.run_ticks = 186;
    return demo;
}

std::string Text(const Demo& demo) {
    std::ostringstream out;
    WriteDemo(demo, out);
    return out.str();
}

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

Demo FromText(const std::string& text) {
    std::istringstream in(text);
    // The name opens no file; it only stands before the line number in errors, as in "run.demo:4:
    // ...".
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
        EXPECT_TRUE(StepsOf(back.attempts[i]) == StepsOf(demo.attempts[i])) << "attempt " << i;
    }
    EXPECT_TRUE(back.finished);
    EXPECT_EQ(back.initials, "ABC");
    EXPECT_EQ(back.run_ticks, 186);
    // Writing the demo again also covers what is not compared above, such as the run's own score.
    EXPECT_EQ(Text(back), text);
}

// The assists are a line of the header, written only when one is on: a demo
// of the game as it plays without them reads and writes as ever.
TEST(Demo, TheAssistsOfARunAreKeptInItsHeader) {
    struct {
        int speed;
        int percent;
        bool abyss;
        const char* line; // "" for none
    } cases[] = {{100, 100, false, ""},
                 {100, 150, false, "assists speed 100 time 150 abyss no\n"},
                 {50, 200, true, "assists speed 50 time 200 abyss yes\n"},
                 {100, 100, true, "assists speed 100 time 100 abyss yes\n"},
                 {70, 100, false, "assists speed 70 time 100 abyss no\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Demo demo = SampleDemo();
        demo.speed_percent = c.speed;
        demo.time_percent = c.percent;
        demo.abyss_rescue = c.abyss;
        std::string text = Text(demo);
        // Found at 0, the text must start with these header lines and go straight on to the first
        // attempt. With an empty `line` this proves that no assists line was written.
        EXPECT_EQ(0u, text.find(std::string("infamy-demo 1\nlevels 00c0ffee\nskipping yes\n") +
                               c.line + "level 1"))
            << text;
        Demo back = FromText(text);
        ASSERT_EQ("", back.error);
        EXPECT_EQ(c.speed, back.speed_percent);
        EXPECT_EQ(c.percent, back.time_percent);
        EXPECT_EQ(c.abyss, back.abyss_rescue);
        EXPECT_EQ(text, Text(back));
        std::ostringstream written;
        DemoWriter writer(written);
        // DemoWriter writes the header as a run starts, WriteDemo from a finished demo. Both must
        // give the same bytes.
        writer.Begin(demo.levels, demo.skipping, -1, c.speed, c.percent, c.abyss);
        // Searching for "level 1" passes over the header's "levels 00c0ffee", where an "s" follows
        // the word instead of a space.
        EXPECT_EQ(text.substr(0, text.find("level 1")), written.str());
    }
}

TEST(Demo, SteadyPlayTakesALineForEveryChangeOfKeys) {
    Demo demo;
    // The clock reads 1000, 1001, 1001, 1002 and so on, so the attempt is written with phase 1.
    // All 6000 steps then follow the steady clock with an offset of 0 and fit in one line.
    demo.attempts = {AttemptOf(0, 1000, SteadySteps(6000, 1000, DEMO_RUN, true), DemoEnd::ABYSS)};
    EXPECT_EQ(Text(demo),
              "infamy-demo 1\nlevels 00000000\nskipping no\n"
              "level 1 clock 1000 phase 1\n6000 R 0\nend abyss score 0\n");
}

TEST(Demo, EndTestsThatReadTheClockAsItGoesOnTakeNoMoreLines) {
    // As a headless run steps the clock after the logic step: the end tests
    // see the next step's clock.
    Demo demo;
    std::vector<DemoStep> steps = SteadySteps(600, 0, DEMO_FIRE, false);
    for (size_t t = 0; t < steps.size(); ++t) {
        // This is the clock of step t + 1. It is 0 ahead of the step's own clock on even steps and
        // 1 ahead on odd ones, so no fixed "+N" fits the whole run; "+>" stands for the next
        // step's clock.
        steps[t].end_clock = static_cast<int>((t + 1) / 2);
    }
    demo.attempts = {AttemptOf(0, 0, steps)};
    std::string text = Text(demo);
    // The newlines on both sides make this the complete line, so all 600 steps must be in it.
    EXPECT_NE(text.find("\n600 F 0 +>\n"), std::string::npos) << text;
    Demo back = FromText(text);
    ASSERT_EQ(back.error, "");
    EXPECT_TRUE(StepsOf(back.attempts[0]) == steps);
}

TEST(Demo, TheWriterFlushesEachAttemptAsItEnds) {
    std::ostringstream out;
    DemoWriter writer(out);
    writer.Begin(0x1234abcd, false);
    writer.StartAttempt(0, 29);
    // As the run hands them over: each step, then the end tests' clock when
    // it was the last of its pass.
    for (DemoStep step : SampleSteps()) {
        bool pass_end = step.pass_end;
        // The writer first gets the step as one that ends no pass; EndPass then has to mark that
        // same step and give it its end clock. The steps read back below must equal the sample's
        // with their ends in place.
        step.pass_end = false;
        writer.Step(step);
        if (pass_end) {
            writer.EndPass(step.end_clock);
        }
    }
    // The attempt's steps are not in the stream as an attempt until EndAttempt, so a game that
    // stops before then leaves a demo with only its header.
    EXPECT_EQ(FromText(out.str()).attempts.size(), 0u);
    writer.EndAttempt(DemoEnd::TIME_UP, 0);
    // The stream as it would be if the game stopped between the attempt and the run's end: it must
    // read without error, only not finished.
    Demo cut = FromText(out.str());
    ASSERT_EQ(cut.error, "");
    ASSERT_EQ(cut.attempts.size(), 1u);
    EXPECT_TRUE(StepsOf(cut.attempts[0]) == SampleSteps());
    EXPECT_FALSE(cut.finished);
    writer.Finish(0, "", 156);
    Demo whole = FromText(out.str());
    EXPECT_TRUE(whole.finished);
    EXPECT_EQ(whole.initials, "");
}

TEST(Demo, ALastLineCutOffPlaysUpToIt) {
    std::string text = Text(SampleDemo());
    // Cuts the second attempt's end line down to "en" with no newline. The first attempt ended
    // with its time up, so "end won" is found only in the second. With a newline after it, "en"
    // would be a damaged line; without one it is dropped and the attempt stays open.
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
        // A last line without its newline is still a line: one too long is
        // not taken for a line cut off as it was written.
        {head + std::string(300, '7'), "run.demo:4: the line is too long"},
        {head + "level 1 clock 0 phase 0\n" + std::string(1 << 20, '1'),
         "run.demo:5: the line is too long"},
        {head + "assists speed 100 time 120 abyss no\n", "run.demo:4: expected \"assists speed"},
        {head + "assists speed 75 time 150 abyss no\n", "run.demo:4: expected \"assists speed"},
        {head + "assists speed 40 time 150 abyss no\n", "run.demo:4: expected \"assists speed"},
        {head + "assists speed 100 time 150 abyss maybe\n",
         "run.demo:4: expected \"assists speed"},
        {head + "assists time 150 abyss no\n", "run.demo:4: expected \"assists speed"},
        {head + "assists speed 100 time 150 abyss no\nassists speed 100 time 200 abyss no\n",
         "run.demo:5: expected \"assists speed"},
        {head + "level 1 clock 0 phase 0\nend won score 0\nassists speed 90 time 100 abyss no\n",
         "run.demo:6: expected \"assists speed"},
        {"infamy-demo 1\nassists speed 90 time 100 abyss no\n",
         "run.demo:2: the levels and skipping"},
        {head + Repeated("level 1 clock 0 phase 0\nend won score 0\n", 65001),
         "run.demo:" + std::to_string(3 + 2 * 65000 + 1) + ": more attempts than any run takes"},
    };
    for (const auto& c : cases) {
        Demo demo = FromText(c.text);
        // Only the start of the message is compared, so a case can leave out its tail, but the
        // file name and line number always have to match.
        EXPECT_EQ(demo.error.substr(0, c.error.size()), c.error) << c.text;
        // A refused demo must not hand over the attempts read before the damage, as in the case
        // whose first 65000 attempts are good.
        EXPECT_TRUE(demo.attempts.empty()) << c.text;
    }
}

TEST(Demo, CommentsAndBlankLinesAreSkipped) {
    // The comments stand on a line of their own, after the version and after a line of steps; the
    // steps are indented too. "/2" ends a pass at every second step, and "+1" puts the end tests
    // one tick after that step's clock.
    Demo demo = FromText("# a run\ninfamy-demo 1   # version\n\nlevels 0000abcd\nskipping yes\n"
                         "level 3 clock 10 phase 0\n  4 RF 0 /2 +1  # two passes\n");
    ASSERT_EQ(demo.error, "");
    ASSERT_EQ(demo.attempts.size(), 1u);
    const DemoAttempt& attempt = demo.attempts[0];
    // "level 3" in the file is index 2 in memory.
    EXPECT_EQ(attempt.level, 2);
    std::vector<DemoStep> steps = StepsOf(attempt);
    ASSERT_EQ(steps.size(), 4u);
    int clocks[] = {10, 10, 11, 11};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(steps[t].clock, clocks[t]);
        EXPECT_EQ(steps[t].pass_end, t % 2 == 1);
        EXPECT_EQ(steps[t].controls, DEMO_RUN | DEMO_FIRE);
    }
    // The last step's clock is 11, and its "+1" makes the end clock 12.
    EXPECT_EQ(steps[3].end_clock, 12);
}

// Unlike the three-line head above, this one also opens an attempt, so lines of steps can follow
// it directly. The tests that use it never end that attempt.
const std::string HEAD = "infamy-demo 1\nlevels 0000abcd\nskipping no\nlevel 1 clock 0 phase 0\n";

// A line stands for its steps in memory as in the file, however many they are.
TEST(Demo, ALineOfStepsIsKeptAsOneRun) {
    // `last` lists keys, skip, clock, pass end and end clock. In the second case the last step is
    // number 3999999, whose steady clock is 1999999; the offset 3 makes it 2000002, and "+>" gives
    // the next step's clock, 2000003. In the fourth, 1999999 is odd, so "/2" leaves the last step
    // without a pass end and its end clock is 0.
    struct {
        std::string lines;
        size_t runs;
        size_t steps;
        DemoStep last;
    } cases[] = {
        {"4000000 - 0\n", 1, 4000000, {0, false, 1999999, true, 1999999}},
        {"2000000 R 0 /0\n2000000 FS 3 +>\n", 2, 4000000, {DEMO_FIRE, true, 2000002, true, 2000003}},
        {"3 C 0 /3 +2\n3 C 0 /3 +2\n", 2, 6, {DEMO_CROUCH, false, 2, true, 4}},
        {"1999999 F 0 /2\n", 1, 1999999, {DEMO_FIRE, false, 999999, false, 0}},
    };
    for (const auto& c : cases) {
        Demo demo = FromText(HEAD + c.lines);
        ASSERT_EQ(demo.error, "") << c.lines;
        ASSERT_EQ(demo.attempts.size(), 1u);
        const DemoAttempt& attempt = demo.attempts[0];
        // The two equal lines of the third case stay two runs: reading does not join them.
        EXPECT_EQ(attempt.runs.size(), c.runs) << c.lines;
        // Has to stop the test on a wrong count, because StepAt below is asked for the last of
        // exactly this many steps.
        ASSERT_EQ(attempt.StepCount(), c.steps) << c.lines;
        EXPECT_TRUE(attempt.StepAt(c.steps - 1) == c.last) << c.lines;
        // The given lines need not be in the form the writer would choose, so it is the written
        // text that must stay the same when read and written once more.
        EXPECT_EQ(Text(demo), Text(FromText(Text(demo)))) << c.lines;
    }
}

// Where each pass of an attempt ends, across lines with and without end tests.
TEST(Demo, PassesEndWhereTheirLinesSay) {
    // Steps 0 to 4 end passes at 1 and 3, steps 5 to 8 end none, and steps 9 to 11 each end one.
    // Step 4 therefore starts a pass that runs through the whole second line and ends at step 9.
    Demo demo = FromText(HEAD + "5 R 0 /2\n4 - 0 /0\n3 F 0\n");
    ASSERT_EQ(demo.error, "");
    const DemoAttempt& attempt = demo.attempts[0];
    struct {
        size_t from;
        size_t end;
    } cases[] = {{0, 1}, {1, 1}, {2, 3}, {4, 9}, {5, 9}, {9, 9}, {10, 10}, {11, 11}, {12, 12}};
    for (const auto& c : cases) {
        EXPECT_EQ(attempt.PassEndFrom(c.from), c.end) << "from step " << c.from;
        // From step 12, one past the last, the answer is the step count itself, and there is no
        // such step to look at.
        if (c.end < attempt.StepCount()) {
            EXPECT_TRUE(attempt.StepAt(c.end).pass_end) << "step " << c.end;
        }
    }
}

// The memory a demo takes follows its size: the longest run the reader
// takes, in a line of a few bytes, is read with little room to grow.
TEST(DemoDeathTest, AShortDemoOfManyStepsTakesLittleMemory) {
    // Four million steps kept one by one at, say, 12 bytes each would take 48 MB, more than this,
    // so only keeping them as runs fits.
    const long ROOM = 32L << 20;
    std::string texts[] = {
        HEAD + "4000000 - 0\n",
        HEAD + "1000000 R 0\n1000000 F 0\n1000000 C 0\n1000000 - 0\n",
    };
    for (const std::string& text : texts) {
        // The body runs in a child process, so the memory limit ends with it and does not bind
        // later tests. The child exits with 3 if the demo was read wrongly; running out of memory
        // would not end in a normal exit with 0 either, so both fail the test.
        EXPECT_EXIT(
            {
                LimitMemoryGrowth(ROOM);
                Demo demo = FromText(text);
                std::_Exit(demo.error.empty() && demo.attempts[0].StepCount() == 4000000 ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "")
            << text;
    }
}

} // namespace
