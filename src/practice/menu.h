// The practice screen: the levels a player may practise (the first, those a
// run has reached, every one once the game is won), each with its best; Up and Down
// choose, Enter plays, Esc goes back to the title. Its model is tested
// headless; the screen draws it and reads the keys.
#pragma once

#include "input/input.h"
#include "state/progress.h"

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

// One level on the screen and the best kept for it.
struct PracticeLine {
    int level = 0; // zero-based
    bool has_best = false;
    int seconds = 0;
};

class PracticeMenu {
  public:
    std::vector<PracticeLine> lines;
    int cursor = 0;

    // The levels of a set of `count`, played on the level set `levels`
    // (bests of other levels do not count).
    PracticeMenu(const Progress& progress, int count, bool game_won, uint32_t levels);

    // Up (-1) or Down (+1), wrapping round.
    void Move(int step);
    // The level under the cursor, or -1 when there is none.
    int Chosen() const;
    // "Level 3    best 12 seconds left".
    static std::string Text(const PracticeLine& line);
};

// The screen: the heading, the lines (the one under the cursor in red) as
// many as fit around the cursor, and how to use it with the keys of
// `bindings` (ListHelp).
void DrawPracticeMenu(BITMAP* back, FONT* f, const PracticeMenu& menu,
                      const Bindings& bindings = Bindings());

// Shows the screen until Enter chooses a level (returned) or Esc or a close
// request leaves it (-1). The key that leaves is latched, so the screen
// after it does not take it for a press of its own.
int ChoosePracticeLevel(PracticeMenu& menu, FONT* f, Input& input);
