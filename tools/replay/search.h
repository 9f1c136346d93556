// The search for a script that wins a level: a beam search over short key
// patterns, all candidates at the same tick, ranked by kills and progress.
#pragma once

#include "harness/replayer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <list>
#include <unordered_map>
#include <vector>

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

    Search(int level, const SearchSettings& settings) : settings(settings), level(level) {}

    // The shortest winning script the beam finds that leaves at least the
    // needed time; empty (with `error` set) when there is none.
    Moves Find() {
        Replayer replayer(level, settings.seed);
        Outcome start = replayer.Result();
        const int limit = (start.time_limit - start.TimeNeeded() + 1) * 60;
        Node first{Snapshot(replayer), -1, 0, {}};
        for (int late = 1; late <= 2 && settings.lag > 0; ++late) {
            replayer.Restart(settings.seed);
            Moves waiting;
            waiting.Add(late * settings.lag, "");
            replayer.Play(waiting);
            first.late.push_back(Snapshot(replayer));
        }
        std::vector<Node> beam = {first};
        for (int tick = 0; tick < limit && !beam.empty(); tick += settings.segment) {
            std::vector<Node> next;
            int best_win = -1, win_ticks = 0;
            for (const Node& node : beam) {
                for (int p = 0; p < PATTERN_COUNT; ++p) {
                    std::string rest = PATTERNS[p].rest;
                    if ((settings.keep_running && rest.find('R') == std::string::npos) ||
                        (settings.keep_firing && rest.find('F') == std::string::npos)) {
                        continue;
                    }
                    Node child{Snapshot(replayer), -1, 0, {}};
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
                        if (v == 0) {
                            child.state = Snapshot(replayer);
                        } else {
                            child.late.push_back(Snapshot(replayer));
                        }
                        if (v == (node.late.empty() ? 0u : 1u)) {
                            script_ticks = replayer.clock.ticks;
                        }
                    }
                    if (!alive) {
                        continue;
                    }
                    if (won && (best_win < 0 || script_ticks < win_ticks)) {
                        best_win = Record(node.history, p);
                        win_ticks = script_ticks;
                    } else if (!won) {
                        child.history = Record(node.history, p);
                        child.score = score;
                        next.push_back(std::move(child));
                    }
                }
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
