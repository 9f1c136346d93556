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

bool ProvingSearch::JudgedOnThreads(int level, int jobs, std::uint64_t judge_seed,
                                    ProvingAnswer& found) {
    // The trials' scripts drawn in order from the one jitter sequence, as
    // Tolerance::Wins draws them; each then played from the attempt's start
    // on whichever thread takes it: the same wins as one thread's.
    Replayer first(run);
    first.run->level = level;
    first.run->leveltoggle = false;
    first.run->assists = Assists();
    const int after = Tolerance::TicksAfter(first, found.moves);
    Tolerance::JudgeRandom random(judge_seed);
    std::vector<Moves> trials;
    for (int t = 0; t < ANSWER_TRIALS; ++t) {
        trials.push_back(Tolerance::Jitter(found.moves, ANSWER_SHIFT, after, random));
    }
    std::atomic<int> next{0}, wins{0}, played{0};
    auto judge = [&] {
        OwnClocks clocks;
        QuietSpawns quiet;
        Replayer replayer(*first.run);
        for (int t = next++; t < ANSWER_TRIALS && !stop; t = next++) {
            replayer.Restart();
            wins += replayer.Play(trials[t]).ending == WIN;
            const int count = ++played;
            progress = 0.9 + 0.1 * count / ANSWER_TRIALS;
        }
    };
    std::vector<std::thread> threads;
    const int count = jobs > 0 ? jobs : Search::CoresAvailable();
    for (int t = 0; t < count; ++t) {
        threads.emplace_back(judge);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    found.wins = wins;
    found.trials = played;
    return !stop;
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
        if (found.won && !JudgedOnThreads(level, jobs, judge_seed, found)) {
            done = true;
            return;
        }
        if (found.won) {
            found.run = RecordScript(run, level, found.moves);
        }
    }
    progress = 1;
    answer = std::move(found);
    done = true;
}
