// The high-score table's reader and the table built from what it read: any
// text gives at most seven rows with at most one new one, whose file text reads
// back as the same rows.
#include "state/table.h"

#include <climits>
#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::list<Score> table = ReadScores(in);
    for (int score : {INT_MIN, -1, 0, 1, 450, INT_MAX}) {
        if (!Qualifies(table, score)) {
            continue;
        }
        std::vector<TableRow> rows = TableRows(table, "ABC", score);
        int fresh = 0;
        for (const TableRow& row : rows) {
            fresh += row.is_new;
        }
        if (rows.size() > 7 || fresh > 1) {
            std::abort();
        }
        std::istringstream back(TableText(rows));
        std::list<Score> reread = ReadScores(back);
        if (reread.size() != rows.size()) {
            std::abort();
        }
        auto r = rows.begin();
        for (const Score& s : reread) {
            if (s.name != r->name || s.score != r->score) {
                std::abort();
            }
            ++r;
        }
    }
    return 0;
}
