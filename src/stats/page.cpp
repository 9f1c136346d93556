/*
 * Lays the statistics out as lines of text and shows them, on a screen or as plain text. PageOf
 * does all the wording once, giving a summary, a heading and a row for each level; PageText joins
 * these lines, and DrawStatisticsPage places them on a frame. ShowStatistics reads the file,
 * builds the page and runs it as a screen until the player leaves. The table's columns are made by
 * padding with spaces, so they line up only in a font whose letters are all equally wide.
 */
#include "stats/page.h"

#include "core/fittext.h"
#include "core/frame.h"
#include "loop/list_screen.h"
#include "loop/screen_loop.h"
#include "playback/playback.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// The table's columns: their headings, right-aligned in these many letters.
struct Column {
    const char* heading;
    int width;
};
// The order is that of the cells PageOf gives to Row: the first "Best" is of runs, the second of
// practice. A new column needs a cell at the same place there.
const Column COLUMNS[] = {{"Level", 5}, {"Attempts", 10}, {"Won", 5},       {"Time up", 9},
                          {"Abyss", 7}, {"Best", 9},      {"Practice", 10}, {"Best", 9}};

// Text longer than its column is kept whole and pushes the rest of the row right; "Won" in 5
// letters gets two spaces in front.
std::string Padded(const std::string& text, int width) {
    int pad = width - static_cast<int>(text.size());
    return std::string(pad > 0 ? pad : 0, ' ') + text;
}

// Takes at most as many cells as COLUMNS has entries, since each cell's width is looked up by its
// index.
std::string Row(const std::vector<std::string>& cells) {
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        row += Padded(cells[i], COLUMNS[i].width);
    }
    return row;
}

// A best of 0 ticks stands for no win yet, and would otherwise read as an unbeatable time.
std::string TimeOrNone(long ticks) {
    return ticks > 0 ? RunTimeText(ticks) : "-";
}

std::string Counted(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Where the page's lines go.
const int HEADING_Y = 20;
const int FIRST_LINE_Y = 60;
const int LINE_STEP = 22;
const int HELP_Y = 500;
const int LEFT = 40;

} // namespace

StatisticsPage PageOf(const Statistics& s) {
    StatisticsPage page;
    page.summary.push_back("Runs started " + std::to_string(s.runs_started) + ", won " +
                           std::to_string(s.runs_won));
    page.summary.push_back("Time played " + RunTimeText(s.ticks_played) + ", practice " +
                           RunTimeText(s.practice_ticks));
    std::string hits = "Shots fired " + std::to_string(s.shots) + ", hits " +
                       std::to_string(s.hits);
    // No percentage without a shot, which would divide by zero. The division rounds down: 2 hits
    // of 3 shots give 66%.
    if (s.shots > 0) {
        hits += " (" + std::to_string(s.hits * 100 / s.shots) + "%)";
    }
    page.summary.push_back(hits);
    page.summary.push_back("Kills: " + Counted(s.kills[KILLED_TROLL], "troll", "trolls") + ", " +
                           Counted(s.kills[KILLED_CHILD], "child", "children") + ", " +
                           Counted(s.kills[KILLED_OLD_MAN], "old man", "old men"));
    page.summary.push_back("Best time for the whole game " + TimeOrNone(s.best_run_ticks));
    page.summary.push_back("Longest streak of levels won first time " +
                           std::to_string(s.longest_streak));
    std::vector<std::string> headings;
    for (const Column& c : COLUMNS) {
        headings.push_back(c.heading);
    }
    page.heading = Row(headings);
    // A level may have been played in runs, in practice or in both; the set gives it one row, in
    // level order.
    std::set<int> levels;
    for (const auto& entry : s.levels) {
        levels.insert(entry.first);
    }
    for (const auto& entry : s.practice) {
        levels.insert(entry.first);
    }
    for (int level : levels) {
        auto run = s.levels.find(level);
        auto practice = s.practice.find(level);
        // A level missing on one side gets an empty tally, so its counts read 0 and its best "-".
        LevelTally r = run != s.levels.end() ? run->second : LevelTally();
        LevelTally p = practice != s.practice.end() ? practice->second : LevelTally();
        page.rows.push_back(Row({std::to_string(level + 1), std::to_string(r.attempts),
                                 std::to_string(r.won), std::to_string(r.time_up),
                                 std::to_string(r.abyss), TimeOrNone(r.best_ticks),
                                 std::to_string(p.attempts), TimeOrNone(p.best_ticks)}));
    }
    return page;
}

// Gives every row, with no limit such as the frame's height puts on the drawn table.
std::string PageText(const StatisticsPage& page) {
    std::string text;
    for (const std::string& line : page.summary) {
        text += line + "\n";
    }
    text += "\n" + page.heading + "\n";
    for (const std::string& row : page.rows) {
        text += row + "\n";
    }
    return text;
}

void DrawStatisticsPage(BITMAP* frame, FONT* f, const StatisticsPage& page,
                        const std::string& error, const Bindings& bindings) {
    int black = makecol(0, 0, 0);
    int red = makecol(255, 0, 0);
    clear_to_color(frame, makecol(255, 255, 255));
    textout_centre_ex(frame, f, "Statistics", FRAME_W / 2, HEADING_Y, black, -1);
    textout_centre_ex(frame, f, ListHelp(bindings, f, false).c_str(), FRAME_W / 2, HELP_Y, black,
                      -1);
    int y = FIRST_LINE_Y;
    // With an error only the complaint is drawn: the page's zeros would look like real statistics.
    if (!error.empty()) {
        textout_centre_ex(frame, f, "The statistics cannot be read:", FRAME_W / 2, y, red, -1);
        for (const std::string& line : FitLines(error, f, FRAME_W - 2 * LEFT, 8)) {
            y += LINE_STEP;
            textout_centre_ex(frame, f, line.c_str(), FRAME_W / 2, y, black, -1);
        }
        return;
    }
    for (const std::string& line : page.summary) {
        textout_ex(frame, f, line.c_str(), LEFT, y, black, -1);
        y += LINE_STEP;
    }
    y += LINE_STEP / 2;
    // The table, centred: it is nearly as wide as the frame.
    int left = std::max(0, (FRAME_W - text_length(f, page.heading.c_str())) / 2);
    textout_ex(frame, f, page.heading.c_str(), left, y, red, -1);
    y += LINE_STEP;
    // Rows that fit while leaving a line free above the help. PageOf's six summary lines bring y
    // to 225 here, so (500 - 22 - 225) / 22 gives 11.
    std::size_t fit = static_cast<std::size_t>((HELP_Y - LINE_STEP - y) / LINE_STEP);
    for (std::size_t i = 0; i < page.rows.size(); ++i) {
        // The last place goes to the notice only when rows would be left over: 11 rows are all
        // drawn, while of 12 the first 10 are, followed by "... 2 more levels".
        if (i + 1 == fit && page.rows.size() > fit) {
            std::string more = "... " + std::to_string(page.rows.size() - i) +
                               " more levels: infamy --stats lists them all";
            textout_ex(frame, f, more.c_str(), left, y, black, -1);
            break;
        }
        textout_ex(frame, f, page.rows[i].c_str(), left, y, black, -1);
        y += LINE_STEP;
    }
}

void ShowStatistics(const std::string& path, FONT* f, Input& input) {
    // Read once, before the screen opens, so the page does not change while it is shown.
    StatisticsRead read = LoadStatistics(path);
    StatisticsPage page = PageOf(read.statistics);
    Screen shown;
    // Holds `page` and `read` by reference, so both must live until RunScreens returns.
    shown.draw = [&](BITMAP* frame) { DrawStatisticsPage(frame, f, page, read.error, input.bindings); };
    shown.update = [](Turn& turn) {
        return turn.held.Held(Action::QUIT) || turn.held.Held(Action::ACCEPT) ? Done() : Stay();
    };
    RunScreens(shown, input);
    // The page closes on an action that is still held, so both closing actions are latched,
    // whichever of them it was.
    input.Latch(Action::ACCEPT);
    input.Latch(Action::QUIT);
}
