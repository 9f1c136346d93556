// The persistent high-score table: reading and replacing the `highscores`
// file, who gets in and where, with no screen.
#pragma once

#include <istream>
#include <list>
#include <string>
#include <vector>

// One of the game's two tables: its file in the state folder, its heading,
// and what a complaint about it calls it.
struct Hall {
    const char* file;
    const char* heading;
    const char* what;
};
// The Hall of Infamy, and the table of runs played with an assist, which
// never go into the other.
extern const Hall INFAMY_HALL;
extern const Hall ASSISTED_HALL;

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
// The score a new entry must beat once the table has no room: that of the
// last of the rows that are kept (0 for an empty table).
int LowestKept(const std::list<Score>& table);

// The at most seven rows shown and kept once `initials` with `score` joins:
// it goes in front of the first entry it beats strictly.
std::vector<TableRow> TableRows(const std::list<Score>& table, const std::string& initials,
                                int score);

// The file text of `rows`: "NAME SCORE " and a line end per row.
std::string TableText(const std::vector<TableRow>& rows);

// The rows of the table with a new entry, and whether the file holds them.
struct StoredTable {
    std::vector<TableRow> rows;
    bool saved = false;
};

// Stores `initials` with `score` in the table file, placed in the table as
// the file holds it now (read again under a lock on its folder, so that two
// copies of the game keep both their entries). A table that cannot be stored
// is said on standard error, with the file and why; its rows are returned
// all the same.
StoredTable StoreEntry(const std::list<Score>& table, const std::string& initials, int score,
                       const Hall& hall = INFAMY_HALL);
