// Splits: the time a run takes over each level (from the level's first
// attempt to its win, lost attempts and all), against the best run's at the
// same level; the best run's splits kept in the state file `splits`, read
// with line-numbered complaints and replaced all at once.
#pragma once

#include "game/play.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

class Splits {
  public:
    // The level set the times were made on (its LevelSetChecksum).
    uint32_t levels = 0;
    // Logic ticks over each level, in order from the first.
    std::vector<long> ticks;

    long Total() const;
    // The time over the levels up to and including `level`.
    long Through(int level) const;
    bool operator==(const Splits& o) const { return levels == o.levels && ticks == o.ticks; }
};

// A time against the best's: "-1.25" ahead (less time), "+0.40" behind, in
// seconds and hundredths; "" when there is no best to be against.
std::string DifferenceText(long ticks, long best_ticks);

class SplitsRead {
  public:
    Splits splits;
    // The first problem met, naming the file and line (then no splits).
    std::string error;
};

SplitsRead ReadSplits(std::istream& in, const std::string& name);
// The file at `path`; a missing file is no splits and no error.
SplitsRead LoadSplits(const std::string& path);
std::string SplitsText(const Splits& splits);

// What a run's splits are as it is played, as a listener: the time over the
// level being played, and each level's once won. A won run faster than the
// best kept (on the same levels, with no level skipped and no assist) is
// stored as the new best.
class SplitsKeeper {
  public:
    std::string path;
    uint32_t levels = 0;
    // The best run's, when it was made on these levels; empty otherwise.
    Splits best;
    // This run's, level by level as each is won.
    Splits mine;
    // The time over the level being played so far.
    long level_ticks = 0;
    // Why the kept file was refused: it is then left as it is.
    std::string refused;

    SplitsKeeper(const std::string& path, uint32_t levels);
    SplitsKeeper(const SplitsKeeper&) = delete;
    SplitsKeeper& operator=(const SplitsKeeper&) = delete;

    // The line a level's end shows: its time and the difference to the
    // best's (negative ahead), for the level just settled.
    std::string LevelLine(int level) const;
    // Whether the best run has a time at `level`, and whether the level just
    // won was as fast as it or faster.
    bool HasBest(int level) const;
    bool Ahead(int level) const;
    // The run's time and the difference to the best run's.
    std::string TotalText() const;
    // The difference so far at the level being played, for the head-up
    // display: "" while the best has no time there.
    std::string LiveText(int level) const;
    bool LiveAhead(int level) const;

    PlayListener Listener();

  private:
    bool spoiled = false;
    void Store();
};
