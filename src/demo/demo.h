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

// The latest animation clock a demo holds: a year and more of play, far from
// overflowing what the game computes from it.
const int MAX_DEMO_CLOCK = 1 << 30;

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
        return controls == other.controls && clock == other.clock && pass_end == other.pass_end &&
               end_clock == other.end_clock && skip == other.skip;
    }
};

// How a recorded attempt ended. OPEN: the recording stops inside it.
enum class DemoEnd { OPEN, WON, TIME_UP, ABYSS, QUIT };
// "won", "time up", "fell into the abyss", "left" or "not over".
const char* DescribeEnd(DemoEnd end);

// A line of steps: `count` steps alike in keys and drift (how far the clock
// is from the steady pace), with the end tests after every `every`-th (none
// for 0), reading the clock `late` ticks after the step's, or, `paced`, where
// the pace goes on to. A demo keeps its steps so, never one by one: a line
// of a few bytes can stand for millions of steps.
class DemoRun {
  public:
    int first = 0; // the attempt's step that the run starts with
    int count = 0;
    int controls = 0;
    bool skip = false;
    int drift = 0;
    int every = 1;
    int late = 0;
    bool paced = false;

    bool operator==(const DemoRun& other) const {
        return first == other.first && count == other.count && controls == other.controls &&
               skip == other.skip && drift == other.drift && every == other.every &&
               late == other.late && paced == other.paced;
    }
};

class DemoAttempt {
  public:
    // Zero-based, as the run counts levels.
    int level = 0;
    // The animation clock when the attempt started.
    int start_clock = 0;
    // Whether the half-rate clock moves on at the odd steps (1) or the even ones (0).
    int phase = 0;
    std::vector<DemoRun> runs;
    DemoEnd end = DemoEnd::OPEN;
    // The score after the attempt was settled.
    int score = 0;

    size_t StepCount() const;
    // Appends `run` after the steps there are.
    void AddRun(DemoRun run);
    // Step `t`, for t < StepCount().
    DemoStep StepAt(size_t t) const;
    // The first step from `t` on that ends a pass; StepCount() when none does.
    size_t PassEndFrom(size_t t) const;
    // The clock a steady game would show at step `t`.
    int Pace(size_t t) const;
};

// Gathers an attempt's steps as they come, in whichever phase of the
// half-rate clock takes fewer lines.
class DemoAttemptBuilder {
  public:
    DemoAttemptBuilder(int level, int start_clock);
    void Add(const DemoStep& step);
    // The end tests came after the last step, reading the clock at `end_clock`.
    void EndPass(int end_clock);
    DemoAttempt Attempt() const;

  private:
    // The attempt as one phase writes it; its last run goes on while the
    // steps fit it.
    class Phased {
      public:
        DemoAttempt attempt;
        bool late_fits = true;
        bool paced_fits = true;
        void Add(const DemoStep& step);

      private:
        bool Takes(const DemoRun& run, const DemoStep& step, int drift, int paced) const;
    };
    Phased phases[2];
    // The last step, which the next EndPass may still end a pass with.
    DemoStep last;
    bool have_last = false;
};

class Demo {
  public:
    // The level set it was played on (LevelSetChecksum).
    uint32_t levels = 0;
    // Whether level skipping was unlocked when the run started.
    bool skipping = false;
    // The assists the run was played with: the game's speed in percent (the
    // pace alone, which a playback takes from its own settings), its levels'
    // time limits in percent, and whether a fall into the abyss took the
    // player back.
    int speed_percent = 100;
    int time_percent = 100;
    bool abyss_rescue = false;
    // The animation clock when the run was set up, which its player took as
    // the time of its last shot; -1 when the file leaves it out.
    int set_up_clock = -1;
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

    // The clock the run was set up at: the first attempt's start when the
    // file leaves it out.
    int SetUpClock() const;

    // `in` read as the demo file `name`, whose lines are counted from
    // `first_line`: a demo kept inside another file names that file's lines.
    static Demo Read(std::istream& in, const std::string& name, int first_line = 1);
    static Demo Load(const std::string& path);
};

// The text a demo is stored as; the format's first line names its version.
void WriteDemo(const Demo& demo, std::ostream& out);

// Writes a demo as the run goes: the header at once, each attempt when it
// ends (then flushed, so a run cut short leaves a demo of what came before),
// the run's end last. A write that fails is kept, with its reason, when it
// happens.
class DemoWriter {
  public:
    explicit DemoWriter(std::ostream& out) : out(out) {}

    // The header; `set_up_clock` is the clock the run was set up at (-1: none),
    // `speed_percent`, `time_percent` and `abyss_rescue` the assists it is
    // played with.
    void Begin(uint32_t levels, bool skipping, int set_up_clock = -1, int speed_percent = 100,
               int time_percent = 100, bool abyss_rescue = false);
    void StartAttempt(int level, int start_clock);
    void Step(const DemoStep& step);
    // The end tests came after the last step, reading the clock at `end_clock`.
    void EndPass(int end_clock);
    void EndAttempt(DemoEnd end, int score);
    void Finish(int score, const std::string& initials, long run_ticks);
    // The system's reason for the first write that did not reach the file
    // ("No space left on device"); empty while every one did.
    std::string failure;

  private:
    std::ostream& out;
    DemoAttemptBuilder attempt{0, 0};
    void Flush();
    int set_up = -1;
    bool attempt_written = false;
};

// A checksum of the level list file and of every file it names, so a demo is
// played back only on the levels it was played on. 0 when the list cannot be read.
uint32_t LevelSetChecksum(const std::string& level_list);

// Whether `text` is a demo's first line, of this version.
bool IsDemoHeader(const std::string& text);
