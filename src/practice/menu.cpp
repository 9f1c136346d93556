/*
 * Builds the list of levels open for practice, moves a cursor through it and draws the part around
 * that cursor. The constructor fills `lines` once from the progress, so a best made later needs a
 * new menu. Move and Chosen work on the model alone; ChoosePracticeLevel hands them, with the
 * drawing, to the shared list loop.
 */
#include "practice/menu.h"

#include "core/frame.h"
#include "loop/page.h"
#include "loop/list_screen.h"

#include <algorithm>

PracticeMenu::PracticeMenu(const Progress& progress, int count, bool game_won, uint32_t levels) {
    // The first level is there for everyone: every run reaches it.
    int shown = game_won ? count : std::min(std::max(progress.reached, 1), count);
    // With `reached` 0 one level is shown, with 7 reached of 5 all five are, and a set of no
    // levels leaves the list empty.
    for (int level = 0; level < shown; ++level) {
        PracticeLine line;
        line.level = level;
        const Best* best = progress.BestOn(level, levels);
        line.has_best = best != nullptr;
        line.seconds = best != nullptr ? best->seconds : 0;
        lines.push_back(line);
    }
}

void PracticeMenu::Move(int step) {
    int n = static_cast<int>(lines.size());
    if (n > 0) {
        cursor = ((cursor + step) % n + n) % n;
    }
}

int PracticeMenu::Chosen() const {
    return lines.empty() ? -1 : lines[cursor].level;
}

std::string PracticeMenu::Text(const PracticeLine& line) {
    std::string text = "Level " + std::to_string(line.level + 1) + "    ";
    if (!line.has_best) {
        return text + "no best yet";
    }
    return text + "best " + std::to_string(line.seconds) +
           (line.seconds == 1 ? " second left" : " seconds left");
}

// The heading and the help above and below the lines, and how many lines fit between.
static const int FIRST_LINE_Y = 100;
static const int LINE_STEP = 40;
// The ninth line is drawn at 100 + 8 * 40 = 420, clear of the help at 500; more lines or a larger
// step must keep that gap.
static const int LINES_SHOWN = 9;

void DrawPracticeMenu(BITMAP* back, FONT* f, const PracticeMenu& menu, const Bindings& bindings) {
    int black = makecol(0, 0, 0);
    int red = makecol(255, 0, 0);
    int x = FRAME_W / 2;
    DrawPage(back);
    textout_centre_ex(back, f, "Practice", x, 20, black, -1);
    if (menu.lines.empty()) {
        textout_centre_ex(back, f, "These levels are none at all", x, 250, black, -1);
        textout_centre_ex(back, f, ListHelp(bindings, f, false).c_str(), x, 500, black, -1);
        return;
    }
    int count = static_cast<int>(menu.lines.size());
    // The cursor stays in view, as near the middle as the ends allow.
    int first = std::max(0, std::min(menu.cursor - LINES_SHOWN / 2, count - LINES_SHOWN));
    for (int i = first; i < std::min(count, first + LINES_SHOWN); ++i) {
        textout_centre_ex(back, f, PracticeMenu::Text(menu.lines[i]).c_str(), x,
                          FIRST_LINE_Y + LINE_STEP * (i - first), i == menu.cursor ? red : black,
                          -1);
    }
    textout_centre_ex(back, f, ListHelp(bindings, f, true).c_str(), x, 500, black, -1);
}

int ChoosePracticeLevel(PracticeMenu& menu, FONT* f, Input& input) {
    return ChooseInList({[&menu](int step) { menu.Move(step); }, [&menu] { return menu.Chosen(); }},
                        [&menu, f, &input](BITMAP* frame) {
                            DrawPracticeMenu(frame, f, menu, input.bindings);
                        },
                        input);
}
