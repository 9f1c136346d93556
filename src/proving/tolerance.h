// How much a winning script forgives a person's timing:
// every press and release of a key moved by up to k logic ticks either way, at
// random, over many trials; and the plainest play of all, holding Right and
// Space.
#pragma once

#include "proving/replayer.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

class Tolerance {
  public:
    // A person's timing, as the levels are held to it: every press and
    // release off by up to SHIFT ticks (a tenth of a second); on the levels
    // of the first act, which teaches, by up to FIRST_ACT_SHIFT, and on the
    // first level by up to FIRST_LEVEL_SHIFT. A script forgives it when at
    // least PERCENT_NEEDED of TRIALS such replays win.
    static constexpr int SHIFT = 6;
    static constexpr int FIRST_ACT_SHIFT = 9;
    static constexpr int FIRST_LEVEL_SHIFT = 12;
    static constexpr int PERCENT_NEEDED = 90;
    static constexpr int TRIALS = 400;
    // The most trials and the widest shift a tool asks for: ten thousand
    // trials take minutes, a shift of ten seconds is no person's timing.
    static constexpr int MOST_TRIALS = 10000;
    static constexpr int MOST_SHIFT = 600;

    // The shift of the replayer's level.
    static int ShiftFor(const Replayer& replayer) {
        const int level = replayer.run->level;
        return level == 0                                               ? FIRST_LEVEL_SHIFT
               : replayer.run->assets->levels.acts.NumberOf(level) == 1 ? FIRST_ACT_SHIFT
                                                                        : SHIFT;
    }

    // The trials that judge a script draw their jitter from a 64-bit Mersenne
    // twister seeded with the seed they report; whatever searches for or
    // polishes a script draws from SearchRandom, a 32-bit one, a generator of
    // another family, so no script can be fitted to the trials that judge it.
    using JudgeRandom = std::mt19937_64;
    using SearchRandom = std::mt19937;

    // A seed no one chose: the time and the system's entropy.
    static std::uint64_t FreshSeed() {
        std::random_device device;
        std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        return seed ^ static_cast<std::uint64_t>(time(nullptr));
    }

    // The script with every press and release of each key moved by a whole
    // number of ticks drawn evenly from -k to k. A key held when the script
    // ends stays held until the level's time is up, as a player who won
    // would have gone on holding it; a press that ends up before the start
    // happens at the start, and a press lasts at least one tick, however
    // close its release is moved.
    template <class Random>
    static Moves Jitter(const Moves& moves, int k, int ticks_after, Random& random) {
        std::uniform_int_distribution<int> shift(-k, k);
        KeyPresses presses = Presses(moves);
        for (auto& [letter, ranges] : presses) {
            for (auto& [press, release] : ranges) {
                bool to_the_end = release == moves.Ticks();
                press = std::max(0, press + shift(random));
                release = to_the_end ? TO_THE_END : std::max(press + 1, release + shift(random));
            }
        }
        return Script(presses, moves.Ticks() + ticks_after + k + 1);
    }

    // The script with each press and release moved, one at a time, to the
    // middle of the range of moves that still win it by the same tick or up
    // to a second later: a script that wins only with a key let go on one
    // tick becomes one that wins with it let go anywhere near. Passes over
    // every edge twice, since moving one widens the room of others.
    // `stop`, set from another thread, leaves every edge where it stands from
    // then on: the caller throws the script away. With `most_ticks`, the
    // replays stop once they have played that many ticks in all, every edge
    // not yet moved left where it stands: a bound on the work, the same on
    // any machine.
    static Moves Centre(Replayer& replayer, const Moves& moves,
                        const std::atomic<bool>* stop = nullptr, long most_ticks = 0) {
        const int REACH = 24;
        const int SLACK = 60;
        replayer.Restart();
        int win_tick = replayer.Play(moves).ticks;
        KeyPresses presses = Presses(moves);
        int total = moves.Ticks() + SLACK;
        // A key let go in the last moments before the win is as good as held
        // on: a player who won would have gone on holding it.
        for (auto& [letter, ranges] : presses) {
            if (!ranges.empty() && ranges.back().second >= moves.Ticks() - SLACK / 2) {
                ranges.back().second = TO_THE_END;
            }
        }
        long played = 0;
        auto wins = [&](const KeyPresses& p) {
            if ((stop != nullptr && *stop) || (most_ticks > 0 && played >= most_ticks)) {
                return false;
            }
            replayer.Restart();
            Outcome o = replayer.Play(Script(p, total));
            played += o.ticks;
            return o.ending == WIN && o.ticks <= win_tick + SLACK;
        };
        for (int pass = 0; pass < 2; ++pass) {
            for (auto& [letter, ranges] : presses) {
                for (size_t i = 0; i < ranges.size(); ++i) {
                    for (int end = 0; end < 2; ++end) {
                        int& edge = end == 0 ? ranges[i].first : ranges[i].second;
                        if (edge == TO_THE_END || edge == 0) {
                            continue;
                        }
                        // Within the key's neighbouring edges.
                        int low =
                            end == 0 ? (i > 0 ? ranges[i - 1].second + 1 : 0) : ranges[i].first + 1;
                        int high = end == 0 ? std::min(ranges[i].second, total) - 1
                                            : (i + 1 < ranges.size() ? ranges[i + 1].first - 1
                                                                     : moves.Ticks() - 1);
                        const int at = edge;
                        int first = at, last = at;
                        for (int d = 1; d <= REACH && at - d >= low; ++d) {
                            edge = at - d;
                            if (!wins(presses)) {
                                break;
                            }
                            first = edge;
                        }
                        for (int d = 1; d <= REACH && at + d <= high; ++d) {
                            edge = at + d;
                            if (!wins(presses)) {
                                break;
                            }
                            last = edge;
                        }
                        edge = (first + last) / 2;
                    }
                }
            }
        }
        if (!wins(presses)) {
            return moves;
        }
        replayer.Restart();
        Moves centred = Script(presses, total);
        return Cut(centred, replayer.Play(centred).ticks);
    }

    // The script with each press and release moved, one at a time, by up to
    // REACH ticks to where the most of `trials` replays jittered by up to k
    // ticks win, for `passes` passes over every edge. The trials are drawn
    // from SearchRandom at `seed` and the pass, the same for every candidate
    // of a pass, so that two candidates differ by their moves, not their
    // luck, and new for every pass, so that a pass undoes the last one's luck;
    // the judging trials are never seen. A candidate counts only when it still wins unjittered
    // with the same seconds left, so the levels' time figures stay.
    static Moves Harden(Replayer& replayer, const Moves& moves, int k, int trials, unsigned seed,
                        int passes, const std::function<void(const std::string&)>& progress) {
        const int REACH = 6;
        const int STEP = 2;
        replayer.Restart();
        const Outcome base = replayer.Play(moves);
        if (!base.WonWithTimeToSpare()) {
            return moves;
        }
        KeyPresses presses = Presses(moves);
        const int total = moves.Ticks() + 2 * REACH + 1;
        for (auto& [letter, ranges] : presses) {
            if (!ranges.empty() && ranges.back().second == moves.Ticks()) {
                ranges.back().second = TO_THE_END;
            }
        }
        // The script as played: cut where it wins; -1 wins when it does not.
        auto played = [&](const KeyPresses& p, Moves& cut) {
            Moves whole = Script(p, total);
            replayer.Restart();
            Outcome o = replayer.Play(whole);
            if (!o.WonWithTimeToSpare() || o.remaining != base.remaining) {
                return false;
            }
            cut = Cut(whole, o.ticks);
            return true;
        };
        int pass = 0;
        auto score = [&](const KeyPresses& p) {
            Moves cut;
            if (!played(p, cut)) {
                return -1;
            }
            SearchRandom random(seed + static_cast<unsigned>(pass));
            return Wins(replayer, cut, k, trials, random);
        };
        for (; pass < passes; ++pass) {
            int best = score(presses);
            if (progress) {
                progress("pass " + std::to_string(pass + 1) + " starts at " +
                         std::to_string(best) + " of " + std::to_string(trials) +
                         " of the search's trials");
            }
            for (auto& [letter, ranges] : presses) {
                for (size_t i = 0; i < ranges.size(); ++i) {
                    for (int end = 0; end < 2; ++end) {
                        int& edge = end == 0 ? ranges[i].first : ranges[i].second;
                        if (edge == TO_THE_END) {
                            continue;
                        }
                        // Within the key's neighbouring edges, so that no
                        // two presses run into one.
                        int low = end == 0 ? (i > 0 ? ranges[i - 1].second + 1 : 0)
                                           : ranges[i].first + 1;
                        int high = end == 0 ? ranges[i].second - 1
                                            : (i + 1 < ranges.size() ? ranges[i + 1].first - 1
                                                                     : total - 1);
                        const int at = edge;
                        int chosen = at;
                        for (int d = -REACH; d <= REACH; d += STEP) {
                            if (d == 0 || at + d < low || at + d > high) {
                                continue;
                            }
                            edge = at + d;
                            int wins = score(presses);
                            if (wins > best) {
                                best = wins;
                                chosen = edge;
                            }
                        }
                        edge = chosen;
                    }
                }
                if (progress) {
                    progress(std::string("pass ") + std::to_string(pass + 1) + ", key " + letter +
                             ": " + std::to_string(best) + " of " + std::to_string(trials) +
                             " of the search's trials win");
                }
            }
        }
        Moves cut;
        return played(presses, cut) ? cut : moves;
    }

    // How many of `trials` replays of the script, each jittered by up to k
    // ticks, win the level; the jitter comes from `random`, one trial after
    // the other, and the game's random sequence is left as the replay starts
    // it. `lost`, when given, hears of every trial that does not win.
    template <class Random>
    static int Wins(Replayer& replayer, const Moves& moves, int k, int trials, Random& random,
                    const std::function<void(const Outcome&)>& lost = nullptr) {
        replayer.Restart();
        const int after = TicksLeft(replayer.Result(), moves);
        int wins = 0;
        for (int trial = 0; trial < trials; ++trial) {
            Moves jittered = Jitter(moves, k, after, random);
            replayer.Restart();
            Outcome o = replayer.Play(jittered);
            wins += o.ending == WIN;
            if (o.ending != WIN && lost) {
                lost(o);
            }
        }
        return wins;
    }

    // The judging trials at `seed`.
    static int JudgedWins(Replayer& replayer, const Moves& moves, int k, int trials,
                          std::uint64_t seed,
                          const std::function<void(const Outcome&)>& lost = nullptr) {
        JudgeRandom random(seed);
        return Wins(replayer, moves, k, trials, random, lost);
    }

    static bool Enough(int wins, int trials) { return 100 * wins >= PERCENT_NEEDED * trials; }

    // The ticks a trial of `moves` plays on after the script's end, as Wins
    // plays it: until the level's time is up, and a second more.
    static int TicksAfter(Replayer& replayer, const Moves& moves) {
        replayer.Restart();
        return TicksLeft(replayer.Result(), moves);
    }

    // Right and Space held from the first tick until the time is up.
    static Moves HoldingRightAndFire(Replayer& replayer) {
        replayer.Restart();
        Moves moves;
        moves.Add(TicksLeft(replayer.Result(), Moves()), "RF");
        return moves;
    }

  private:
    // Ticks from the end of the script until the level's time is up, and a
    // second more.
    static int TicksLeft(const Outcome& start, const Moves& moves) {
        const long long TICKS_PER_SECOND = 60;
        long long left = (start.time_limit + 1LL) * TICKS_PER_SECOND - moves.Ticks();
        // A level may last longer than any script is played.
        return static_cast<int>(std::clamp<long long>(left, 0, MOST_SCRIPT_TICKS));
    }

    // Each key's presses as [press, release) tick ranges of the script.
    using KeyPresses = std::map<char, std::vector<std::pair<int, int>>>;
    static constexpr int TO_THE_END = 1 << 30;

    static KeyPresses Presses(const Moves& moves) {
        KeyPresses presses;
        std::map<char, int> since;
        int tick = 0;
        auto step = [&](const std::string& keys) {
            for (char letter : std::string("RCF")) {
                bool down = keys.find(letter) != std::string::npos;
                bool was = since.count(letter) > 0;
                if (down && !was) {
                    since[letter] = tick;
                } else if (!down && was) {
                    presses[letter].push_back({since[letter], tick});
                    since.erase(letter);
                }
            }
        };
        for (const Hold& hold : moves.holds) {
            step(hold.keys);
            tick += hold.ticks;
        }
        step("");
        return presses;
    }

    // The first `ticks` ticks of the script.
    static Moves Cut(const Moves& moves, int ticks) {
        Moves cut;
        for (const Hold& hold : moves.holds) {
            int room = ticks - cut.Ticks();
            if (room > 0) {
                cut.Add(std::min(room, hold.ticks), hold.keys);
            }
        }
        return cut;
    }

    // A script of `total` ticks that holds each key over its ranges.
    static Moves Script(const KeyPresses& presses, int total) {
        std::map<char, std::vector<bool>> held;
        for (const auto& [letter, ranges] : presses) {
            std::vector<bool>& down = held[letter];
            down.assign(total, false);
            for (auto [press, release] : ranges) {
                std::fill(down.begin() + std::min(press, total),
                          down.begin() + std::min(release, total), true);
            }
        }
        Moves moves;
        for (int tick = 0; tick < total; ++tick) {
            std::string keys;
            for (char letter : std::string("RCF")) {
                auto found = held.find(letter);
                if (found != held.end() && found->second[tick]) {
                    keys += letter;
                }
            }
            moves.Add(1, keys);
        }
        return moves;
    }
};

// What the table of the levels says about one level.
class LevelFigures {
  public:
    std::string map;
    int kills = 0;
    int time_limit = 0;
    bool won = false;  // by its script
    int remaining = 0; // seconds left when its script wins
    int shift = 0;     // every key of its script moved by up to this many ticks
    int wins = 0;      // in that many of the trials
    int trials = 0;
    bool holding_wins = false;
    std::string error; // the script's, when it cannot be read

    int PercentLeft() const { return time_limit > 0 ? 100 * remaining / time_limit : 0; }
    int PercentWon() const { return trials > 0 ? 100 * wins / trials : 0; }
};

// The figures of every level in the working directory's level list, with
// the scripts in `scripts` (named by ScriptOfMap), the judging trials at
// `seed`.
inline std::vector<LevelFigures> MeasureLevels(const std::string& scripts, std::uint64_t seed,
                                               int trials = Tolerance::TRIALS) {
    std::vector<LevelFigures> all;
    std::vector<std::string> maps = LevelMapNames();
    for (int level = 0; level < static_cast<int>(maps.size()); ++level) {
        LevelFigures f;
        f.map = maps[level];
        Moves moves = Moves::Load(ScriptOfMap(scripts, f.map));
        f.error = moves.error;
        Replayer replayer(level);
        Outcome o = replayer.Play(moves);
        f.kills = o.required;
        f.time_limit = o.time_limit;
        if (f.error.empty()) {
            f.won = o.ending == WIN;
            f.remaining = f.won ? o.remaining : 0;
            f.shift = Tolerance::ShiftFor(replayer);
            f.trials = f.won ? trials : 0;
            f.wins = f.won ? Tolerance::JudgedWins(replayer, moves, f.shift, trials, seed) : 0;
        }
        Moves holding = Tolerance::HoldingRightAndFire(replayer);
        replayer.Restart();
        f.holding_wins = replayer.Play(holding).ending == WIN;
        all.push_back(f);
    }
    return all;
}

// The words before the seed in the table's heading, which the guide's test
// reads back.
const char* const TABLE_SEED_WORDS = "trials a level at seed ";

// The figures as a Markdown table under a line naming the trials; returns the
// first script's error, if any.
inline std::string LevelTable(const std::string& scripts, std::uint64_t seed, std::string& table,
                              int trials = Tolerance::TRIALS) {
    std::ostringstream out;
    out << "Jittered: " << trials << " " << TABLE_SEED_WORDS << seed << ".\n\n"
        << "| Level | Map | Kills | Seconds | Script: seconds left | Script: keys off by up to | "
           "Script: jittered wins | Right and Space held |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    std::string error;
    int level = 0;
    for (const LevelFigures& f : MeasureLevels(scripts, seed, trials)) {
        if (!f.error.empty() && error.empty()) {
            error = f.error;
        }
        out << "| " << ++level << " | " << f.map << " | " << f.kills << " | " << f.time_limit
            << " | ";
        if (f.won) {
            out << f.remaining << " (" << f.PercentLeft() << " %) | ±" << f.shift << " ticks | "
                << f.wins << " of " << f.trials << " (" << f.PercentWon() << " %)";
        } else {
            out << "loses | - | -";
        }
        out << " | " << (f.holding_wins ? "wins" : "loses") << " |\n";
    }
    table = out.str();
    return error;
}
