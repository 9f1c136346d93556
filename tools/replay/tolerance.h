// How much a winning script forgives a person's timing: every press and
// release of a key moved by up to k logic ticks either way, at random, over
// many trials; and the plainest play of all, holding Right and Space.
#pragma once

#include "replay.h"

#include <algorithm>
#include <map>
#include <random>
#include <vector>

class Tolerance {
  public:
    // A level's tolerance is the largest k up to which at least WINS_NEEDED of
    // TRIALS jittered replays win (each k and every smaller one).
    static const int TRIALS = 10;
    static const int WINS_NEEDED = 9;
    // Scripts this forgiving are as good as any: the scan stops here.
    static const int MOST = 30;

    // The script with every press and release of each key moved by a whole
    // number of ticks drawn evenly from -k to k. A key held when the script
    // ends stays held until the level's time is up, as a player who won
    // would have gone on holding it; a press that ends up before the start
    // happens at the start, and a press lasts at least one tick, however
    // close its release is moved.
    static Moves Jitter(const Moves& moves, int k, int ticks_after, std::mt19937& random) {
        std::uniform_int_distribution<int> shift(-k, k);
        std::map<char, std::vector<bool>> held;
        int total = moves.Ticks() + ticks_after + k + 1;
        for (const auto& [letter, presses] : Presses(moves)) {
            std::vector<bool>& down = held[letter];
            down.assign(total, false);
            for (auto [press, release] : presses) {
                bool to_the_end = release == moves.Ticks();
                press = std::max(0, press + shift(random));
                release = to_the_end ? total : std::max(press + 1, release + shift(random));
                std::fill(down.begin() + press, down.begin() + std::min(release, total), true);
            }
        }
        Moves jittered;
        for (int tick = 0; tick < total; ++tick) {
            std::string keys;
            for (const auto& [letter, down] : held) {
                if (down[tick]) {
                    keys += letter;
                }
            }
            jittered.Add(1, keys);
        }
        return jittered;
    }

    // How many of `trials` replays of the script, each jittered by up to k
    // ticks, win the level. The jitter comes from a generator of its own,
    // seeded by k and the trial: the game's random sequence is left as the
    // replay starts it.
    static int Wins(Replayer& replayer, const Moves& moves, int k, int trials = TRIALS) {
        int wins = 0;
        for (int trial = 0; trial < trials; ++trial) {
            std::mt19937 random(static_cast<unsigned>(1000 * k + trial));
            replayer.Restart();
            Moves jittered = Jitter(moves, k, TicksLeft(replayer.Result(), moves), random);
            wins += replayer.Play(jittered).ending == WIN;
        }
        return wins;
    }

    static int Of(Replayer& replayer, const Moves& moves) {
        int k = 0;
        while (k < MOST && Wins(replayer, moves, k + 1) >= WINS_NEEDED) {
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
    static std::map<char, std::vector<std::pair<int, int>>> Presses(const Moves& moves) {
        std::map<char, std::vector<std::pair<int, int>>> presses;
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
};

// What the table of the levels says about one level.
class LevelFigures {
  public:
    std::string map;
    int kills = 0;
    int time_limit = 0;
    bool won = false;   // by its script
    int remaining = 0;  // seconds left when its script wins
    int tolerance = 0;  // of its script, in ticks
    bool holding_wins = false;
    std::string error;  // the script's, when it cannot be read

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
