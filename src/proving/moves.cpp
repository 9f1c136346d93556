/*
 * Turns script text into a list of holds, each a tick count with the letters held for it, and
 * applies such letters to a key-state array. Load reads the file into memory and passes it to
 * Read, which parses line by line and stops at the first bad one through Fail. ActionOfLetter is
 * the single table of valid letters, shared by the parser and by KeyOfLetter, which HoldKeys uses
 * to find the key to set.
 */
#include "proving/moves.h"

#include "core/fileread.h"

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
    if (!ActionOfLetter(letter, &action) || bindings[action].keys.empty()) {
        return -1;
    }
    return bindings[action].keys.front();
}

void HoldKeys(const std::string& keys, const Bindings& bindings, volatile char* states) {
    // This string repeats the letters of ActionOfLetter, so a letter added there must be added
    // here too, or it would parse but never be pressed or released.
    for (char letter : std::string("RCF")) {
        int k = KeyOfLetter(letter, bindings);
        // Skips the -1 of an action with no key bound, which would index before the array, and key
        // code 0 as well.
        if (k > 0) {
            states[k] = keys.find(letter) != std::string::npos;
        }
    }
}

Moves Moves::Read(std::istream& in, const std::string& name) {
    Moves moves;
    std::string line;
    long total = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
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
        total += hold.ticks;
        // Exactly 216000 ticks still pass. The limit also keeps the sum of an accepted script
        // within the int that Ticks returns.
        if (total > MOST_SCRIPT_TICKS) {
            return moves.Fail(name, number,
                              "the script is longer than " + std::to_string(MOST_SCRIPT_TICKS) +
                                  " ticks (an hour)");
        }
        // The second read must fail: "10 RC" is accepted, while "10 R C" leaves "C" in rest and is
        // refused.
        if (!(fields >> hold.keys) || fields >> rest) {
            return moves.Fail(name, number, "expected one set of keys after the tick count");
        }
        // Only a lone "-" means no keys; in "R-" the dash reaches the loop below and is refused as
        // an unknown letter.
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

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
    std::string why;
    // One byte more than a script may hold tells one that is too long.
    if (!ReadFileStart(path, MAX_TEXT_FILE_BYTES + 1, text, why)) {
        error = path + ": the script " + why;
        return false;
    }
    if (text.size() > MAX_TEXT_FILE_BYTES) {
        error = path + ": the script is larger than " +
                std::to_string(MAX_TEXT_FILE_BYTES) + " bytes";
        return false;
    }
    return true;
}

Moves Moves::Load(const std::string& path) {
    std::string text;
    Moves moves;
    if (!ReadScriptFile(path, text, moves.error)) {
        return moves;
    }
    std::istringstream in(text);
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
    // Adding 5 ticks of "R" after 10 of "R" leaves one hold of 15. The strings are compared as
    // written, so "RC" and "CR" stay separate.
    if (!holds.empty() && holds.back().keys == keys) {
        holds.back().ticks += ticks;
    } else {
        holds.push_back(Hold{ticks, keys});
    }
}

// Drops the holds already parsed, so a failed script never plays in part.
Moves& Moves::Fail(const std::string& name, int line, const std::string& what) {
    holds.clear();
    error = name + ":" + std::to_string(line) + ": " + what;
    return *this;
}
