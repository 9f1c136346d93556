/*
 * Records a game run as text and reads it back. An attempt is a list of runs of like steps, and a
 * step's clock is worked out from its position instead of being stored. While recording,
 * DemoWriter hands steps to a DemoAttemptBuilder, which packs them once for each phase, and the
 * shorter list is written when the attempt ends. Demo::Read feeds lines to a DemoReader, which
 * remembers what came before and stops at the first error. StepAt and PassEndFrom then look up
 * single steps in the packed form. LevelSetChecksum is separate and hashes a level list with the
 * files it names.
 */
#include "demo/demo.h"

#include "core/fileread.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <sys/stat.h>

// The text format, version 1:
//
//   infamy-demo 1
//   levels 5d41402a            the level set's checksum, in hexadecimal
//   skipping no                whether Tab could skip levels
//   assists speed 70 time 150 abyss yes
//                              the assists the run was played with (only
//                              when any was): the game's speed and the time
//                              limits in percent, and whether the abyss took
//                              the player back
//   clock 240                  the clock when the run was set up (optional)
//   level 1 clock 245 phase 0  an attempt at level 1, from clock 245
//   50 R 0                     steps: COUNT KEYS DRIFT [/EVERY] [+LATE]
//   end won score 88           how it ended, and the score after it
//   finish score 88 time 4121 initials ABC
//
// A step line stands for COUNT logic steps with the same keys held (R run,
// C crouch, F fire, S skip, - none). The animation clock of step t of an
// attempt is its start clock + (t + phase) / 2 + DRIFT: the clock runs at half
// the logic rate, so a steady game keeps one drift for long runs. The end tests follow every EVERY-th step of the line (1 when
// left out, 0 for none), reading the clock LATE ticks after that step's, or,
// for "+>", where the pace has gone on to after it.
static const char* const MAGIC = "infamy-demo";
// Written by WriteHeader and required by IsDemoHeader, so raising it turns away demos with the
// earlier number. The complaint in DemoReader::Line spells the number out and has to change with
// it.
static const int VERSION = 1;

// Limits that no real run comes near, so a damaged file cannot make the
// reader take the machine's memory.
static const long MAX_FILE_BYTES = 256L << 20;
// Counted over all attempts of a demo together, not for each one.
static const long MAX_STEPS = 4L * 1000 * 1000;
// Eighteen hours of attempts a second long.
static const size_t MAX_ATTEMPTS = 65000;
// Also bounds how many words of a level list LevelSetChecksum takes in.
static const int MAX_LEVEL = 100000;
static const int MAX_DRIFT = 1 << 20;
// In bytes, without the newline but with any comment on the line, since the length is tested
// before comments are cut off.
static const size_t MAX_LINE = 200;

// Every way an attempt can end: its word in the file, and how people say it.
static const struct {
    DemoEnd end;
    const char* word;
    const char* description;
} ENDS[] = {
    {DemoEnd::OPEN, "open", "not over"},
    {DemoEnd::WON, "won", "won"},
    {DemoEnd::TIME_UP, "time", "time up"},
    {DemoEnd::ABYSS, "abyss", "fell into the abyss"},
    {DemoEnd::QUIT, "quit", "left"},
};

static const char* EndName(DemoEnd end) {
    for (const auto& e : ENDS) {
        if (e.end == end) {
            return e.word;
        }
    }
    return "open";
}

const char* DescribeEnd(DemoEnd end) {
    for (const auto& e : ENDS) {
        if (e.end == end) {
            return e.description;
        }
    }
    return "not over";
}

// An open attempt has no end line.
static bool EndNamed(const std::string& name, DemoEnd& end) {
    for (const auto& e : ENDS) {
        if (e.end != DemoEnd::OPEN && name == e.word) {
            end = e.end;
            return true;
        }
    }
    return false;
}

static std::string KeyLetters(int controls, bool skip) {
    std::string keys;
    if (controls & DEMO_RUN) {
        keys += 'R';
    }
    if (controls & DEMO_CROUCH) {
        keys += 'C';
    }
    if (controls & DEMO_FIRE) {
        keys += 'F';
    }
    if (skip) {
        keys += 'S';
    }
    // No keys are written as "-", because an empty word would vanish when the reader splits the
    // line at blanks and the drift would move into its place.
    return keys.empty() ? "-" : keys;
}

static bool ReadKeyLetters(const std::string& keys, int& controls, bool& skip) {
    controls = 0;
    skip = false;
    if (keys == "-") {
        return true;
    }
    for (char letter : keys) {
        // The letters may come in any order, but each at most once: "FR" reads like "RF", while
        // "RR" is refused because its bit is already set. An unknown letter gives 0 and is refused
        // the same way.
        int bit = letter == 'R' ? DEMO_RUN : letter == 'C' ? DEMO_CROUCH : letter == 'F' ? DEMO_FIRE : 0;
        if (letter == 'S' && !skip) {
            skip = true;
        } else if (bit != 0 && (controls & bit) == 0) {
            controls |= bit;
        } else {
            return false;
        }
    }
    return true;
}

int DemoAttempt::Pace(size_t t) const {
    // The phase says which half of a clock tick the attempt began in. From clock 245, steps 0 to 3
    // fall on 245, 245, 246, 246 with phase 0 and on 245, 246, 246, 247 with phase 1.
    return start_clock + static_cast<int>((t + phase) / 2);
}

size_t DemoAttempt::StepCount() const {
    // The last run alone gives the total, because AddRun makes every run begin where the one
    // before it ended.
    return runs.empty() ? 0 : static_cast<size_t>(runs.back().first) + runs.back().count;
}

void DemoAttempt::AddRun(DemoRun run) {
    // Set here whatever the caller put in, so that the runs lie end to end from step 0; the search
    // in RunOf depends on that order.
    run.first = static_cast<int>(StepCount());
    runs.push_back(run);
}

// The run that holds step `t`.
static const DemoRun& RunOf(const DemoAttempt& attempt, size_t t) {
    // Finds the first run that begins after `t`, and the one before it holds the step. The attempt
    // needs at least one run, or there is nothing before the result; for a `t` past the end the
    // last run comes back.
    auto after = std::upper_bound(
        attempt.runs.begin(), attempt.runs.end(), t,
        [](size_t step, const DemoRun& run) { return step < static_cast<size_t>(run.first); });
    return *(after - 1);
}

DemoStep DemoAttempt::StepAt(size_t t) const {
    const DemoRun& run = RunOf(*this, t);
    // Counted from 1 within the run, so that the end tests fall on multiples of the spacing: in a
    // run that begins at step 50 with a spacing of 2, step 53 is the 4th and has them, step 52 is
    // the 3rd and has not.
    long k = static_cast<long>(t) - run.first + 1;
    DemoStep step;
    step.controls = run.controls;
    step.skip = run.skip;
    step.clock = Pace(t) + run.drift;
    step.pass_end = run.every > 0 && k % run.every == 0;
    // A paced run stores no lateness: the end tests read the clock of the following step's pace,
    // which is 0 or 1 ticks on, depending on which half of the tick the step is in.
    int late = run.paced ? Pace(t + 1) - Pace(t) : run.late;
    step.end_clock = step.pass_end ? step.clock + late : 0;
    return step;
}

size_t DemoAttempt::PassEndFrom(size_t t) const {
    // Beyond the last step RunOf has no run that holds `t`, and with no runs at all it could not
    // be called. StepCount() as the result means that no end test follows.
    if (t >= StepCount()) {
        return StepCount();
    }
    for (size_t r = &RunOf(*this, t) - runs.data(); r < runs.size(); ++r) {
        const DemoRun& run = runs[r];
        if (run.every == 0) {
            continue;
        }
        // In the runs after the first one looked at, `t` lies before the run and the difference
        // falls to 0 or below, so the search there begins at the run's first step.
        long k = std::max(static_cast<long>(t) - run.first + 1, 1L);
        // Rounds `k` up to a multiple of the spacing. In a run from step 10 with 7 steps and a
        // spacing of 3, step 13 is the 4th, which gives 6 and so step 15; step 16 is the 7th,
        // which gives 9, past the run, and the search goes on in the next one.
        long end = (k + run.every - 1) / run.every * run.every;
        if (end <= run.count) {
            return static_cast<size_t>(run.first + end - 1);
        }
    }
    return StepCount();
}

// One step line.
static std::string RunLine(const DemoRun& run) {
    std::string line = std::to_string(run.count) + " " + KeyLetters(run.controls, run.skip) + " " +
                       std::to_string(run.drift);
    // What is left out here must match what DemoReader::Steps assumes for a missing word: a
    // spacing of 1 and no lateness. A run without end tests has a spacing of 0 and is written with
    // "/0".
    if (run.every != 1) {
        line += " /" + std::to_string(run.every);
    }
    if (run.paced) {
        line += " +>";
    } else if (run.late != 0) {
        line += " +" + std::to_string(run.late);
    }
    return line;
}

// Whether `step` goes on the open run: alike in controls and drift, with the
// end tests at its steady spacing, all reading the clock equally late (or
// where the pace goes on to) and seeing Tab alike. `paced` is how far the
// pace goes on after the step: 0 or 1.
bool DemoAttemptBuilder::Phased::Takes(const DemoRun& run, const DemoStep& step, int drift,
                                       int paced) const {
    if (step.controls != run.controls || step.skip != run.skip || drift != run.drift) {
        return false;
    }
    // The place this step would take in the run, counted from 1 as in StepAt.
    long k = run.count + 1L;
    // While no end test has come the spacing is still open.
    if (run.every != 0 && step.pass_end != (k % run.every == 0)) {
        return false;
    }
    // A step without end tests has no lateness to compare. While the spacing is open, the first
    // step with end tests fits whatever its lateness, because Add takes both values from it.
    if (!step.pass_end || run.every == 0) {
        return true;
    }
    int step_late = step.end_clock - step.clock;
    // Both ways to describe the lateness are kept open as long as they fit, and the step is
    // refused when neither does. Once one has failed it stays failed for this run.
    return (late_fits && step_late == run.late) || (paced_fits && step_late == paced);
}

void DemoAttemptBuilder::Phased::Add(const DemoStep& step) {
    size_t t = attempt.StepCount();
    // Measured against this candidate's own phase, so the same step can have a different drift in
    // each of the two.
    int drift = step.clock - attempt.Pace(t);
    int paced = attempt.Pace(t + 1) - attempt.Pace(t);
    if (attempt.runs.empty() || !Takes(attempt.runs.back(), step, drift, paced)) {
        DemoRun run;
        run.controls = step.controls;
        run.skip = step.skip;
        run.drift = drift;
        // Marks the spacing as still unknown until the first end test arrives. A run that never
        // gets one keeps the 0, which is also how the file says that it has none.
        run.every = 0;
        attempt.AddRun(run);
        late_fits = true;
        paced_fits = true;
    }
    DemoRun& run = attempt.runs.back();
    ++run.count;
    if (!step.pass_end) {
        return;
    }
    int step_late = step.end_clock - step.clock;
    // The first end test fixes the spacing: if it comes at the run's 3rd step, later ones must
    // come at the 6th, the 9th and so on, or Takes starts a new run.
    if (run.every == 0) {
        run.every = run.count;
        run.late = step_late;
    }
    late_fits = late_fits && step_late == run.late;
    paced_fits = paced_fits && step_late == paced;
    // A fixed lateness is kept while it fits, and here it has just failed, so the run must follow
    // the pace; Takes let the step in on that ground. End tests 0, 1, 0, 1 ticks late on steps
    // paced the same way begin as late 0 and turn to paced at the second.
    if (!late_fits) {
        run.paced = true;
        run.late = 0;
    }
}

DemoAttemptBuilder::DemoAttemptBuilder(int level, int start_clock) {
    // Which phase an attempt began in is not known here, so both are tried side by side. For
    // clocks 245, 246, 246, 247 phase 1 has a steady drift of 0 and needs one run, while phase 0
    // has drifts 0, 1, 0, 1 and needs a new run at every step.
    for (int phase = 0; phase < 2; ++phase) {
        phases[phase].attempt.level = level;
        phases[phase].attempt.start_clock = start_clock;
        phases[phase].attempt.phase = phase;
    }
}

void DemoAttemptBuilder::Add(const DemoStep& step) {
    // The newest step is held back, because EndPass may still mark it as having the end tests; it
    // is packed when the next step or Attempt comes.
    if (have_last) {
        for (Phased& phased : phases) {
            phased.Add(last);
        }
    }
    last = step;
    have_last = true;
}

void DemoAttemptBuilder::EndPass(int end_clock) {
    // Belongs to the step added last, so it must come after that step and before the next one.
    // Before any step it does nothing.
    if (have_last) {
        last.pass_end = true;
        last.end_clock = end_clock;
    }
}

DemoAttempt DemoAttemptBuilder::Attempt() const {
    // The step held back is added to copies, so asking for the attempt changes nothing in the
    // builder and more steps may follow. With equally many runs phase 0 is taken.
    Phased even = phases[0];
    Phased odd = phases[1];
    if (have_last) {
        even.Add(last);
        odd.Add(last);
    }
    return odd.attempt.runs.size() < even.attempt.runs.size() ? odd.attempt : even.attempt;
}

static void WriteAttempt(const DemoAttempt& attempt, std::ostream& out) {
    // Levels count from 0 in memory and from 1 in the file; DemoReader::Attempt takes the 1 off
    // again.
    out << "level " << attempt.level + 1 << " clock " << attempt.start_clock << " phase "
        << attempt.phase << "\n";
    for (const DemoRun& run : attempt.runs) {
        out << RunLine(run) << "\n";
    }
    if (attempt.end != DemoEnd::OPEN) {
        out << "end " << EndName(attempt.end) << " score " << attempt.score << "\n";
    }
}

// The time limits a time assist may give, in percent.
static bool IsTimePercent(long percent) {
    return percent == 100 || percent == 150 || percent == 200;
}

static void WriteHeader(uint32_t levels, bool skipping, int speed_percent, int time_percent,
                        bool abyss_rescue, std::ostream& out) {
    out << MAGIC << " " << VERSION << "\n";
    // Padded to eight digits because the reader accepts no other length: 0x1a2b becomes
    // "00001a2b". The base and the fill character stay set on a stream, so both are put back for
    // the numbers that follow.
    out << "levels " << std::hex << std::setw(8) << std::setfill('0') << levels << std::dec
        << std::setfill(' ') << "\n";
    out << "skipping " << (skipping ? "yes" : "no") << "\n";
    if (speed_percent != 100 || time_percent != 100 || abyss_rescue) {
        out << "assists speed " << speed_percent << " time " << time_percent << " abyss "
            << (abyss_rescue ? "yes" : "no") << "\n";
    }
}

// Before the first attempt, and only when it differs from that attempt's start.
static void WriteSetUpClock(int set_up_clock, const DemoAttempt& first, std::ostream& out) {
    // A negative clock means that none was given. The line is left out when it would repeat the
    // first attempt's start, since Demo::SetUpClock falls back to that value.
    if (set_up_clock >= 0 && set_up_clock != first.start_clock) {
        out << "clock " << set_up_clock << "\n";
    }
}

int Demo::SetUpClock() const {
    if (set_up_clock >= 0) {
        return set_up_clock;
    }
    return attempts.empty() ? 0 : attempts.front().start_clock;
}

static void WriteFinish(int score, const std::string& initials, long run_ticks, std::ostream& out) {
    // The "-" keeps the line at the seven words the reader insists on, and it is read back as
    // empty initials.
    out << "finish score " << score << " time " << run_ticks << " initials "
        << (initials.empty() ? "-" : initials) << "\n";
}

void WriteDemo(const Demo& demo, std::ostream& out) {
    WriteHeader(demo.levels, demo.skipping, demo.speed_percent, demo.time_percent,
                demo.abyss_rescue, out);
    if (!demo.attempts.empty()) {
        WriteSetUpClock(demo.set_up_clock, demo.attempts.front(), out);
    }
    for (const DemoAttempt& attempt : demo.attempts) {
        WriteAttempt(attempt, out);
    }
    if (demo.finished) {
        WriteFinish(demo.score, demo.initials, demo.run_ticks, out);
    }
}

void DemoWriter::Flush() {
    // Cleared first, so that a value left by some earlier call is not reported as the reason for
    // this failure. The first failure is kept, and later ones do not replace it.
    errno = 0;
    out.flush();
    if (!out && failure.empty()) {
        failure = errno != 0 ? std::strerror(errno) : "a write failed";
    }
}

void DemoWriter::Begin(uint32_t levels, bool skipping, int set_up_clock, int speed_percent,
                       int time_percent, bool abyss_rescue) {
    WriteHeader(levels, skipping, speed_percent, time_percent, abyss_rescue, out);
    // Kept until the first attempt ends, because whether the clock line is needed depends on that
    // attempt's start clock.
    set_up = set_up_clock;
    Flush();
}

void DemoWriter::StartAttempt(int level, int start_clock) {
    attempt = DemoAttemptBuilder(level, start_clock);
}

void DemoWriter::Step(const DemoStep& step) {
    attempt.Add(step);
}

void DemoWriter::EndPass(int end_clock) {
    attempt.EndPass(end_clock);
}

void DemoWriter::EndAttempt(DemoEnd end, int score) {
    // Nothing of an attempt reaches the stream before this point. From here it is written whole
    // and flushed, so what has ended no longer waits in the stream's buffer.
    DemoAttempt ended = attempt.Attempt();
    ended.end = end;
    ended.score = score;
    if (!attempt_written) {
        WriteSetUpClock(set_up, ended, out);
        attempt_written = true;
    }
    WriteAttempt(ended, out);
    Flush();
    // Drops the finished steps, so a second call would not write them again. StartAttempt has to
    // come before the next steps, or they would be recorded for level 0 from clock 0.
    attempt = DemoAttemptBuilder(0, 0);
}

void DemoWriter::Finish(int score, const std::string& initials, long run_ticks) {
    WriteFinish(score, initials, run_ticks, out);
    Flush();
}

bool IsDemoHeader(const std::string& text) {
    std::istringstream fields(text);
    std::string magic;
    int version = 0;
    std::string rest;
    // The last test succeeds when reading fails: a further word after the version means that the
    // line is no header.
    return fields >> magic >> version && magic == MAGIC && version == VERSION && !(fields >> rest);
}

namespace {

// The reader's state between lines.
class DemoReader {
  public:
    Demo demo;
    std::string name;
    // The line being read, counted as the caller counts them; Fail puts it into the message.
    int number = 0;
    bool header = false;
    bool have_levels = false;
    bool have_skipping = false;
    bool have_assists = false;
    // True from a level line to its end line. It may still be true when the input stops, and the
    // attempt is then left without an end.
    bool in_attempt = false;
    long steps = 0;

    bool Fail(const std::string& what) {
        demo.error = name + ":" + std::to_string(number) + ": " + what;
        return false;
    }

    bool Line(const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
        // Blank lines, and lines that held just a comment, pass anywhere, even before the header
        // and after the finish line.
        if (words.empty()) {
            return true;
        }
        if (!header) {
            if (!IsDemoHeader(text)) {
                return Fail("not a demo of this game (the first line must be \"infamy-demo 1\")");
            }
            header = true;
            return true;
        }
        if (demo.finished) {
            return Fail("nothing may follow the finish line");
        }
        const std::string& word = words[0];
        if (word == "levels") {
            return Levels(words);
        }
        if (word == "skipping") {
            return Skipping(words);
        }
        if (!have_levels || !have_skipping) {
            return Fail("the levels and skipping lines come first");
        }
        if (word == "assists") {
            return AssistsLine(words);
        }
        if (word == "clock") {
            return SetUpClock(words);
        }
        if (word == "level") {
            return Attempt(words);
        }
        if (word == "end") {
            return End(words);
        }
        if (word == "finish") {
            return Finish(words);
        }
        // A step line begins with its count and has no keyword, so an unknown first word ends up
        // here as well and is refused as a bad count.
        return Steps(words);
    }

  private:
    bool Levels(const std::vector<std::string>& words) {
        // Exactly eight digits, so the value fits 32 bits and strtoul cannot overflow.
        if (have_levels || words.size() != 2 || words[1].size() != 8 ||
            words[1].find_first_not_of("0123456789abcdef") != std::string::npos) {
            return Fail("expected \"levels\" once, with eight hexadecimal digits");
        }
        demo.levels = static_cast<uint32_t>(std::strtoul(words[1].c_str(), nullptr, 16));
        have_levels = true;
        return true;
    }

    bool AssistsLine(const std::vector<std::string>& words) {
        long speed = 0, percent = 0;
        // The speed goes in tens from 50 to 100, so 70 passes and 75 does not. Nothing is stored
        // until the whole line has been checked.
        if (have_assists || in_attempt || !demo.attempts.empty() || words.size() != 7 ||
            words[1] != "speed" || !ReadNumber(words[2], 50, 100, speed) || speed % 10 != 0 ||
            words[3] != "time" || !ReadNumber(words[4], 100, 200, percent) ||
            !IsTimePercent(percent) || words[5] != "abyss" ||
            (words[6] != "yes" && words[6] != "no")) {
            return Fail("expected \"assists speed 50-100 time 100|150|200 abyss yes|no\" once, "
                        "before the first attempt");
        }
        demo.speed_percent = static_cast<int>(speed);
        demo.time_percent = static_cast<int>(percent);
        demo.abyss_rescue = words[6] == "yes";
        have_assists = true;
        return true;
    }

    bool SetUpClock(const std::vector<std::string>& words) {
        long clock = 0;
        // A clock already read is 0 or more, so the value itself shows whether the line has come
        // before.
        if (demo.set_up_clock >= 0 || in_attempt || !demo.attempts.empty() || words.size() != 2 ||
            !ReadNumber(words[1], 0, MAX_DEMO_CLOCK, clock)) {
            return Fail("expected \"clock CLOCK\" once, before the first attempt");
        }
        demo.set_up_clock = static_cast<int>(clock);
        return true;
    }

    bool Skipping(const std::vector<std::string>& words) {
        if (have_skipping || words.size() != 2 || (words[1] != "yes" && words[1] != "no")) {
            return Fail("expected \"skipping yes\" or \"skipping no\" once");
        }
        demo.skipping = words[1] == "yes";
        have_skipping = true;
        return true;
    }

    bool Attempt(const std::vector<std::string>& words) {
        long level = 0, clock = 0, p = 0;
        if (in_attempt) {
            return Fail("an attempt starts before the last one has its end line");
        }
        if (words.size() != 6 || words[2] != "clock" || words[4] != "phase" ||
            !ReadNumber(words[1], 1, MAX_LEVEL, level) ||
            !ReadNumber(words[3], 0, MAX_DEMO_CLOCK, clock) || !ReadNumber(words[5], 0, 1, p)) {
            return Fail("expected \"level LEVEL clock CLOCK phase 0|1\"");
        }
        if (demo.attempts.size() == MAX_ATTEMPTS) {
            return Fail("more attempts than any run takes (" + std::to_string(MAX_ATTEMPTS) + ")");
        }
        DemoAttempt attempt;
        attempt.level = static_cast<int>(level) - 1;
        attempt.start_clock = static_cast<int>(clock);
        attempt.phase = static_cast<int>(p);
        demo.attempts.push_back(attempt);
        // Steps now go to the attempt at the back of the list until its end line.
        in_attempt = true;
        return true;
    }

    bool Steps(const std::vector<std::string>& words) {
        if (!in_attempt) {
            return Fail("steps outside an attempt");
        }
        long count = 0, drift = 0, every = 1, late = 0;
        int controls = 0;
        bool skip = false;
        if (words.size() < 3 || words.size() > 5 || !ReadNumber(words[0], 1, MAX_STEPS, count) ||
            !ReadKeyLetters(words[1], controls, skip) ||
            !ReadNumber(words[2], -MAX_DRIFT, MAX_DRIFT, drift)) {
            return Fail("expected \"COUNT KEYS DRIFT [/EVERY] [+LATE]\" (keys R, C, F, S or -)");
        }
        bool have_every = false, have_late = false, paced = false;
        for (size_t i = 3; i < words.size(); ++i) {
            const std::string& w = words[i];
            // The spacing has to come before the lateness, and each may appear once: "/2 +1" is
            // read, "+1 /2" is refused.
            if (w[0] == '/' && !have_every && !have_late &&
                ReadNumber(w.substr(1), 0, MAX_STEPS, every)) {
                have_every = true;
            } else if (w == "+>" && !have_late) {
                have_late = true;
                paced = true;
            } else if (w[0] == '+' && !have_late && ReadNumber(w.substr(1), 0, MAX_DRIFT, late)) {
                have_late = true;
            } else {
                return Fail("expected \"/EVERY\" then \"+LATE\" or \"+>\" after the drift, not '" + w +
                        "'");
            }
        }
        // Added up across attempts and tested before the run is stored. One count is at most
        // MAX_STEPS, so the sum stays far from overflowing.
        steps += count;
        if (steps > MAX_STEPS) {
            return Fail("more steps than any run takes (" + std::to_string(MAX_STEPS) + ")");
        }
        DemoAttempt& attempt = demo.attempts.back();
        // The clock only goes on from step to step: the first and last bound the run's.
        size_t first = attempt.StepCount();
        // From clock 245 with phase 0 and drift 0, ten steps after the first 50 run from Pace(50)
        // = 270 to Pace(59) = 274. Checking those two covers the steps between them.
        long lowest = attempt.Pace(first) + drift;
        long highest = attempt.Pace(first + count - 1) + drift;
        if (lowest < 0 || highest + late > MAX_DEMO_CLOCK) {
            return Fail("the clock goes out of range");
        }
        DemoRun run;
        run.count = static_cast<int>(count);
        run.controls = controls;
        run.skip = skip;
        run.drift = static_cast<int>(drift);
        run.every = static_cast<int>(every);
        run.late = static_cast<int>(late);
        run.paced = paced;
        attempt.AddRun(run);
        return true;
    }

    bool End(const std::vector<std::string>& words) {
        long score = 0;
        DemoEnd end = DemoEnd::OPEN;
        if (!in_attempt) {
            return Fail("an end line outside an attempt");
        }
        // EndNamed does not accept "open", so an attempt without an end has to go without an end
        // line. The score is held to what an int takes, which keeps the cast below exact.
        if (words.size() != 4 || !EndNamed(words[1], end) || words[2] != "score" ||
            !ReadNumber(words[3], 0, 2147483647L, score)) {
            return Fail("expected \"end won|time|abyss|quit score N\"");
        }
        demo.attempts.back().end = end;
        demo.attempts.back().score = static_cast<int>(score);
        in_attempt = false;
        return true;
    }

    bool Finish(const std::vector<std::string>& words) {
        long score = 0, ticks = 0;
        // A finish line may follow the header lines directly or an attempt's end line, but not an
        // attempt that is still open.
        if (in_attempt) {
            return Fail("the finish line comes after the last attempt's end line");
        }
        if (words.size() != 7 || words[1] != "score" || words[3] != "time" ||
            words[5] != "initials" || !ReadNumber(words[2], 0, 2147483647L, score) ||
            !ReadNumber(words[4], 0, 1L << 40, ticks)) {
            return Fail("expected \"finish score N time TICKS initials ABC|-\"");
        }
        const std::string& initials = words[6];
        if (initials != "-" && (initials.size() != 3 ||
                                initials.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") !=
                                    std::string::npos)) {
            return Fail("the initials are three capital letters, or - for none");
        }
        demo.finished = true;
        demo.score = static_cast<int>(score);
        demo.run_ticks = ticks;
        demo.initials = initials == "-" ? "" : initials;
        return true;
    }
};

} // namespace

// Reads the next line into `text`, without its newline, keeping no more than
// one byte past the longest a demo's line may be. `whole`: it had its newline.
static bool NextLine(std::istream& in, std::string& text, bool& whole) {
    std::streambuf* bytes = in.rdbuf();
    text.clear();
    whole = false;
    // Takes bytes straight from the buffer, so a line can be given up as soon as it is too long,
    // without first storing the rest of it.
    for (int c = bytes->sbumpc(); c != std::char_traits<char>::eof(); c = bytes->sbumpc()) {
        if (c == '\n') {
            whole = true;
            return true;
        }
        text.push_back(static_cast<char>(c));
        if (text.size() > MAX_LINE) {
            return true;
        }
    }
    // At the end of the input this is false when nothing was left, and true with `whole` false for
    // a last line that had no newline.
    return !text.empty();
}

Demo Demo::Read(std::istream& in, const std::string& name, int first_line) {
    DemoReader reader;
    reader.name = name;
    // One less, because the loop counts a line before looking at it. A caller whose demo starts
    // further down a file passes that line's number to get matching messages.
    reader.number = first_line - 1;
    std::string text;
    bool whole = false;
    long bytes = 0;
    while (NextLine(in, text, whole)) {
        ++reader.number;
        bytes += static_cast<long>(text.size()) + 1;
        // Must come before the test of `whole`: a line given up for its length has no newline
        // either, and would otherwise pass quietly as one that was cut off.
        if (text.size() > MAX_LINE) {
            reader.Fail("the line is too long to be a demo's");
            break;
        }
        // Counts what has really been read, each line with its newline, so the limit also holds
        // for streams whose size nobody asked for beforehand.
        if (bytes > MAX_FILE_BYTES) {
            reader.Fail("the demo is too long to be a recorded run");
            break;
        }
        // A last line without its newline was cut off as it was written: the
        // demo plays up to it.
        if (!whole) {
            break;
        }
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        // A comment runs from '#' to the end of the line. Without one, find gives npos and substr
        // keeps the whole text.
        std::string content = text.substr(0, text.find('#'));
        if (!reader.Line(content)) {
            break;
        }
    }
    // Reached without a complaint when the input held nothing but blank lines, comments or an
    // unfinished line. These later checks leave an error that is already set as it is.
    if (reader.demo.error.empty() && !reader.header) {
        reader.number = first_line;
        reader.Fail("empty, or not a demo of this game");
    }
    if (reader.demo.error.empty() && (!reader.have_levels || !reader.have_skipping)) {
        reader.Fail("the levels or skipping line is missing");
    }
    if (!reader.demo.error.empty()) {
        // A failed read gives a fresh Demo with the error alone, so the caller is not handed the
        // attempts read before the bad line.
        Demo failed;
        failed.error = reader.demo.error;
        return failed;
    }
    return reader.demo;
}

Demo Demo::Load(const std::string& path) {
    struct stat st;
    Demo failed;
    // Asked before opening, because opening a named pipe would wait until something writes to it.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        failed.error = path + ": cannot read the demo (missing, or not a plain file)";
        return failed;
    }
    if (st.st_size > MAX_FILE_BYTES) {
        failed.error = path + ": too large to be a demo";
        return failed;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        failed.error = path + ": cannot read the demo";
        return failed;
    }
    return Read(in, path);
}

// FNV-1a, 32 bits.
static void Mix(uint32_t& hash, const char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        // Without the cast, a byte from 0x80 up could be extended with its sign and flip the upper
        // bits of the hash too, giving different sums on different systems.
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 16777619u;
    }
}

static bool MixFile(uint32_t& hash, const std::string& path) {
    struct stat st;
    // Refused files leave `hash` as it was, so the caller can go on with the sum it has.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MAX_FILE_BYTES) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    char buffer[65536];
    // The last read usually falls short and fails, but its bytes still count: 70000 bytes come as
    // 65536 and then 4464, and the next read gets 0 and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        Mix(hash, buffer, static_cast<size_t>(in.gcount()));
    }
    return true;
}

uint32_t LevelSetChecksum(const std::string& level_list) {
    uint32_t hash = 2166136261u;
    // 0 stands for a list that could not be read.
    if (!MixFile(hash, level_list)) {
        return 0;
    }
    // The names the list holds: three tiles, the count, then for every level
    // its map, kills and time. What cannot be read adds its name alone.
    std::ifstream in(level_list);
    std::vector<std::string> words;
    // The count is tested before the read, so the loop ends at 4 + 3 * MAX_LEVEL = 300004 words,
    // however long the list is.
    for (std::string word; words.size() < 4 + 3L * MAX_LEVEL && in >> word;) {
        words.push_back(word);
    }
    // Names in the list are relative to the list's own folder. Without a '/' find_last_of gives
    // npos, and adding 1 makes it 0, so the folder is empty.
    std::string folder = level_list.substr(0, level_list.find_last_of('/') + 1);
    for (size_t i = 0; i < words.size(); ++i) {
        // Words 0 to 2 are the tiles, 3 is the count, and from 4 on every third word is a map: 4,
        // 7, 10. The numbers between them are already in the sum through the list's own bytes.
        bool named = i < 3 || (i >= 4 && (i - 4) % 3 == 0);
        if (named) {
            Mix(hash, words[i].data(), words[i].size());
            // The result is not needed: a file that is refused adds nothing, and its name has gone
            // in just before.
            MixFile(hash, folder + words[i]);
        }
    }
    return hash;
}
