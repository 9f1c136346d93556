// Input scripts that play a level headless: the keys held on each 60 Hz logic
// tick, run-length coded in a text file, and their replay through the game's
// own logic step on a data folder.
#pragma once

#include "game/play.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// One line of a script: `ticks` logic ticks with the same keys held. The keys
// are letters: R right, C crouch (up; letting go jumps), F fire (space); "-"
// holds nothing.
class Hold {
  public:
    int ticks = 0;
    std::string keys;
};

// The letters a script may use, each with the action it holds.
inline bool ActionOfLetter(char letter, Action* action) {
    switch (letter) {
    case 'R':
        *action = Action::RUN;
        return true;
    case 'C':
        *action = Action::CROUCH;
        return true;
    case 'F':
        *action = Action::FIRE;
        return true;
    default:
        return false;
    }
}

// The key a letter holds: the first key of its action (Right, Up, Space with
// the game's own bindings), or -1.
inline int KeyOfLetter(char letter, const Bindings& bindings = Bindings()) {
    Action action;
    if (!ActionOfLetter(letter, &action) || bindings[action].keys.empty()) {
        return -1;
    }
    return bindings[action].keys.front();
}

// Holds exactly the keys named by `keys` and lets go of the other script keys.
inline void HoldKeys(const std::string& keys, const Bindings& bindings = Bindings()) {
    for (char letter : std::string("RCF")) {
        int k = KeyOfLetter(letter, bindings);
        if (k > 0) {
            key[k] = keys.find(letter) != std::string::npos;
        }
    }
}

class Moves {
  public:
    std::vector<Hold> holds;
    // The first problem found while reading, naming the line; empty when fine.
    std::string error;

    // Lines are "TICKS KEYS", optionally followed by a comment; blank lines and
    // lines starting with '#' are comments.
    static Moves Read(std::istream& in, const std::string& name) {
        Moves moves;
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::string text = line.substr(0, line.find('#'));
            if (text.find_first_not_of(" \t\r") == std::string::npos) {
                continue;
            }
            std::istringstream fields(text);
            Hold hold;
            std::string rest;
            if (!(fields >> hold.ticks) || hold.ticks <= 0) {
                return moves.Fail(name, number, "expected a positive tick count");
            }
            if (!(fields >> hold.keys) || fields >> rest) {
                return moves.Fail(name, number, "expected one set of keys after the tick count");
            }
            if (hold.keys == "-") {
                hold.keys.clear();
            } else {
                for (char letter : hold.keys) {
                    Action action;
                    if (!ActionOfLetter(letter, &action)) {
                        return moves.Fail(name, number,
                                          std::string("unknown key '") + letter +
                                              "' (R right, C crouch, F fire, - nothing)");
                    }
                }
            }
            moves.holds.push_back(hold);
        }
        return moves;
    }

    static Moves Load(const std::string& path) {
        std::ifstream in(path);
        if (!in) {
            Moves moves;
            moves.error = path + ": cannot read the script";
            return moves;
        }
        return Read(in, path);
    }

    int Ticks() const {
        int ticks = 0;
        for (const Hold& hold : holds) {
            ticks += hold.ticks;
        }
        return ticks;
    }

    // Appends, merging with the last line when the keys are the same.
    void Add(int ticks, const std::string& keys) {
        if (!holds.empty() && holds.back().keys == keys) {
            holds.back().ticks += ticks;
        } else {
            holds.push_back(Hold{ticks, keys});
        }
    }

  private:
    Moves& Fail(const std::string& name, int line, const std::string& what) {
        holds.clear();
        error = name + ":" + std::to_string(line) + ": " + what;
        return *this;
    }
};

// How a replayed attempt ended.
class Outcome {
  public:
    Ending ending = NOT_YET;
    int ticks = 0;
    int kills = 0;
    int required = 0;
    int remaining = 0;
    int time_limit = 0;

    // A fifth of the time limit, rounded up.
    int TimeNeeded() const { return (time_limit + 4) / 5; }
    bool WonWithTimeToSpare() const {
        return ending == WIN && kills >= required && remaining >= TimeNeeded();
    }
    std::string Describe() const {
        const char* names[] = {"not over", "won", "time up", "fell into the abyss"};
        std::ostringstream out;
        out << names[ending] << " after " << ticks << " ticks (" << std::fixed
            << std::setprecision(1) << ticks / 60.0 << " s): " << kills << " / " << required
            << " kills, " << remaining << " of " << time_limit << " seconds left (" << TimeNeeded()
            << " needed)";
        return out.str();
    }
};

// One attempt at a level of the data folder in the working directory, on
// fixed clocks and a fixed random sequence: the animation clock is 0 when the
// run is built and the attempt starts, the random sequence starts as the
// unseeded game's does (seed 1) unless told otherwise, and the clock advances
// one tick every second logic tick, as the real timers run.
class Replayer {
  public:
    std::unique_ptr<Run> run;
    int tick = 0;
    // The script's keys reach the player through these bindings, as a
    // person's do.
    Input input;

    explicit Replayer(int level, unsigned seed = 1) {
        anim_time = 0;
        run = std::make_unique<Run>();
        run->level = level;
        Restart(seed);
    }

    // The attempt from its start again, as a fresh replayer would play it,
    // without loading the data again: many replays of one level are cheap.
    void Restart(unsigned seed = 1) {
        anim_time = 0;
        tick = 0;
        run->me = Player(&run->slow, &run->fast, &run->crouch, &run->shoot);
        run->bullets.clear();
        run->blood.clear();
        run->random.Seed(seed);
        // The spawner's trace lines are of no interest here.
        std::streambuf* out = std::cout.rdbuf(nullptr);
        run->StartAttempt();
        std::cout.rdbuf(out);
    }

    ~Replayer() { HoldKeys("", input.bindings); }

    Outcome Result() {
        Outcome o;
        o.ending = run->EndTest();
        o.ticks = tick;
        o.kills = run->killcount;
        o.required = run->levels.KillsRequired(run->level);
        o.remaining = run->RemainingTime();
        o.time_limit = run->levels.TimeLimit(run->level);
        return o;
    }

    // Plays the script from the current tick through the game's attempt loop,
    // one logic step a pass, until the attempt ends or the script does;
    // `after_tick` sees every step.
    Outcome Play(const Moves& moves, const std::function<void(Replayer&)>& after_tick = nullptr) {
        size_t hold = 0;
        int held = 0;
        PassHooks hooks;
        hooks.wait_for_tick = [] { logic_pending = 1; };
        hooks.leave = [&] {
            while (hold < moves.holds.size() && held == moves.holds[hold].ticks) {
                ++hold;
                held = 0;
            }
            return hold == moves.holds.size();
        };
        hooks.sample_input = [&] {
            HoldKeys(moves.holds[hold].keys, input.bindings);
            run->held = input.Sample();
            ++held;
        };
        hooks.after_step = [&](Run&) {
            if (++tick % 2 == 0) {
                anim_time++;
            }
            if (after_tick) {
                after_tick(*this);
            }
        };
        run->PlayOn(nullptr, nullptr, hooks);
        return Result();
    }
};

// The map images named by the level list in the working directory, in
// playing order.
inline std::vector<std::string> LevelMapNames() {
    std::ifstream in("levels");
    std::string tile;
    int count = 0;
    in >> tile >> tile >> tile >> count;
    std::vector<std::string> maps;
    std::string map;
    int kills, time;
    for (int i = 0; i < count && in >> map >> kills >> time; ++i) {
        maps.push_back(map);
    }
    return maps;
}

// A level's script sits beside its map's source, named after it: the map
// level01.bmp is played by level01.moves in `folder`.
inline std::string ScriptOfMap(const std::string& folder, const std::string& map) {
    return folder + "/" + map.substr(0, map.rfind('.')) + ".moves";
}

// Fills the empty folder `into` with symbolic links to every file of the data
// folder `data` but the game's own state files, so a replay neither reads nor
// writes them. Returns an error message, or "" when done.
inline std::string LinkDataFiles(const std::string& data, const std::string& into) {
    DIR* dir = opendir(data.c_str());
    if (dir == nullptr) {
        return data + ": cannot read the data folder";
    }
    std::string error;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "highscores" || name == "gamewon") {
            continue;
        }
        if (symlink((data + "/" + name).c_str(), (into + "/" + name).c_str()) != 0) {
            error = into + "/" + name + ": cannot make the link";
            break;
        }
    }
    closedir(dir);
    return error;
}
