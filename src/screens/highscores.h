// The screens of "The Hall of Infamy": the initials of a score that gets in
// and the table with its new row, live and as a demo plays them back.
#pragma once

#include "input/input.h"
#include "state/table.h"

#include <allegro.h>

#include <string>
#include <vector>

// The candidate letter after the key with `scancode`: a letter_up key goes
// forward, a letter_down key back, both wrapping between A and Z; other keys
// change nothing.
char NextLetter(char candidate, int scancode, const Bindings& bindings = Bindings());
// The candidate `step` letters on (+1 or -1), wrapping.
char StepLetter(char candidate, int step);

// The initials screen's two help lines: the keys of `bindings` that take a
// letter (accept's, but for those that also quit) and those that change it;
// only the first key of each when all of them would not fit in font `f`.
std::vector<std::string> InitialsHelp(const Bindings& bindings, FONT* f);
// The initials screen for the letters accepted so far and the current
// candidate, with the help for `bindings`.
// With a `score` of 0 or more, "Score N" above the letters, and the key that
// takes a letter back below the help.
void DrawInitials(BITMAP* back, FONT* f, const std::string& accepted, char candidate,
                  const Bindings& bindings = Bindings(), int score = -1);
const int INITIALS_SCORE_Y = 150;
const int TAKE_BACK_Y = 550;
const char* const TAKE_BACK_HELP = "(BACKSPACE to take a letter back)";
// The candidate and the letters accepted after the key with `scancode`:
// Backspace takes the last accepted letter back as the candidate (none
// taken, nothing changes). True when it took one.
bool TakeLetterBack(std::string& accepted, char& candidate, int scancode);

// What a score that does not get into the table `hall` is told on its own
// screen before the game goes on: "Score N: the Hall's lowest is M".
std::string NotInTheHall(const std::list<Score>& table, int score);
void DrawNotInTheHall(BITMAP* back, FONT* f, const std::string& told, const char* heading);
const int NOT_IN_THE_HALL_Y = 250;
// The table screen: the heading and the rows, the new one in red; below
// them, when the table could not be `saved`, a line that says so.
void DrawTable(BITMAP* back, FONT* f, const std::vector<TableRow>& rows, bool saved = true,
               const char* heading = INFAMY_HALL.heading);
const char* const UNSAVED_NOTE = "(the table could not be saved)";
const int UNSAVED_NOTE_Y = 500;

// Offers `score` to the table `hall` in the state folder. A qualifying score
// asks for three initials, stores the new table and shows it until accept
// (Enter or Esc); any other is told so (NotInTheHall) until accept, and the
// file is left untouched. A close request ends the screens; during the initials it stores
// nothing.
// Returns the initials stored, or "" when none were.
std::string HighScores(int score, FONT* ourfont, Input& input, const Hall& hall = INFAMY_HALL);

// The same screens as a demo plays a run back: each of `initials` as it was
// chosen, then the table with the run's row, or the score that did not get
// in, each leaving by itself. Nothing is stored.
void ReplayHighScores(int score, FONT* ourfont, Input& input, const std::string& initials,
                      const Hall& hall = INFAMY_HALL);
