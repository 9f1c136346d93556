// The statistics as the player reads them: the lines of the page (S on the
// title) and of `infamy --stats`, one text for both, and the page itself.
#pragma once

#include "input/input.h"
#include "stats/statistics.h"

#include <allegro.h>

#include <string>
#include <vector>

// What the page says: the lines above the table, the table's heading and a
// row for every level counted in a run or in practice.
class StatisticsPage {
  public:
    std::vector<std::string> summary;
    std::string heading;
    std::vector<std::string> rows;
};

StatisticsPage PageOf(const Statistics& statistics);

// The page's text as --stats prints it: the summary, a blank line, the table.
std::string PageText(const StatisticsPage& page);

// Draws the page (or, with `error`, why the file cannot be read) in `frame`.
void DrawStatisticsPage(BITMAP* frame, FONT* f, const StatisticsPage& page,
                        const std::string& error, const Bindings& bindings);

// The page of the statistics file at `path`, until Esc, Enter or a close
// request leaves it; the key that left is latched.
void ShowStatistics(const std::string& path, FONT* f, Input& input);
