// Demos: a whole run kept as what every logic step saw (the player's controls
// and the animation clock), so it can be played back tick for tick; their
// text format, read with line-numbered complaints and written as the run goes.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// The player's controls in one logic step, as bits.
const int DEMO_RUN = 1;
const int DEMO_CROUCH = 2;
const int DEMO_FIRE = 4;

// One logic step as the run saw it: the controls and the skip key held, the
// animation clock, and, when the step was the last of its pass, the clock the
// end tests read after it.
class DemoStep {
  public:
    int controls = 0;
    bool skip = false;
    int clock = 0;
    bool pass_end = true;
    int end_clock = 0;

    bool operator==(const DemoStep& other) const {
        return controls == other.controls && clock == other.clock &&
               pass_end == other.pass_end && end_clock == other.end_clock &&
               skip == other.skip;
    }
};

// How a recorded attempt ended. OPEN: the recording stops inside it.
enum class DemoEnd { OPEN, WON, TIME_UP, ABYSS, QUIT };
// "won", "time up", "fell into the abyss", "left" or "not over".
const char* DescribeEnd(DemoEnd end);

class DemoAttempt {
  public:
    // Zero-based, as the run counts levels.
    int level = 0;
    // The animation clock when the attempt started.
    int start_clock = 0;
    std::vector<DemoStep> steps;
    DemoEnd end = DemoEnd::OPEN;
    // The score after the attempt was settled.
    int score = 0;
};

class Demo {
  public:
    // The level set it was played on (LevelSetChecksum).
    uint32_t levels = 0;
    // Whether level skipping was unlocked when the run started.
    bool skipping = false;
    std::vector<DemoAttempt> attempts;
    // What the run ended with, once it has: the score, the initials entered
    // for the table (empty when none were asked for) and the run's time in
    // logic steps.
    bool finished = false;
    int score = 0;
    std::string initials;
    long run_ticks = 0;
    // The first problem found while reading, naming the file and line; empty
    // when the demo was read whole.
    std::string error;

    static Demo Read(std::istream& in, const std::string& name);
    static Demo Load(const std::string& path);
};

// The text a demo is stored as; the format's first line names its version.
void WriteDemo(const Demo& demo, std::ostream& out);

// Writes a demo as the run goes: the header at once, each attempt when it
// ends (then flushed, so a run cut short leaves a demo of what came before),
// the run's end last.
class DemoWriter {
  public:
    explicit DemoWriter(std::ostream& out) : out(out) {}

    void Begin(uint32_t levels, bool skipping);
    void StartAttempt(int level, int start_clock);
    void Step(const DemoStep& step);
    // The end tests came after the last step, reading the clock at `end_clock`.
    void EndPass(int end_clock);
    bool InAttempt() const { return open; }
    void EndAttempt(DemoEnd end, int score);
    void Finish(int score, const std::string& initials, long run_ticks);

  private:
    std::ostream& out;
    DemoAttempt attempt;
    bool open = false;
};

// A checksum of the level list file and of every file it names, so a demo is
// played back only on the levels it was played on. 0 when the list cannot be read.
uint32_t LevelSetChecksum(const std::string& level_list);

// Whether `text` is a demo's first line, of this version.
bool IsDemoHeader(const std::string& text);
