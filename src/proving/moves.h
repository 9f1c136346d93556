// Input scripts: the keys held on each 60 Hz logic tick,
// run-length coded in a text file (`.moves`), read with line-numbered errors.
#pragma once

#include "input/input.h"

#include <istream>
#include <string>
#include <vector>

// One line of a script: `ticks` logic ticks with the same keys held. The keys
// are letters: R right, C crouch (up; letting go jumps), F fire (space); "-"
// holds nothing.
class Hold {
  public:
    int ticks = 0;
    std::string keys;
};

// The letters a script may use, each with the action it holds; false for any
// other.
bool ActionOfLetter(char letter, Action* action);

// The key a letter holds: the first key of its action (Right, Up, Space with
// the game's own bindings), or -1.
int KeyOfLetter(char letter, const Bindings& bindings = Bindings());

// Holds exactly the keys named by `keys` and lets go of the other script keys,
// in the keyboard's key states or in the key-state array `states`.
void HoldKeys(const std::string& keys, const Bindings& bindings = Bindings(),
              volatile char* states = key);

// The longest script played: an hour of ticks. No level's play
// needs more, and every figure made from a script stays far from overflowing.
const int MOST_SCRIPT_TICKS = 60 * 60 * 60;

// Reads the script file `path` whole into `text` through the game's bounded
// reader: a FIFO, a device or a file larger than the game's text files is
// refused at once, never waited on or read without end. False, with `error`
// naming the file and why, when it cannot be read.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

class Moves {
  public:
    std::vector<Hold> holds;
    // The first problem found while reading, naming the line; empty when fine.
    std::string error;

    // Lines are "TICKS KEYS", optionally followed by a comment; blank lines and
    // lines starting with '#' are comments. `name` names the script in errors.
    // A script of more than MOST_SCRIPT_TICKS is refused at the line that
    // passes it.
    static Moves Read(std::istream& in, const std::string& name);
    static Moves Load(const std::string& path);

    int Ticks() const;
    // Appends, merging with the last line when the keys are the same.
    void Add(int ticks, const std::string& keys);

  private:
    Moves& Fail(const std::string& name, int line, const std::string& what);
};
