/*
 * Turns a text script into a list of holds and presses the matching keys in Allegro's global key
 * array. Reading checks each line completely before storing it, and the first bad line discards
 * the whole script, leaving just an error. Letters become actions first and keys second, so
 * playback follows whatever bindings the caller passes.
 */
#include "harness/moves.h"

#include <allegro.h>

#include <fstream>
#include <sstream>

bool ActionOfLetter(char letter, Action* action) {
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

int KeyOfLetter(char letter, const Bindings& bindings) {
    Action action;
    // The order matters: action is set only when the letter is known, so the bindings must be
    // looked up second.
    if (!ActionOfLetter(letter, &action) || bindings[action].keys.empty()) {
        return -1;
    }
    return bindings[action].keys.front();
}

void HoldKeys(const std::string& keys, const Bindings& bindings) {
    for (char letter : std::string("RCF")) {
        int k = KeyOfLetter(letter, bindings);
        if (k > 0) {
            // Writes released keys too: with "R", the keys of C and F become 0, so nothing stays
            // held from the previous tick.
            key[k] = keys.find(letter) != std::string::npos;
        }
    }
}

Moves Moves::Read(std::istream& in, const std::string& name) {
    Moves moves;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // With no '#', find gives npos and substr keeps the whole line; "30 R # run" becomes "30 R
        // ".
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
        // A successful read into rest means a third field, so "30 R F" is refused while "30 RF"
        // passes.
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

Moves Moves::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Moves moves;
        moves.error = path + ": cannot read the script";
        return moves;
    }
    return Read(in, path);
}

int Moves::Ticks() const {
    int ticks = 0;
    for (const Hold& hold : holds) {
        ticks += hold.ticks;
    }
    return ticks;
}

void Moves::Add(int ticks, const std::string& keys) {
    // Adding 10 then 5 ticks of "R" leaves one hold of 15. Keys compare as text, so "RF" and "FR"
    // stay separate.
    if (!holds.empty() && holds.back().keys == keys) {
        holds.back().ticks += ticks;
    } else {
        holds.push_back(Hold{ticks, keys});
    }
}

Moves& Moves::Fail(const std::string& name, int line, const std::string& what) {
    holds.clear();
    error = name + ":" + std::to_string(line) + ": " + what;
    return *this;
}
