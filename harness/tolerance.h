// The headless harness: how much a winning script forgives a person's timing: every press and
// release of a key moved by up to k logic ticks either way, at random, over
// many trials; and the plainest play of all, holding Right and Space.
#pragma once

#include "harness/replayer.h"

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

class Tolerance {
  public:
    // A level's tolerance is the largest k up to which at least WINS_NEEDED of
    // TRIALS jittered replays win (each k and every smaller one).
    static constexpr int TRIALS = 10;
    static constexpr int WINS_NEEDED = 9;
    // Scripts this forgiving are as good as any: the scan stops here.
    static constexpr int MOST = 30;

    // The script with every press and release of each key moved by a whole
    // number of ticks drawn evenly from -k to k. A key held when the script
    // ends stays held until the level's time is up, as a player who won
    // would have gone on holding it; a press that ends up before the start
    // happens at the start, and a press lasts at least one tick, however
    // close its release is moved.
    static Moves Jitter(const Moves& moves, int k, int ticks_after, std::mt19937& random) {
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
    static Moves Centre(Replayer& replayer, const Moves& moves) {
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
        auto wins = [&](const KeyPresses& p) {
            replayer.Restart();
            Outcome o = replayer.Play(Script(p, total));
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
        int ticks = replayer.Play(centred).ticks;
        Moves cut;
        for (const Hold& hold : centred.holds) {
            int room = ticks - cut.Ticks();
            if (room > 0) {
                cut.Add(std::min(room, hold.ticks), hold.keys);
            }
        }
        return cut;
    }

    // How many of `trials` replays of the script, each jittered by up to k
    // ticks, win the level. The jitter comes from a generator of its own,
    // seeded by k and the trial: the game's random sequence is left as the
    // replay starts it.
    // `lost`, when given, hears of every trial that does not win.
    static int Wins(Replayer& replayer, const Moves& moves, int k, int trials = TRIALS,
                    const std::function<void(int k, const Outcome&)>& lost = nullptr) {
        int wins = 0;
        for (int trial = 0; trial < trials; ++trial) {
            std::mt19937 random(static_cast<unsigned>(1000 * k + trial));
            replayer.Restart();
            Moves jittered = Jitter(moves, k, TicksLeft(replayer.Result(), moves), random);
            Outcome o = replayer.Play(jittered);
            wins += o.ending == WIN;
            if (o.ending != WIN && lost) {
                lost(k, o);
            }
        }
        return wins;
    }

    static int Of(Replayer& replayer, const Moves& moves,
                  const std::function<void(int k, const Outcome&)>& lost = nullptr) {
        int k = 0;
        while (k < MOST && Wins(replayer, moves, k + 1, TRIALS, lost) >= WINS_NEEDED) {
            ++k;
        }
        return k;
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
        const int TICKS_PER_SECOND = 60;
        return std::max(0, (start.time_limit + 1) * TICKS_PER_SECOND - moves.Ticks());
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
    int tolerance = 0; // of its script, in ticks
    bool holding_wins = false;
    std::string error; // the script's, when it cannot be read

    int PercentLeft() const { return time_limit > 0 ? 100 * remaining / time_limit : 0; }
};

// The figures of every level in the working directory's level list, with
// the scripts in `scripts` (named by ScriptOfMap).
inline std::vector<LevelFigures> MeasureLevels(const std::string& scripts) {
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
            f.tolerance = f.won ? Tolerance::Of(replayer, moves) : 0;
        }
        Moves holding = Tolerance::HoldingRightAndFire(replayer);
        replayer.Restart();
        f.holding_wins = replayer.Play(holding).ending == WIN;
        all.push_back(f);
    }
    return all;
}

// The figures as a Markdown table; returns the first script's error, if any.
inline std::string LevelTable(const std::string& scripts, std::string& table) {
    std::ostringstream out;
    out << "| Level | Map | Kills | Seconds | Script: seconds left | Script: tolerance | "
           "Right and Space held |\n"
        << "|---|---|---|---|---|---|---|\n";
    std::string error;
    int level = 0;
    for (const LevelFigures& f : MeasureLevels(scripts)) {
        if (!f.error.empty() && error.empty()) {
            error = f.error;
        }
        out << "| " << ++level << " | " << f.map << " | " << f.kills << " | " << f.time_limit
            << " | ";
        if (f.won) {
            out << f.remaining << " (" << f.PercentLeft() << " %)";
        } else {
            out << "loses";
        }
        out << " | ";
        if (f.won) {
            out << (f.tolerance == Tolerance::MOST ? "at least " : "") << "±" << f.tolerance
                << " ticks";
        } else {
            out << "-";
        }
        out << " | " << (f.holding_wins ? "wins" : "loses") << " |\n";
    }
    table = out.str();
    return error;
}
