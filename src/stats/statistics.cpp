/*
 * Reads, adds up and writes the player's counts as a text file of one line per subject.
 * ReadStatistics feeds each line to a StatisticsReader, which checks it and fills a Statistics,
 * handed on only if no line failed. StoreStatistics loads the file under a lock, adds the new
 * counts with AddStatistics and replaces the file with StatisticsText's output. The reader refuses
 * counts that contradict each other, so what is added and written has to keep the same rules, or
 * the next load fails. Levels are zero-based in memory and numbered from 1 in the text.
 */
#include "stats/statistics.h"

#include "core/fileread.h"
#include "core/files.h"

#include <algorithm>
#include <sstream>
#include <vector>

// The text format, version 1; every line after the first may be left out,
// and none may come twice:
//
//   infamy-statistics 1
//   runs 12 won 1              runs started, and won to the end
//   played 183000              logic ticks of play
//   shots 900 hits 310
//   kills troll 120 child 100 old_man 90
//   best-run 21000             the fewest ticks a won run took, or -
//   streak 5                   the most levels won at the first attempt in a row
//   level 1 attempts 14 won 3 time_up 8 abyss 2 best 1100
//   practice-played 9000
//   practice 1 attempts 6 won 2 time_up 4 abyss 0 best 1020
//
// A level line's attempts not won, lost to the time or to the abyss were left
// unfinished; its best is the fewest ticks a win took, or - for none.
static const char* const MAGIC = "infamy-statistics";
static const int VERSION = 1;
// Some hundred levels' lines take a few kilobytes.
static const std::size_t MAX_FILE_BYTES = 1u << 20;
static const long MAX_LEVEL = 100000;

const char* const KILL_KIND_NAMES[KILL_KINDS] = {"troll", "child", "old_man"};

// Empty relies on this comparison, so a field added to Statistics must be added here too, or
// statistics holding only that field would pass for empty.
bool Statistics::operator==(const Statistics& o) const {
    return runs_started == o.runs_started && runs_won == o.runs_won &&
           ticks_played == o.ticks_played && shots == o.shots && hits == o.hits &&
           kills == o.kills && best_run_ticks == o.best_run_ticks &&
           longest_streak == o.longest_streak && levels == o.levels &&
           practice_ticks == o.practice_ticks && practice == o.practice;
}

bool Statistics::Empty() const {
    return *this == Statistics();
}

namespace {

// The counterpart of the reader's Best: 0 stands for no time yet and is written as a dash.
std::string BestText(long ticks) {
    return ticks > 0 ? std::to_string(ticks) : "-";
}

// The reader's state between lines.
class StatisticsReader {
  public:
    std::string name;
    Statistics statistics;
    std::string error;
    bool header = false;
    // The first line of each word met, for a word given twice.
    std::map<std::string, int> seen;

    // Returns false so that a check can report its problem and leave in one statement.
    bool Fail(int line, const std::string& what) {
        error = name + ":" + std::to_string(line) + ": " + what;
        return false;
    }

    // Takes one line through the same steps: the part from # on is cut off, blank lines are passed
    // over, the first line with words must be the header, and a later one goes to the method for
    // its first word. Blank and comment lines may therefore stand above the header.
    bool Line(int number, const std::string& text) {
        std::istringstream in(text.substr(0, text.find('#')));
        std::vector<std::string> words;
        for (std::string word; in >> word;) {
            words.push_back(word);
        }
        if (words.empty()) {
            return true;
        }
        if (!header) {
            if (words.size() != 2 || words[0] != MAGIC || words[1] != std::to_string(VERSION)) {
                return Fail(number, "not the game's statistics file (the first line must be \"" +
                                        std::string(MAGIC) + " " + std::to_string(VERSION) +
                                        "\")");
            }
            header = true;
            return true;
        }
        std::string key = words[0];
        // Level and practice lines may come once for each level, so the number joins the key:
        // "level 1", "level 2" and "practice 1" are three different keys. A line without its
        // number is left for Level to refuse.
        if (key == "level" || key == "practice") {
            key += " " + (words.size() > 1 ? words[1] : "");
        }
        // Asked with count, because seen[key] would itself add the key.
        if (seen.count(key) != 0) {
            return Fail(number, "a second '" + key + "' line (the first is line " +
                                    std::to_string(seen[key]) + ")");
        }
        seen[key] = number;
        const std::string& w = words[0];
        if (w == "runs") {
            return Runs(number, words);
        }
        if (w == "played" || w == "practice-played" || w == "streak") {
            // A reference to the chosen field, so that Count can fill any of the three.
            long& count = w == "played"           ? statistics.ticks_played
                          : w == "practice-played" ? statistics.practice_ticks
                                                   : statistics.longest_streak;
            return Count(number, words, count);
        }
        if (w == "shots") {
            return Shots(number, words);
        }
        if (w == "kills") {
            return Kills(number, words);
        }
        if (w == "best-run") {
            return BestRun(number, words);
        }
        if (w == "level" || w == "practice") {
            return Level(number, words, w == "level" ? statistics.levels : statistics.practice);
        }
        return Fail(number, "no line of the statistics starts with '" + w +
                                "' (they are runs, played, shots, kills, best-run, streak, "
                                "level, practice-played, practice)");
    }

  private:
    static bool Number(const std::string& word, long& out) {
        return ReadNumber(word, 0, MOST_COUNTED, out);
    }
    // `out` is set first so that a dash gives 0. A written 0 is refused, since 0 already means no
    // time: "-" gives 0, "1020" gives 1020 and "0" fails.
    static bool Best(const std::string& word, long& out) {
        out = 0;
        return word == "-" || ReadNumber(word, 1, MOST_COUNTED, out);
    }

    // The fields are filled before the two counts are compared. A refused line can leave them
    // changed, which does no harm because ReadStatistics drops everything after an error.
    bool Runs(int number, const std::vector<std::string>& words) {
        Statistics& s = statistics;
        if (words.size() != 4 || words[2] != "won" || !Number(words[1], s.runs_started) ||
            !Number(words[3], s.runs_won)) {
            return Fail(number, "expected \"runs N won N\"");
        }
        if (s.runs_won > s.runs_started) {
            return Fail(number, "more runs won (" + words[3] + ") than started (" + words[1] + ")");
        }
        return true;
    }

    bool Count(int number, const std::vector<std::string>& words, long& count) {
        if (words.size() != 2 || !Number(words[1], count)) {
            return Fail(number, "expected \"" + words[0] + " N\", a whole number from 0");
        }
        return true;
    }

    bool Shots(int number, const std::vector<std::string>& words) {
        Statistics& s = statistics;
        if (words.size() != 4 || words[2] != "hits" || !Number(words[1], s.shots) ||
            !Number(words[3], s.hits)) {
            return Fail(number, "expected \"shots N hits N\"");
        }
        if (s.hits > s.shots) {
            return Fail(number, "more hits (" + words[3] + ") than shots (" + words[1] + ")");
        }
        return true;
    }

    bool Kills(int number, const std::vector<std::string>& words) {
        // The word itself and a name and count for each kind: 1 + 2 * 3 = 7 words. The loop runs
        // only while `fine` holds, so a short line is never indexed past its end. For k = 1 it
        // looks at words[3] for the name and words[4] for the count.
        bool fine = words.size() == 1 + 2 * KILL_KINDS;
        for (int k = 0; fine && k < KILL_KINDS; ++k) {
            fine = words[1 + 2 * k] == KILL_KIND_NAMES[k] &&
                   Number(words[2 + 2 * k], statistics.kills[k]);
        }
        return fine || Fail(number, "expected \"kills troll N child N old_man N\"");
    }

    bool BestRun(int number, const std::vector<std::string>& words) {
        if (words.size() != 2 || !Best(words[1], statistics.best_run_ticks)) {
            return Fail(number, "expected \"best-run TICKS\" (from 1) or \"best-run -\"");
        }
        return true;
    }

    // The word count is tested first, as the tests after it index up to words[11]. The numbers go
    // into a local tally, and a row is added only once the whole line has passed. With 14
    // attempts, 3 won, 8 time_up and 2 abyss, 13 have ended and one was left unfinished, which is
    // allowed; 13 attempts would still do, 12 would not.
    bool Level(int number, const std::vector<std::string>& words, std::map<int, LevelTally>& rows) {
        long level = 0;
        LevelTally t;
        if (words.size() != 12 || words[2] != "attempts" || words[4] != "won" ||
            words[6] != "time_up" || words[8] != "abyss" || words[10] != "best" ||
            !ReadNumber(words[1], 1, MAX_LEVEL, level) || !Number(words[3], t.attempts) ||
            !Number(words[5], t.won) || !Number(words[7], t.time_up) ||
            !Number(words[9], t.abyss) || !Best(words[11], t.best_ticks)) {
            return Fail(number, "expected \"" + words[0] +
                                    " LEVEL attempts N won N time_up N abyss N best TICKS|-\"");
        }
        // Each count is at most MOST_COUNTED, so the sum cannot overflow.
        if (t.won + t.time_up + t.abyss > t.attempts) {
            return Fail(number, "more attempts ended (" +
                                    std::to_string(t.won + t.time_up + t.abyss) +
                                    ") than were begun (" + words[3] + ")");
        }
        // A skipped level or an assisted win counts as won with no time.
        if (t.won == 0 && t.best_ticks != 0) {
            return Fail(number, "a best time with no win");
        }
        // "level 1" is stored under key 0; WriteRows adds the 1 back.
        rows[static_cast<int>(level) - 1] = t;
        return true;
    }
};

// Compares before adding, so no sum above the bound is ever formed. For counts from 0 to
// MOST_COUNTED: 999999999990 and 20 compare 999999999990 with 999999999979, and the result is held
// at 999999999999.
long Added(long a, long b) {
    return a > MOST_COUNTED - b ? MOST_COUNTED : a + b;
}

// The smaller of two times, where 0 means none. If either is 0 the sum is simply the other one: 0
// and 1100 give 1100, 1100 and 1020 give 1020, and two zeros stay 0. A plain minimum would let
// "none" beat every real time.
long Better(long a, long b) {
    if (a == 0 || b == 0) {
        return a + b;
    }
    return a < b ? a : b;
}

LevelTally AddTally(const LevelTally& a, const LevelTally& b) {
    LevelTally t;
    t.attempts = Added(a.attempts, b.attempts);
    t.won = Added(a.won, b.won);
    t.time_up = Added(a.time_up, b.time_up);
    t.abyss = Added(a.abyss, b.abyss);
    // Held counts could leave more endings than attempts; the attempts rise to them.
    t.attempts = std::max(t.attempts, std::min(MOST_COUNTED, t.won + t.time_up + t.abyss));
    t.best_ticks = Better(a.best_ticks, b.best_ticks);
    return t;
}

// Indexing `rows` makes a zero tally for a level found only in `b`, and adding to zeros gives b's
// counts. Levels found only in `a` stay as they were copied.
std::map<int, LevelTally> AddRows(const std::map<int, LevelTally>& a,
                                  const std::map<int, LevelTally>& b) {
    std::map<int, LevelTally> rows = a;
    for (const auto& entry : b) {
        rows[entry.first] = AddTally(rows[entry.first], entry.second);
    }
    return rows;
}

// The map is ordered by level, so the rows come out in ascending order. The words and their places
// must match what the reader's Level expects.
void WriteRows(std::ostream& out, const char* word, const std::map<int, LevelTally>& rows) {
    for (const auto& entry : rows) {
        const LevelTally& t = entry.second;
        out << word << " " << entry.first + 1 << " attempts " << t.attempts << " won " << t.won
            << " time_up " << t.time_up << " abyss " << t.abyss << " best "
            << BestText(t.best_ticks) << "\n";
    }
}

} // namespace

// Input with no words at all gives empty statistics and no error, as the header is checked only
// when a line with words arrives.
StatisticsRead ReadStatistics(std::istream& in, const std::string& name) {
    StatisticsReader reader;
    reader.name = name;
    EachLine(in, [&](int number, const std::string& text) { return reader.Line(number, text); });
    StatisticsRead read;
    read.error = reader.error;
    if (read.error.empty()) {
        read.statistics = reader.statistics;
    }
    return read;
}

StatisticsRead LoadStatistics(const std::string& path) {
    return LoadStateFile(path, MAX_FILE_BYTES, ReadStatistics);
}

// Lines are written even when their counts are 0; only the level and practice rows depend on what
// was played.
std::string StatisticsText(const Statistics& s) {
    std::ostringstream out;
    out << MAGIC << " " << VERSION << "\n";
    out << "runs " << s.runs_started << " won " << s.runs_won << "\n";
    out << "played " << s.ticks_played << "\n";
    out << "shots " << s.shots << " hits " << s.hits << "\n";
    out << "kills";
    for (int k = 0; k < KILL_KINDS; ++k) {
        out << " " << KILL_KIND_NAMES[k] << " " << s.kills[k];
    }
    out << "\n";
    out << "best-run " << BestText(s.best_run_ticks) << "\n";
    out << "streak " << s.longest_streak << "\n";
    WriteRows(out, "level", s.levels);
    out << "practice-played " << s.practice_ticks << "\n";
    WriteRows(out, "practice", s.practice);
    return out.str();
}

Statistics AddStatistics(const Statistics& kept, const Statistics& mine) {
    Statistics s;
    s.runs_started = Added(kept.runs_started, mine.runs_started);
    // Held to the runs started, because the reader refuses a file with more runs won than started.
    // Hits are held to shots below for the same reason: 2 shots and 3 hits added to nothing give 2
    // and 2.
    s.runs_won = std::min(s.runs_started, Added(kept.runs_won, mine.runs_won));
    s.ticks_played = Added(kept.ticks_played, mine.ticks_played);
    s.shots = Added(kept.shots, mine.shots);
    s.hits = std::min(s.shots, Added(kept.hits, mine.hits));
    for (int k = 0; k < KILL_KINDS; ++k) {
        s.kills[k] = Added(kept.kills[k], mine.kills[k]);
    }
    s.best_run_ticks = Better(kept.best_run_ticks, mine.best_run_ticks);
    // Streaks are not joined: 5 kept and 3 new stay 5.
    s.longest_streak = std::max(kept.longest_streak, mine.longest_streak);
    s.levels = AddRows(kept.levels, mine.levels);
    s.practice_ticks = Added(kept.practice_ticks, mine.practice_ticks);
    s.practice = AddRows(kept.practice, mine.practice);
    return s;
}

// An empty path returns false with `error` left empty, so the two failures can be told apart.
// `mine` is not cleared on success, and storing the same counts again would add them twice.
bool StoreStatistics(const std::string& path, const Statistics& mine, std::string& error) {
    error.clear();
    if (path.empty()) {
        return false;
    }
    // Held until the method returns, over the reading, the adding and the replacing. Were it
    // released in between, counts another copy stored meanwhile would be overwritten.
    FolderLock lock(path);
    StatisticsRead kept = LoadStatistics(path);
    if (!kept.error.empty()) {
        error = kept.error;
        return false;
    }
    std::string why;
    if (!ReplaceFile(path, StatisticsText(AddStatistics(kept.statistics, mine)), why)) {
        error = path + ": cannot be written: " + why;
        return false;
    }
    return true;
}
