#include "state/table.h"

#include "core/datafiles.h"
#include "core/fileread.h"
#include "core/files.h"
#include "paths/paths.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <sstream>

// A table of up to this many entries takes any score, even a low one.
static const std::size_t ALWAYS_ROOM = 5;

std::list<Score> ReadScores(std::istream& in) {
    std::list<Score> table;
    std::string name;
    // Rows past the kept ones are never shown, kept or used to judge a score.
    while (table.size() < static_cast<std::size_t>(KEPT_ROWS) && in >> name) {
        int score = 0;
        bool readable = static_cast<bool>(in >> score);
        // A failed read may leave a clamped value behind; such an entry counts as 0.
        table.push_back({name, readable ? score : 0});
        if (!readable) {
            break;
        }
    }
    return table;
}

std::list<Score> LoadScores(const std::string& path) {
    // Seven rows fit in far less; the rest of a longer file is never read.
    std::string text;
    std::string why;
    ReadFileStart(path, MAX_STATE_FILE_BYTES, text, why);
    std::istringstream in(text);
    return ReadScores(in);
}

bool Qualifies(const std::list<Score>& table, int score) {
    return table.size() <= ALWAYS_ROOM || score > LowestKept(table);
}

int LowestKept(const std::list<Score>& table) {
    if (table.empty()) {
        return 0;
    }
    // Judged on the rows that are kept, so a hand-made longer table never asks
    // for initials that would then be dropped.
    auto last = table.size() > static_cast<std::size_t>(KEPT_ROWS)
                    ? std::next(table.begin(), KEPT_ROWS - 1)
                    : std::prev(table.end());
    return last->score;
}

std::vector<TableRow> TableRows(const std::list<Score>& table, const std::string& initials,
                                int score) {
    std::vector<TableRow> rows;
    bool placed = false;
    for (const Score& entry : table) {
        if (static_cast<int>(rows.size()) >= KEPT_ROWS) {
            break;
        }
        // Strictly greater: an equal earlier score stays above the new one.
        if (!placed && score > entry.score) {
            rows.push_back({initials, score, true});
            placed = true;
            if (static_cast<int>(rows.size()) >= KEPT_ROWS) {
                break;
            }
        }
        rows.push_back({entry.name, entry.score, false});
    }
    if (!placed && rows.size() <= ALWAYS_ROOM) {
        rows.push_back({initials, score, true});
    }
    return rows;
}

std::string TableText(const std::vector<TableRow>& rows) {
    std::string text;
    for (const TableRow& row : rows) {
        text += row.name + " " + std::to_string(row.score) + " \n";
    }
    return text;
}

const Hall INFAMY_HALL = {TABLE_FILE, "The Hall of Infamy", "the high scores"};
const Hall ASSISTED_HALL = {ASSISTED_TABLE_FILE, "The Hall of Infamy, assisted",
                            "the assisted table"};

StoredTable StoreEntry(const std::list<Score>& table, const std::string& initials, int score,
                       const Hall& hall) {
    std::string path = StateFile(hall.file);
    std::list<Score> now = table;
    // Another copy of the game may have stored its own entry while this one
    // asked for initials: the entry goes into the table as it is now.
    std::unique_ptr<FolderLock> lock;
    if (MakeStateFolder()) {
        lock = std::make_unique<FolderLock>(path);
        now = LoadScores(path);
    }
    StoredTable stored;
    stored.rows = TableRows(now, initials, score);
    stored.saved = StoreStateFile(hall.file, TableText(stored.rows), hall.what);
    return stored;
}
