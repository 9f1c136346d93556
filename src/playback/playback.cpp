#include "playback/playback.h"

#include "core/clocks.h"
#include "core/datafiles.h"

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
    step.pass_end = false;
    return step;
}

void HoldStep(const DemoStep& step, Actions& held) {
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
        break;
    }
    return DemoEnd::QUIT;
}

void DemoRecorder::Begin(const Run& run) {
    writer.Begin(LevelSetChecksum(LEVEL_LIST), run.leveltoggle);
}

void DemoRecorder::StartAttempt(const Run& run) {
    if (!writer.InAttempt()) {
        writer.StartAttempt(run.level, run.start_time);
    }
}

void DemoRecorder::Attach(PassHooks& hooks, Run& run) {
    // Each hook does what it did, then writes down what the step or the end
    // tests are about to read.
    auto sample = hooks.sample_input;
    hooks.sample_input = [this, sample, &run] {
        if (sample) {
            sample();
        }
        StartAttempt(run);
        writer.Step(StepOf(run.held, anim_time));
    };
    auto end_test = hooks.before_end_test;
    hooks.before_end_test = [this, end_test](Run& r) {
        if (end_test) {
            end_test(r);
        }
        writer.EndPass(anim_time);
    };
    auto show = hooks.show_ending;
    hooks.show_ending = [this, show, &run](const Settled& settled) {
        StartAttempt(run);
        writer.EndAttempt(DemoEndOf(settled.ending), run.score);
        if (show) {
            show(settled);
        }
    };
}

void DemoRecorder::EndLevels(const Run& run, bool won) {
    if (!won) {
        StartAttempt(run);
        writer.EndAttempt(DemoEnd::QUIT, run.score);
    }
}

void DemoRecorder::Finish(int score, const std::string& initials, long run_ticks) {
    writer.Finish(score, initials, run_ticks);
}

void DemoPlayer::StartAttempt(Run& run) {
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
        return;
    }
    step = 0;
    // The attempt takes its start time from the clock.
    anim_time = next.start_clock;
}

int DemoPlayer::PassLength() const {
    if (over || attempt >= demo.attempts.size()) {
        return 0;
    }
    const DemoAttempt& playing = demo.attempts[attempt];
    size_t end = playing.PassEndFrom(step);
    return end < playing.StepCount() ? static_cast<int>(end + 1 - step)
                                     : static_cast<int>(end - step);
}

void DemoPlayer::CheckEnding(const Settled& settled) {
    const DemoAttempt& played = demo.attempts[attempt];
    DemoEnd end = DemoEndOf(settled.ending);
    std::string where = "attempt " + std::to_string(attempt + 1) + " at level " +
                        std::to_string(played.level + 1);
    // A demo cut short in this attempt has no end line for it: an end on
    // its last step is as far as it goes.
    bool cut_here = played.end == DemoEnd::OPEN && step == played.StepCount();
    if (mismatch.empty() && played.end != end && !cut_here) {
        mismatch = where + " " + DescribeEnd(end) + ", but the demo has it " +
                   DescribeEnd(played.end);
    } else if (mismatch.empty() && step != played.StepCount()) {
        mismatch = where + " ended after " + std::to_string(step) + " of its " +
                   std::to_string(played.StepCount()) + " steps";
    }
    over = over || cut_here || !mismatch.empty();
    ++attempt;
}

// The real game's pace for the steps the demo's passes take: a pass of n
// steps comes n sixtieths of a second after the last. A pass that comes late
// (a slow picture, a busy machine) restarts the pace rather than hurrying.
void DemoPlayer::Pace(int steps) {
    using Clock = std::chrono::steady_clock;
    const auto STEP = std::chrono::microseconds(1000000 / 60);
    const auto LATE = std::chrono::milliseconds(250);
    Clock::time_point now = Clock::now();
    if (now > next_pass + LATE) {
        next_pass = now;
    }
    std::this_thread::sleep_until(next_pass);
    next_pass += STEP * steps;
}

void DemoPlayer::Attach(PassHooks& hooks, Run& run, bool paced) {
    run.leveltoggle = demo.skipping;
    auto before = hooks.before_attempt;
    hooks.before_attempt = [this, before, paced](Run& r) {
        if (before) {
            before(r);
        }
        // The clocks are the demo's while an attempt plays: the timers would
        // move them between a step's setting and its reading.
        if (paced) {
            remove_int(logic_counter);
            remove_int(anim_counter);
        }
        StartAttempt(r);
    };
    hooks.wait_for_tick = [this, paced] {
        // The pass runs the steps its recording ran: the end tests fall
        // where they fell.
        int steps = PassLength();
        if (paced) {
            Pace(steps);
        }
        logic_pending = steps;
        if (steps == 0) {
            over = true;
        }
    };
    hooks.most_steps = 0;
    hooks.sample_input = [this, &run] {
        DemoStep next = demo.attempts[attempt].StepAt(step++);
        HoldStep(next, run.held);
        anim_time = next.clock;
    };
    hooks.before_end_test = [this](Run&) {
        if (step > 0) {
            anim_time = demo.attempts[attempt].StepAt(step - 1).end_clock;
        }
    };
    auto leave = hooks.leave;
    hooks.leave = [this, leave] { return over || (leave && leave()); };
    auto show = hooks.show_ending;
    hooks.show_ending = [this, show, paced](const Settled& settled) {
        CheckEnding(settled);
        if (paced) {
            InstallClocks();
        }
        if (show) {
            show(settled);
        }
    };
    hooks.pause = nullptr;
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

std::string RunTimeText(long ticks) {
    long hundredths = ticks * 100 / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return text;
}
