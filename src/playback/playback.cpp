/*
 * Writes a run's steps, clocks and endings into a demo, and feeds a demo back to a run while
 * checking that both go the same way. On playback the attempt and step counters form a cursor:
 * BeforeAttempt rewinds the step, OwePass releases one pass through logic_pending, Controls takes
 * a step and moves on, StepClock and EndClock read the step just taken, and CheckEnding moves to
 * the next attempt. A disagreement is put into mismatch and sets over, which makes the source
 * leave the run. Outcome and WhyOtherwise then judge the playback from the cursor, mismatch and
 * the score.
 */
#include "playback/playback.h"

#include "core/clocks.h"
#include "core/datafiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

DemoStep StepOf(const Actions& held, int clock) {
    DemoStep step;
    step.controls = (held.Held(Action::RUN) ? DEMO_RUN : 0) |
                    (held.Held(Action::CROUCH) ? DEMO_CROUCH : 0) |
                    (held.Held(Action::FIRE) ? DEMO_FIRE : 0);
    step.skip = held.Held(Action::SKIP);
    step.clock = clock;
    // Whether this step closes its pass is not known yet; the recorder reports that separately,
    // through EndPass once the frame is drawn.
    step.pass_end = false;
    return step;
}

void HoldStep(const DemoStep& step, Actions& held) {
    // Starting from a fresh Actions keeps keys of the previous step, and actions a demo does not
    // record, from staying held.
    held = Actions();
    held.held[static_cast<int>(Action::RUN)] = (step.controls & DEMO_RUN) != 0;
    held.held[static_cast<int>(Action::CROUCH)] = (step.controls & DEMO_CROUCH) != 0;
    held.held[static_cast<int>(Action::FIRE)] = (step.controls & DEMO_FIRE) != 0;
    held.held[static_cast<int>(Action::SKIP)] = step.skip;
}

DemoEnd DemoEndOf(Ending ending) {
    switch (ending) {
    case WIN:
        return DemoEnd::WON;
    case TIME_UP:
        return DemoEnd::TIME_UP;
    case ABYSS:
        return DemoEnd::ABYSS;
    case NOT_YET:
        // An attempt left before any ending counts as quit.
        break;
    }
    return DemoEnd::QUIT;
}

void DemoRecorder::Begin(const Run& run) {
    // The clock of the last shot goes into the header because Fire measures from it: with 100
    // stored, the first shot can come at clock 110, not at 109. Playback needs the same value to
    // fire on the same steps.
    writer.Begin(LevelSetChecksum(run.assets->level_list), run.leveltoggle, run.me.last_bul_add,
                 run.assists.speed_percent, run.assists.time_percent, run.assists.abyss_rescue);
}

PlayListener DemoRecorder::Listener() {
    PlayListener recording;
    recording.attempt_started = [this](const Run& run) {
        writer.StartAttempt(run.level, run.start_time);
    };
    // The clock is held at what the step and the end tests read.
    recording.step_done = [this](const Run& run) { writer.Step(StepOf(run.held, anim_time)); };
    recording.frame_drawn = [this](const Run&) { writer.EndPass(anim_time); };
    recording.ended = [this](const Run& run) {
        // Only an unfinished attempt is closed here. One with an ending is closed by `settled`
        // below, so it does not get a second end.
        if (run.level_end == NOT_YET) {
            writer.EndAttempt(DemoEnd::QUIT, run.score);
        }
    };
    recording.settled = [this](const Run& run, const Settled& settled) {
        writer.EndAttempt(DemoEndOf(settled.ending), run.score);
    };
    return recording;
}

void DemoRecorder::Finish(int score, const std::string& initials, long run_ticks) {
    writer.Finish(score, initials, run_ticks);
}

void DemoPlayer::SetUp(Run& run) const {
    run.leveltoggle = demo.skipping;
    // The player's constructor took the clock of the playback; the recorded one must replace it,
    // or the first shots could fall on other steps.
    run.me.last_bul_add = demo.SetUpClock();
    run.assists.speed_percent = demo.speed_percent;
    run.assists.time_percent = demo.time_percent;
    run.assists.abyss_rescue = demo.abyss_rescue;
}

std::string DemoPlayer::Where() const {
    // Attempts and levels are stored from 0 and shown from 1. The attempt must be one the demo
    // has, so callers check the range first.
    return "attempt " + std::to_string(attempt + 1) + " at level " +
           std::to_string(demo.attempts[attempt].level + 1);
}

void DemoPlayer::BeforeAttempt(const Run& run) {
    step = 0;
    // Set even when the demo has no such attempt, which is why WhereStopped also checks the range.
    in_attempt = true;
    if (attempt >= demo.attempts.size()) {
        over = true;
        return;
    }
    const DemoAttempt& next = demo.attempts[attempt];
    if (next.level != run.level) {
        over = true;
        mismatch = "attempt " + std::to_string(attempt + 1) + " was recorded at level " +
                   std::to_string(next.level + 1) + " but plays level " +
                   std::to_string(run.level + 1);
    }
}

int DemoPlayer::OwePass() {
    int steps = 0;
    if (!over && attempt < demo.attempts.size()) {
        const DemoAttempt& playing = demo.attempts[attempt];
        size_t end = playing.PassEndFrom(step);
        // The step that ends the pass belongs to it: from step 4 with the end at 6, the pass takes
        // 3 steps (4, 5, 6). When no end is marked before the steps run out, the pass takes what
        // remains: from step 8 of 10, 2 steps.
        steps = end < playing.StepCount() ? static_cast<int>(end + 1 - step)
                                          : static_cast<int>(end - step);
    }
    if (steps > MOST_STEPS_PER_FRAME) {
        mismatch = Where() + " has a pass of " + std::to_string(steps) +
                   " steps, more than the game ever takes (" +
                   std::to_string(MOST_STEPS_PER_FRAME) + ")";
        steps = 0;
    }
    // Zero steps is the common stop signal: the demo has run out, was already over, or had its
    // pass refused just above.
    over = over || steps == 0;
    // Assigned rather than added, since ticks still pending would lengthen the recorded pass.
    logic_pending = steps;
    return steps;
}

int DemoPlayer::StartClock() const {
    return attempt < demo.attempts.size() ? demo.attempts[attempt].start_clock : anim_time.load();
}

Actions DemoPlayer::Controls() {
    Actions held;
    // The index is not checked here: the loop must take no more steps than OwePass released, and
    // must call this before StepClock, which looks one step back.
    HoldStep(demo.attempts[attempt].StepAt(step++), held);
    return held;
}

int DemoPlayer::StepClock() const {
    return demo.attempts[attempt].StepAt(step - 1).clock;
}

int DemoPlayer::EndClock() const {
    // Before the first step of an attempt there is no recorded end clock to read, so the running
    // clock is used.
    if (step == 0 || attempt >= demo.attempts.size()) {
        return anim_time;
    }
    return demo.attempts[attempt].StepAt(step - 1).end_clock;
}

void DemoPlayer::CheckEnding(const Settled& settled) {
    in_attempt = false;
    if (attempt >= demo.attempts.size()) {
        return;
    }
    const DemoAttempt& played = demo.attempts[attempt];
    DemoEnd end = DemoEndOf(settled.ending);
    // A demo cut short in this attempt has no end line for it: an end on
    // its last step is as far as it goes.
    bool cut_here = played.end == DemoEnd::OPEN && step == played.StepCount();
    // The ending is compared before the step count, so a wrong ending is the reason reported when
    // both differ. With the same ending, a run that settles after 118 of 120 recorded steps is
    // still a mismatch.
    if (mismatch.empty() && played.end != end && !cut_here) {
        mismatch =
            Where() + " " + DescribeEnd(end) + ", but the demo has it " + DescribeEnd(played.end);
    } else if (mismatch.empty() && step != played.StepCount()) {
        mismatch = Where() + " ended after " + std::to_string(step) + " of its " +
                   std::to_string(played.StepCount()) + " steps";
    }
    over = over || cut_here || !mismatch.empty();
    // Comes last because Where() and the texts above still need the index of the attempt just
    // played.
    ++attempt;
}

void ClocksFromDemo(PassSource& source, DemoPlayer& player) {
    source.start_clock = [&player] { return player.StartClock(); };
    source.step_clock = [&player] { return player.StepClock(); };
    source.end_clock = [&player] { return player.EndClock(); };
}

PassSource DemoSource(DemoPlayer& player) {
    PassSource source;
    // The returned count is dropped, as the steps are already owed through logic_pending. Nothing
    // sleeps here, so the run goes as fast as it can.
    source.wait_for_tick = [&player] { player.OwePass(); };
    source.before_attempt = [&player](Run& run) { player.BeforeAttempt(run); };
    ClocksFromDemo(source, player);
    source.controls = [&player] { return player.Controls(); };
    source.leave = [&player] { return player.over; };
    source.show_ending = [&player](const Settled& settled) { player.CheckEnding(settled); };
    return source;
}

bool WaitUntil(std::chrono::steady_clock::time_point due, const std::function<bool()>& leave) {
    const auto LOOK = std::chrono::milliseconds(KEY_POLL_MS);
    for (;;) {
        // Asked before the time is looked at, so a wait that is already due can still be left. An
        // empty function means nobody can interrupt.
        if (leave && leave()) {
            return false;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= due) {
            return true;
        }
        std::this_thread::sleep_until(std::min(due, now + LOOK));
    }
}

bool DemoPace::Wait(int steps, const std::function<bool()>& leave) {
    using Clock = std::chrono::steady_clock;
    // At the game's speed, as the clocks are.
    const auto STEP = std::chrono::microseconds(100000000LL / (60LL * ClockPace()));
    const auto LATE = std::chrono::milliseconds(250);
    Clock::time_point now = Clock::now();
    // Delays up to this limit are made up by shorter waits. On the first call next_pass is still
    // the clock's epoch, so the pace normally starts from now.
    if (now > next_pass + LATE) {
        next_pass = now;
    }
    bool waited = WaitUntil(next_pass, leave);
    // Counted from the due time, not from the moment of waking, so small oversleeps do not add up.
    next_pass += STEP * steps;
    return waited;
}

DemoPlayed DemoPlayer::Outcome(const Run& run, bool won) const {
    if (!mismatch.empty()) {
        return DemoPlayed::OTHERWISE;
    }
    bool all_played = attempt == demo.attempts.size();
    // Left in the attempt the demo ends with, as it was recorded.
    bool left_in_last = !won && attempt + 1 == demo.attempts.size() &&
                        (demo.attempts.back().end == DemoEnd::QUIT ||
                         demo.attempts.back().end == DemoEnd::OPEN);
    // A demo without a recorded finish has no score to compare, so CUT_SHORT is the best it can
    // reach.
    if (!demo.finished) {
        return all_played || left_in_last ? DemoPlayed::CUT_SHORT : DemoPlayed::OTHERWISE;
    }
    if (won) {
        return all_played && demo.score == run.score ? DemoPlayed::AS_RECORDED
                                                     : DemoPlayed::OTHERWISE;
    }
    return left_in_last ? DemoPlayed::AS_RECORDED : DemoPlayed::OTHERWISE;
}

std::string DemoPlayer::WhereCut() const {
    if (demo.attempts.empty()) {
        return "before its first attempt";
    }
    std::string number = std::to_string(demo.attempts.size());
    return demo.attempts.back().end == DemoEnd::OPEN ? "in attempt " + number
                                                     : "after attempt " + number;
}

std::string DemoPlayer::WhereStopped() const {
    if (in_attempt && attempt < demo.attempts.size()) {
        return "in " + Where();
    }
    // The cursor counts from 0, so it equals the number of attempts already checked.
    return attempt == 0 ? "before its first attempt" : "after attempt " + std::to_string(attempt);
}

std::string DemoPlayer::WhyOtherwise(const Run& run, bool won) const {
    if (!mismatch.empty()) {
        return mismatch;
    }
    const size_t count = demo.attempts.size();
    // The cases depend on their order. Attempts remain here and the run was not won, so the steps
    // ran out; the next case is a win with attempts left, then a demo used up without a win. For
    // an outcome of OTHERWISE, only a differing score is left for the last return.
    if (attempt < count && !won) {
        const DemoAttempt& stopped = demo.attempts[attempt];
        return Where() + " has only " + std::to_string(stopped.StepCount()) +
               " steps: they run out before it ends (the demo has it " +
               DescribeEnd(stopped.end) + ")";
    }
    if (attempt < count) {
        return "the run is won after attempt " + std::to_string(attempt) +
               ", but the demo goes on to " + Where();
    }
    if (!won) {
        return "the demo ends after attempt " + std::to_string(count) +
               ", but the run goes on to level " + std::to_string(run.level + 1);
    }
    return "the run scores " + std::to_string(run.score) + ", the demo " +
           std::to_string(demo.score);
}

std::string RunTimeText(long ticks) {
    // Multiplying first keeps the fraction: 15141 ticks give 25235 hundredths, shown as "4:12.35".
    // What is left below a hundredth is cut off, not rounded.
    long hundredths = ticks * 100 / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}
