// The levels' names, read from the names file beside the level list: what the
// pictures between attempts call a level besides its number.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The longest name a level may have: it must fit a line of the pictures.
constexpr std::size_t MOST_NAME_CHARS = 40;

class LevelNames {
  public:
    // One for each level, counted from 0; "" for a level without a name.
    std::vector<std::string> names;
    // Where the last Read went wrong: the line (0 for the whole file) and what.
    int error_line = 0;
    std::string error_what;

    // The name of `level` (counted from 0), or "".
    const std::string& Of(int level) const;

    // Reads `file` for a list of `levels` levels: each line that is not blank
    // or a '#' comment is a level's number (from 1) and its name. Returns ""
    // when it reads, else "FILE:LINE: what" (the names are then empty).
    std::string Read(const std::string& file, int levels);
};

// The names file beside the level list `level_list` of `levels` levels, when
// there is one: one that does not read is said once on standard error, and
// the levels go by their numbers.
LevelNames NamesBeside(const std::string& level_list, int levels);

// How a picture calls `level` (counted from 0): "Level 3: Stepping stones",
// or "Level 3" without a name.
std::string LevelTitle(const LevelNames& names, int level);
