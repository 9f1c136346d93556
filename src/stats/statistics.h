// The player's statistics: runs started and won, time played, each level's
// attempts and how they ended, shots and hits, kills by kind, the best times
// and the longest streak of levels won at the first attempt; practice keeps
// rows of its own. Kept in the state file `statistics`, read with
// line-numbered complaints, added to under a lock and replaced all at once.
#pragma once

#include <array>
#include <istream>
#include <map>
#include <string>

// The kinds of target a kill is counted by, in the file's order.
enum KillKind { KILLED_TROLL, KILLED_CHILD, KILLED_OLD_MAN, KILL_KINDS };
extern const char* const KILL_KIND_NAMES[KILL_KINDS];

// One level's attempts: how many were begun and how they ended (the rest
// were left unfinished), and the fewest logic ticks a win took (0: none yet).
class LevelTally {
  public:
    long attempts = 0;
    long won = 0;
    long time_up = 0;
    long abyss = 0;
    long best_ticks = 0;

    bool operator==(const LevelTally& o) const {
        return attempts == o.attempts && won == o.won && time_up == o.time_up &&
               abyss == o.abyss && best_ticks == o.best_ticks;
    }
};

class Statistics {
  public:
    long runs_started = 0;
    long runs_won = 0;
    // Logic ticks (sixtieths of a second) of play: pauses and pictures are not counted.
    long ticks_played = 0;
    long shots = 0;
    long hits = 0;
    std::array<long, KILL_KINDS> kills{};
    // The fewest logic ticks a whole run took to win (0: none yet).
    long best_run_ticks = 0;
    // The most levels won one after another, each at its first attempt of a run.
    long longest_streak = 0;
    // By zero-based level.
    std::map<int, LevelTally> levels;
    // Practice's own rows: its time and its levels.
    long practice_ticks = 0;
    std::map<int, LevelTally> practice;

    bool operator==(const Statistics& o) const;
    // Nothing counted at all.
    bool Empty() const;
};

// The most any count reaches; a count is held there rather than wrapping.
constexpr long MOST_COUNTED = 999999999999L;

// What reading a statistics file gave: the statistics, or the first problem
// met, naming the file and line (then the statistics are empty).
class StatisticsRead {
  public:
    Statistics statistics;
    std::string error;
};

StatisticsRead ReadStatistics(std::istream& in, const std::string& name);
// The file at `path`; a missing file is no statistics and no error.
StatisticsRead LoadStatistics(const std::string& path);

// The file's text for `statistics`.
std::string StatisticsText(const Statistics& statistics);

// `kept` with `mine` added: the counts summed, the better best times, the
// longer streak.
Statistics AddStatistics(const Statistics& kept, const Statistics& mine);

// Adds `mine` to the file at `path`, read again under a lock on its folder
// (another copy of the game may have added its own since), and replaces the
// file all at once. A damaged file is left as it is, for the player to mend:
// false then, with `error` naming its line, as when the file cannot be
// written.
bool StoreStatistics(const std::string& path, const Statistics& mine, std::string& error);
