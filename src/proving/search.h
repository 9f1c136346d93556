// The search for a script that wins a level: a beam search over short key
// patterns, all candidates at the same tick, ranked by kills and progress.
#pragma once

#include "proving/replayer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <sched.h>

// An attempt as it stood at a tick: the copy of the run holds all of its
// play, so restoring it is one assignment.
class Snapshot {
  public:
    Run run;
    int tick;

    explicit Snapshot(const Replayer& r) : run(*r.run), tick(r.clock.ticks) {}

    void Restore(Replayer& r) const {
        *r.run = run;
        r.clock.ticks = tick;
        anim_time = tick / 2;
    }
};

class SearchSettings {
  public:
    int beam = 1000;
    // Candidates rank by pixels of progress to the right, plus this for each
    // kill, less `pass_cost` for each target left behind alive: so much that
    // the ones that lost the fewest targets come first.
    double kill_worth = 400;
    double pass_cost = 5000;
    // The beam is shared out over stretches of the level 64 px wide: none
    // holds more than beam / buckets candidates.
    int buckets = 20;
    // Ticks between two choices of keys: longer steps find scripts with fewer
    // and longer presses, which forgive a person's timing more.
    int segment = 10;
    // Moves every key press and release of the script found to the middle of
    // the ticks at which it still wins (Tolerance::Centre).
    bool centre = false;
    // After centring, moves every edge to where most of this many replays
    // jittered by a person's timing win (Tolerance::Harden); 0 leaves it.
    int harden = 0;
    // Only the key patterns that hold Right: the player never coasts.
    bool keep_running = false;
    // Only the key patterns that fire after their first ticks: the player
    // holds Space but to jump.
    bool keep_firing = false;
    // Plays every candidate also started `lag` and twice `lag` ticks late,
    // and keeps only those that win all three ways; the script written is the
    // one started `lag` ticks late, so that a player a little early or late
    // with all of it still wins.
    int lag = 0;
    // Prints the best candidate every second of play on standard error.
    bool verbose = false;
    // The random sequence the targets are spawned from.
    unsigned seed = 1;
    // The threads that play the candidates; 0 takes one for every core the
    // process may run on. The script found is the same on any number.
    int jobs = 0;
    // Searches until the level's time is up, not only while a fifth of it
    // is left: whether the level can be won at all, as the editor asks.
    bool to_the_end = false;
};

class Search {
  public:
    // Every step of the search tries each of these for the next `segment`
    // ticks: run or coast, with or without firing, with or without a jump (a
    // crouch of FIRST_TICKS, as short as a tap of the key, let go on the next
    // tick).
    static const int FIRST_TICKS = 4;
    struct Pattern {
        const char* first; // keys of the first FIRST_TICKS ticks
        const char* rest;  // keys of the other ticks
    };
    static constexpr Pattern PATTERNS[] = {{"R", "R"},  {"", ""},  {"RF", "RF"}, {"F", "F"},
                                           {"RC", "R"}, {"C", ""}, {"RC", "RF"}, {"C", "F"}};
    static const int PATTERN_COUNT = sizeof PATTERNS / sizeof PATTERNS[0];

    SearchSettings settings;
    int level;
    std::string error;
    // The level's run loaded already (on a thread that may load files): the
    // search starts from a copy of it instead of loading the data folder's
    // level. Its skipping and the clock it was set up at are not the
    // search's: every attempt is set up afresh.
    const Run* loaded = nullptr;
    // Told after every step of the search: the ticks of play searched so far
    // and the most it searches.
    std::function<void(int searched, int most)> progress;
    // Set from any thread to stop the search at its next step: Find then
    // returns no script, and `stopped` says why.
    const std::atomic<bool>* stop = nullptr;
    bool stopped = false;

    Search(int level, const SearchSettings& settings) : settings(settings), level(level) {}

    // The shortest winning script the beam finds that leaves at least the
    // needed time (any time, `to_the_end`); empty (with `error` set) when
    // there is none.
    Moves Find() {
        std::unique_ptr<Replayer> made = loaded != nullptr ? std::make_unique<Replayer>(*loaded)
                                                           : std::make_unique<Replayer>(level, settings.seed);
        Replayer& replayer = *made;
        if (loaded != nullptr) {
            replayer.run->level = level;
            replayer.run->leveltoggle = false;
            replayer.Restart(settings.seed);
        }
        Outcome start = replayer.Result();
        const int limit =
            (start.time_limit - (settings.to_the_end ? 0 : start.TimeNeeded()) + 1) * 60;
        Node first{Snapshot(replayer), -1, 0, {}};
        for (int late = 1; late <= 2 && settings.lag > 0; ++late) {
            replayer.Restart(settings.seed);
            Moves waiting;
            waiting.Add(late * settings.lag, "");
            replayer.Play(waiting);
            first.late.push_back(Snapshot(replayer));
        }
        Workers workers(Jobs(), *replayer.run);
        std::vector<Node> beam = {first};
        for (int tick = 0; tick < limit && !beam.empty(); tick += settings.segment) {
            if (stop != nullptr && *stop) {
                stopped = true;
                error = "the search was stopped";
                return Moves();
            }
            if (progress) {
                progress(tick, limit);
            }
            // Every node's children are played on the workers, then taken in
            // the order one thread would have made them: the search finds the
            // same script on any number of threads.
            std::vector<std::vector<Child>> children(beam.size());
            workers.Each(beam.size(), [&](Replayer& r, size_t n) {
                children[n] = Children(r, beam[n]);
            });
            std::vector<Node> next;
            int best_win = -1, win_ticks = 0;
            for (size_t n = 0; n < beam.size(); ++n) {
                for (Child& child : children[n]) {
                    if (!child.alive) {
                        continue;
                    }
                    if (child.won && (best_win < 0 || child.script_ticks < win_ticks)) {
                        best_win = Record(beam[n].history, child.pattern);
                        win_ticks = child.script_ticks;
                    } else if (!child.won) {
                        next.push_back(Node{std::move(child.state),
                                            Record(beam[n].history, child.pattern), child.score,
                                            std::move(child.late)});
                    }
                }
                children[n].clear();
            }
            if (best_win >= 0) {
                return Script(best_win, win_ticks);
            }
            if (settings.verbose && next.empty() && !beam.empty()) {
                const Snapshot& s = beam.front().state;
                std::fprintf(stderr, "no candidate left; the last best, at x %.1f y %.1f, left:",
                             s.run.me.pos.mx, s.run.me.pos.my);
                for (const Target& t : s.run.targets) {
                    std::fprintf(stderr, " (%.0f, %.0f)", t.pos.mx, t.pos.my);
                }
                std::fprintf(stderr, "\n");
            }
            beam = Prune(std::move(next));
            if (settings.verbose && !beam.empty() &&
                (tick + settings.segment) % 60 < settings.segment) {
                const Snapshot& s = beam.front().state;
                std::fprintf(stderr, "%5.1f s  beam %3zu  best: x %7.1f  y %6.1f  kills %d\n",
                             s.tick / 60.0, beam.size(), s.run.me.pos.mx, s.run.me.pos.my,
                             s.run.killcount);
            }
        }
        error = "no winning script found within the time";
        return Moves();
    }

    // The threads the search plays its candidates on: `settings.jobs`, or
    // one for every core this process may run on.
    int Jobs() const { return settings.jobs > 0 ? settings.jobs : CoresAvailable(); }

    static int CoresAvailable() {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        if (sched_getaffinity(0, sizeof cores, &cores) != 0) {
            return 1;
        }
        return std::max(1, CPU_COUNT(&cores));
    }

  private:
    struct Node {
        Snapshot state;
        int history; // index into `steps`, -1 at the start
        double score;
        std::vector<Snapshot> late; // the same keys started later (settings.lag)
    };
    struct Step {
        int parent;
        int pattern;
    };
    std::vector<Step> steps;

    // A node's next `segment` ticks on one pattern of keys.
    struct Child {
        int pattern;
        Snapshot state;
        std::vector<Snapshot> late;
        double score;
        int script_ticks;
        bool alive;
        bool won;
    };

    // The threads that play candidates, each with clocks and a replayer of
    // its own, waiting between one segment's work and the next.
    class Workers {
      public:
        Workers(int count, const Run& run) {
            for (int w = 0; w < count; ++w) {
                threads.emplace_back([this, &run] { Work(run); });
            }
        }
        ~Workers() {
            {
                std::lock_guard<std::mutex> lock(mutex);
                quit = true;
            }
            wake.notify_all();
            for (std::thread& t : threads) {
                t.join();
            }
        }
        Workers(const Workers&) = delete;
        Workers& operator=(const Workers&) = delete;

        // Calls `job` for every index below `count`, each on one of the
        // threads, and returns when all are done.
        void Each(size_t count, const std::function<void(Replayer&, size_t)>& job) {
            std::unique_lock<std::mutex> lock(mutex);
            work = &job;
            jobs = count;
            next_job = 0;
            done = 0;
            wake.notify_all();
            finished.wait(lock, [this] { return done == jobs; });
            work = nullptr;
        }

      private:
        std::vector<std::thread> threads;
        std::mutex mutex;
        std::condition_variable wake, finished;
        // The work of the round under way (null between rounds), its count,
        // the indices handed out and those done: all under the mutex.
        const std::function<void(Replayer&, size_t)>* work = nullptr;
        size_t jobs = 0, next_job = 0, done = 0;
        bool quit = false;

        void Work(const Run& run) {
            OwnClocks clocks;
            std::unique_ptr<Replayer> replayer;
            {
                std::lock_guard<std::mutex> lock(mutex);
                replayer = std::make_unique<Replayer>(run);
            }
            for (;;) {
                const std::function<void(Replayer&, size_t)>* job;
                size_t n;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    wake.wait(lock, [this] { return quit || (work != nullptr && next_job < jobs); });
                    if (quit) {
                        return;
                    }
                    job = work;
                    n = next_job++;
                }
                (*job)(*replayer, n);
                std::lock_guard<std::mutex> lock(mutex);
                if (++done == jobs) {
                    finished.notify_one();
                }
            }
        }
    };

    // The node's children on every pattern the settings allow, in the
    // patterns' order.
    std::vector<Child> Children(Replayer& replayer, const Node& node) const {
        std::vector<Child> children;
        for (int p = 0; p < PATTERN_COUNT; ++p) {
            std::string rest = PATTERNS[p].rest;
            if ((settings.keep_running && rest.find('R') == std::string::npos) ||
                (settings.keep_firing && rest.find('F') == std::string::npos)) {
                continue;
            }
            children.push_back(Play(replayer, node, p));
        }
        return children;
    }

    Child Play(Replayer& replayer, const Node& node, int p) const {
        std::vector<Snapshot> states;
        bool alive = true, won = true;
        int script_ticks = 0;
        double score = 0;
        for (size_t v = 0; v <= node.late.size() && alive; ++v) {
            (v == 0 ? node.state : node.late[v - 1]).Restore(replayer);
            Ending ending = Extend(replayer, PATTERNS[p]);
            alive = ending == WIN || (ending == NOT_YET && Alive(replayer));
            won = won && ending == WIN;
            double s = Score(replayer);
            score = v == 0 ? s : std::min(score, s);
            // The blood shows the kills but takes no part in play (its
            // draws from the random sequence come after the last spawn): the
            // candidates are kept without it, many times smaller.
            replayer.run->blood.clear();
            states.push_back(Snapshot(replayer));
            if (v == (node.late.empty() ? 0u : 1u)) {
                script_ticks = replayer.clock.ticks;
            }
        }
        Child child{p, std::move(states.front()), {}, score, script_ticks, alive, won};
        for (size_t v = 1; v < states.size(); ++v) {
            child.late.push_back(std::move(states[v]));
        }
        return child;
    }

    int Record(int parent, int pattern) {
        steps.push_back(Step{parent, pattern});
        return static_cast<int>(steps.size()) - 1;
    }

    Ending Extend(Replayer& r, const Pattern& pattern) const {
        Moves moves;
        moves.Add(FIRST_TICKS, pattern.first);
        moves.Add(settings.segment - FIRST_TICKS, pattern.rest);
        return r.Play(moves).ending;
    }

    // A target this far behind the player's feet can no longer be shot.
    static bool Behind(const Target& t, const Player& me) {
        const float OUT_OF_REACH = 150;
        return t.pos.mx < me.pos.mx - OUT_OF_REACH;
    }

    // Not yet falling below the map, where no floor catches him, and enough
    // targets still ahead to win.
    static bool Alive(const Replayer& r) {
        const Levels& levels = r.run->assets->levels;
        if (r.run->me.pos.my > levels.Height(r.run->level) - FRAME_H) {
            return false;
        }
        int ahead = 0;
        for (const Target& t : r.run->targets) {
            ahead += !Behind(t, r.run->me);
        }
        return r.run->killcount + ahead >= r.run->assets->levels.KillsRequired(r.run->level);
    }

    double Score(const Replayer& r) const {
        int behind = 0;
        for (const Target& t : r.run->targets) {
            behind += Behind(t, r.run->me);
        }
        return r.run->killcount * settings.kill_worth + r.run->me.pos.mx -
               behind * settings.pass_cost;
    }

    // Candidates that look the same to a player are one: the best of them stays.
    static std::uint64_t Key(const Snapshot& s) {
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](long v) { h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull; };
        mix(s.run.killcount);
        mix(static_cast<long>(s.run.me.pos.mx / 2));
        mix(static_cast<long>(s.run.me.pos.my / 2));
        mix(static_cast<long>(s.run.me.vel.mx * 10));
        mix(static_cast<long>(s.run.me.vel.my * 10));
        mix(s.run.me.state);
        mix(s.run.me.jumpable);
        mix(std::min(s.tick / 2 - s.run.me.last_bul_add, 11));
        mix(static_cast<long>(s.run.bullets.size()));
        for (const Target& t : s.run.targets) {
            mix(static_cast<long>(t.pos.mx / 8));
        }
        return h;
    }

    std::vector<Node> Prune(std::vector<Node> next) const {
        std::unordered_map<std::uint64_t, size_t> best;
        std::vector<Node> unique;
        for (Node& node : next) {
            std::uint64_t key = Key(node.state);
            auto found = best.find(key);
            if (found == best.end()) {
                best.emplace(key, unique.size());
                unique.push_back(std::move(node));
            } else if (node.score > unique[found->second].score) {
                unique[found->second] = std::move(node);
            }
        }
        auto better = [](const Node& a, const Node& b) { return a.score > b.score; };
        std::sort(unique.begin(), unique.end(), better);
        // No stretch of the level takes more than its share of the beam, so
        // that a player who waits for a target is not crowded out by those who
        // run ahead and lose it later.
        const int BUCKET_WIDTH = 64;
        const int per_bucket = std::max(1, settings.beam / settings.buckets);
        std::unordered_map<int, int> in_bucket;
        std::vector<Node> kept;
        for (Node& node : unique) {
            if (static_cast<int>(kept.size()) == settings.beam) {
                break;
            }
            int& count = in_bucket[static_cast<int>(node.state.run.me.pos.mx) / BUCKET_WIDTH];
            if (count < per_bucket) {
                ++count;
                kept.push_back(std::move(node));
            }
        }
        return kept;
    }

    // The keys of every step from the start to `last`, after `lag` ticks of
    // nothing, cut at the winning tick.
    Moves Script(int last, int ticks) const {
        std::vector<int> patterns;
        for (int s = last; s >= 0; s = steps[s].parent) {
            patterns.push_back(steps[s].pattern);
        }
        std::reverse(patterns.begin(), patterns.end());
        Moves moves;
        int tick = 0;
        for (; tick < settings.lag && tick < ticks; ++tick) {
            moves.Add(1, "");
        }
        for (int p : patterns) {
            for (int i = 0; i < settings.segment && tick < ticks; ++i, ++tick) {
                moves.Add(1, i < FIRST_TICKS ? PATTERNS[p].first : PATTERNS[p].rest);
            }
        }
        return moves;
    }
};
