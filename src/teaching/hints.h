// The hints that teach the game's rules in play: where each is shown (a level
// and a stretch of its columns, read from the hints file beside the level
// list), the deed that ends it, done once, and what watches play for them
// (from each step's events) and draws the one shown near the player.
#pragma once

#include "core/frame.h"
#include "game/play.h"

#include <allegro.h>

#include <string>
#include <vector>

// What the player does once to be done with a hint.
enum class Deed {
    JUMP,     // a jump: crouch held, then let go on a floor
    LAND,     // a jump that ends on a floor
    LOW_KILL, // a child or an old man shot
    SHOT,     // a shot
    AUTOFIRE, // a second shot with fire held since the first
    PASS,     // the feet past the hint's place, on a floor
};

// The word of the hints file for each deed, in the order of Deed.
const char* const DEED_WORDS[] = {"jump", "land", "low_kill", "shot", "autofire", "pass"};

// The most characters a hint's text may have: it must fit one line of the frame.
constexpr std::size_t MOST_HINT_CHARS = 60;

// One hint: on `level` (counted from 0), while the feet stand in the columns
// `from` to `to` (counted from 0), until `deed` is done.
class HintPlace {
  public:
    int level = 0;
    int from = 0;
    int to = 0;
    Deed deed = Deed::PASS;
    std::string text;
};

class HintPlaces {
  public:
    std::vector<HintPlace> places;
    // Where the last Read went wrong: the line (0 for the whole file) and what.
    int error_line = 0;
    std::string error_what;

    // Reads `file` for a list of `levels` levels: each line that is not blank
    // or a '#' comment is "LEVEL FROM TO DEED TEXT", the level from 1, the
    // columns from 1. Returns "" when it reads, else "FILE:LINE: what" (the
    // places are then empty).
    std::string Read(const std::string& file, int levels);
};

// The hints of the level set `level_list` (its hints file), none without the
// file; one that does not read is said on standard error once.
HintPlaces HintsBeside(const std::string& level_list, int levels);

// The hints of a run: which are done (once done, never shown again while the
// game runs) and which one is shown.
class Hints {
  public:
    HintPlaces places;
    std::vector<bool> done;
    // The place shown, or -1.
    int shown = -1;
    // Shots in a row with fire held since the first of them.
    int shots_held = 0;

    explicit Hints(const HintPlaces& places);

    // Takes a logic step of `run`: the deed of the hint shown, the hint the
    // feet stand at.
    void Step(const Run& run);
    // An attempt ended: no hint is shown across the picture.
    void Hide();
    // What watches play for the hints.
    PlayListener Listener();
    // The hint shown, near the player's head, on a soft band.
    void Draw(BITMAP* buffer, FONT* font) const;

  private:
    bool DeedDone(const Run& run, Deed deed) const;
};

// Where a hint's text is drawn: centred on x, its top at y, above the
// player's head (the view keeps the feet at the same point of the frame) and
// below the head-up display.
const int HINT_X = FRAME_W / 2;
const int HINT_Y = 130;
