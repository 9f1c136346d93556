// Full-screen pictures between stretches of play: the title, a level's outcome
// and the end of the game, with an optional score counted up on top.
#pragma once

#include "input/input.h"

#include <allegro.h>

#include <string>
#include <vector>

class Settled;

// A line a picture adds to what the picture shows, centred, its top at `y`.
struct PictureLine {
    std::string text;
    int y = 0;
    // The line's own colour; -1 for the picture's.
    int color = -1;
    bool operator==(const PictureLine& o) const {
        return text == o.text && y == o.y && color == o.color;
    }
};
// Where the lines of a lost attempt and a win stand: in the band below the
// picture, clear of the score line (y = 500) and the prompt (y = 550).
const int LOST_TITLE_Y = 492;
const int LOST_TOLD_Y = 518;
const int WON_SECONDS_Y = 525;

// Shows `file` until accept (Enter or Esc) or quit (Esc) is held, or the game
// is asked to close; true when it was left by quit, which ends the run. With
// `oldscore` of 0 or more the score line counts from `oldscore` up by `diff`
// at 30 points a second (faster for more than 1,800, or 300 with the quick
// count, so as to end within a minute or ten seconds). The key that ends the screen is latched in `input`,
// so whatever follows does not see it until it is let go.
// With `leave_after_ms` of 0 or more the screen leaves by itself that long
// after it is drawn and counted, as a demo plays back; quit then ends the game
// (a close request). A `caption` is drawn where the score line goes, and
// `lines` where they say, in `color`.
bool Splash(std::string file, FONT* f, int color, int oldscore, int diff, Input& input,
            int leave_after_ms = -1, const std::string& caption = "",
            const std::vector<PictureLine>& lines = {});

// Whether a count of more than 300 points goes faster, to end within 10
// seconds (`quick_count = on`); off, a count goes at 30 points a second for
// up to a minute.
void ChooseQuickCount(bool quick);
// How many halves of a point a count of `diff` adds each logic tick.
long long CountedHalvesATick(int diff);

// The title picture, shown as Splash shows it, with the keys in force painted
// over its controls when the settings bind others than the game's own, until
// quit (the end of the game), accept (the run), practice, options, packs or
// statistics (their screens) is held: which of them left it, latched. A close
// request leaves it as accept does.
Action Title(FONT* f, Input& input, int leave_after_ms = -1);

// The prompt a picture shows once it has waited: "Press Enter to Continue"
// with the game's own keys, or the keys in force that go on from it, only
// the first when all of them would not fit in `f`.
std::string ContinuePrompt(const Bindings& bindings, FONT* f);

// Waits `ms` with the keys polled: quit (Escape) or a close request ends the
// wait and asks the game to close.
void WaitAWhile(int ms, Input& input);

// What the picture of an attempt's end tells besides: for a lost one the
// level's `title` (LevelTitle), the kills made of those needed and, for a
// fall, how far short it came; for a win the seconds carried into the score.
std::vector<PictureLine> EndingLines(const Settled& settled, const std::string& title);

// The picture of how an attempt ended: the time is up, the abyss, or a won
// level with its bonus counted onto the score (none after the last level),
// with its EndingLines and `more`. True when it was left by quit.
bool ShowEnding(const Settled& settled, FONT* f, Input& input, int leave_after_ms = -1,
                const std::string& title = "", const std::vector<PictureLine>& more = {});
// Where a mode's own line on a won level's picture goes: under the prompt.
const int WON_MORE_Y = 576;
