#include "proving/proof.h"

#include "core/clocks.h"
#include "playback/playback.h"
#include "proving/replayer.h"
#include "proving/tolerance.h"

#include <sstream>

std::string ProvingAnswer::Text() const {
    if (!won) {
        return "no win found";
    }
    if (!Forgiving()) {
        return "won only with exact timing";
    }
    return "won with " + std::to_string(seconds_left) + " s left; forgiving";
}

namespace {

// A recording read back as the demo it is.
Demo DemoOf(const std::string& text) {
    std::istringstream in(text);
    return Demo::Read(in, "the proof");
}

} // namespace

Demo RecordScript(const Run& loaded, int level, const Moves& moves, Outcome* outcome) {
    OwnClocks clocks;
    QuietSpawns quiet;
    Replayer replayer(loaded);
    replayer.run->level = level;
    replayer.run->score = 0;
    // A proof holds what any fresh run holds: no skipping, whatever the
    // marker of a won game says, and no assists.
    replayer.run->leveltoggle = false;
    replayer.run->assists = Assists();
    replayer.Restart();
    std::ostringstream text;
    DemoRecorder recorder(text);
    recorder.Begin(*replayer.run);
    PlayListener recording = recorder.Listener();
    // The replayer has set the attempt up as an attempt's start does.
    recording.attempt_started(*replayer.run);
    PlayListeners listeners;
    listeners.Add(recording);
    Outcome o = replayer.Play(moves, nullptr, listeners);
    if (o.ending != NOT_YET) {
        listeners.AttemptSettled(*replayer.run, replayer.run->Settle(o.ending));
    }
    recorder.Finish(replayer.run->score, "", o.ticks);
    if (outcome != nullptr) {
        *outcome = o;
    }
    return DemoOf(text.str());
}

bool ProofAgainst(const std::string& level_list, int level, const Demo& played, Demo& proof,
                  std::string& why) {
    OwnClocks clocks;
    QuietSpawns quiet;
    Demo at_level = played;
    at_level.skipping = false;
    for (DemoAttempt& attempt : at_level.attempts) {
        attempt.level = level;
    }
    DemoPlayer player(at_level);
    Run run(level_list);
    player.SetUp(run);
    run.level = level;
    if (run.assists.ChangesRules()) {
        why = "it was played with assists that change the rules";
        return false;
    }
    std::ostringstream text;
    DemoRecorder recorder(text);
    recorder.Begin(run);
    PlayListeners listeners;
    listeners.Add(recorder.Listener());
    PassSource source = DemoSource(player);
    for (std::size_t attempt = 0; attempt < at_level.attempts.size() && !player.over; ++attempt) {
        Settled settled = run.PlayAndSettle(nullptr, nullptr, source, listeners);
        if (settled.ending == WIN && !run.level_skipped) {
            recorder.Finish(run.score, "", 0);
            proof = DemoOf(text.str());
            return proof.error.empty();
        }
        if (settled.ending == NOT_YET) {
            break;
        }
    }
    why = "played again, it does not win the level" +
          (player.mismatch.empty() ? std::string() : " (" + player.mismatch + ")");
    return false;
}

ProvingSearch::ProvingSearch(const Run& run, int level, int jobs, std::uint64_t judge_seed)
    : run(run), thread(&ProvingSearch::Work, this, level, jobs, judge_seed) {}

ProvingSearch::~ProvingSearch() {
    Stop();
}

void ProvingSearch::Stop() {
    stop = true;
    if (thread.joinable()) {
        thread.join();
    }
}

void ProvingSearch::Work(int level, int jobs, std::uint64_t judge_seed) {
    OwnClocks clocks;
    QuietSpawns quiet;
    // The search's share of the bar; the trials take the rest.
    const double SEARCH_SHARE = 0.8;
    SearchSettings settings;
    settings.jobs = jobs;
    settings.to_the_end = true;
    Search search(level, settings);
    search.loaded = &run;
    search.stop = &stop;
    search.progress = [this, SEARCH_SHARE](int searched, int most) {
        progress = SEARCH_SHARE * searched / std::max(1, most);
    };
    ProvingAnswer found;
    found.moves = search.Find();
    if (search.stopped) {
        done = true;
        return;
    }
    if (!found.moves.holds.empty()) {
        judging = true;
        Replayer replayer(run);
        replayer.run->level = level;
        replayer.run->leveltoggle = false;
        replayer.run->assists = Assists();
        // The beam's run presses and lets go where it first could; moved to
        // the middle of where each still wins, it forgives a person's timing
        // far more, as a person would play it. Should the centred run not
        // win whole, the run found is judged as it was.
        Moves centred = Tolerance::Centre(replayer, found.moves, &stop, ANSWER_CENTRE_TICKS);
        if (stop) {
            done = true;
            return;
        }
        progress = SEARCH_SHARE + (1 - SEARCH_SHARE) / 2;
        replayer.Restart();
        if (replayer.Play(centred).ending == WIN) {
            found.moves = centred;
        }
        replayer.Restart();
        Outcome o = replayer.Play(found.moves);
        found.won = o.ending == WIN;
        found.seconds_left = o.remaining;
        // The trials in small batches from one jitter sequence, the same as
        // one batch of them all, looking at `stop` between.
        const int BATCH = 10;
        Tolerance::JudgeRandom random(judge_seed);
        for (int done_trials = 0; done_trials < ANSWER_TRIALS && found.won; done_trials += BATCH) {
            if (stop) {
                done = true;
                return;
            }
            found.wins +=
                Tolerance::Wins(replayer, found.moves, ANSWER_SHIFT, BATCH, random);
            found.trials += BATCH;
            progress = SEARCH_SHARE + (1 - SEARCH_SHARE) * (1 + found.trials / double(ANSWER_TRIALS)) / 2;
        }
        if (found.won) {
            found.run = RecordScript(run, level, found.moves);
        }
    }
    progress = 1;
    answer = std::move(found);
    done = true;
}
