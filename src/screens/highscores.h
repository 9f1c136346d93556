// The persistent high-score table, "The Hall of Infamy": reading and replacing
// the `highscores` file, who gets in, and the initials and table screens.
#pragma once

#include "core/files.h"
#include "input/input.h"

#include <allegro.h>

#include <istream>
#include <list>
#include <string>
#include <vector>

struct Score {
    std::string name;
    int score;
};

// One row of the table as shown and written; `is_new` marks the run's own entry.
struct TableRow {
    std::string name;
    int score;
    bool is_new;
};

// Alternate name and score words, in file order. A name without a readable
// score still makes an entry, with 0, and ends the reading; so does the
// seventh entry, the last one the table keeps.
std::list<Score> ReadScores(std::istream& in);
// The table in file `path`; empty when the file is missing or unreadable.
std::list<Score> LoadScores(const std::string& path);

// Whether `score` earns a place in `table`: a short table always has room,
// otherwise it must beat the last of the rows that are kept.
bool Qualifies(const std::list<Score>& table, int score);

// The at most seven rows shown and kept once `initials` with `score` joins:
// it goes in front of the first entry it beats strictly.
std::vector<TableRow> TableRows(const std::list<Score>& table, const std::string& initials,
                                int score);

// The file text of `rows`: "NAME SCORE " and a line end per row.
std::string TableText(const std::vector<TableRow>& rows);

// Stores `initials` with `score` in the table file, placed in the table as
// the file holds it now (read again under a lock on its folder, so that two
// copies of the game keep both their entries), and returns the rows stored. A
// table that cannot be stored just isn't; the rows are returned all the same.
std::vector<TableRow> StoreEntry(const std::list<Score>& table, const std::string& initials,
                                 int score);

// The candidate letter after the key with `scancode`: a letter_up key goes
// forward, a letter_down key back, both wrapping between A and Z; other keys
// change nothing.
char NextLetter(char candidate, int scancode, const Bindings& bindings = Bindings());
// The candidate `step` letters on (+1 or -1), wrapping.
char StepLetter(char candidate, int step);

// The initials screen for the letters accepted so far and the current candidate.
void DrawInitials(BITMAP* back, FONT* f, const std::string& accepted, char candidate);
// The table screen: the heading and the rows, the new one in red.
void DrawTable(BITMAP* back, FONT* f, const std::vector<TableRow>& rows);

// Offers `score` to the table in the state folder. A qualifying score
// asks for three initials, stores the new table and shows it until accept
// (Enter or Esc); any other returns at once with no screen and the file
// untouched. A close request ends the screens; during the initials it stores
// nothing.
// Returns the initials stored, or "" when none were.
std::string HighScores(int score, FONT* ourfont, Input& input);

// The same screens as a demo plays a run back: each of `initials` as it was
// chosen, then the table with the run's row, each leaving by itself. Nothing
// is stored.
void ReplayHighScores(int score, FONT* ourfont, Input& input, const std::string& initials);
