// The program's modes, each put together once, in one function: where its
// ticks, controls and clock come from, where its frames go, and what watches
// its play. Live play and window playback share everything but the first.
#pragma once

#include "core/datafiles.h"
#include "core/vec2.h"
#include "demo/demo.h"
#include "demo/demo_file.h"
#include "editor/screen.h"
#include "input/input.h"
#include "settings/settings.h"

#include <allegro.h>

#include <functional>
#include <ostream>

// What start-up made for the modes that play in the window.
class Window {
  public:
    BITMAP* buffer = nullptr;
    FONT* font = nullptr;
    Input* input = nullptr;
    // What keeps G's choice of practice's ghost for later runs.
    std::function<void(bool shown)> ghost_toggled;
    // --ghost FILE: the demo whose wins practice races instead of the bests.
    const Demo* race = nullptr;
    // The level list the modes play: the data folder's, or a pack's.
    std::string level_list = LEVEL_LIST;
    // The settings in force, as the options screen and G leave them: each
    // run takes its assists, comfort, run timer and ghost from them as it
    // starts.
    const Settings* settings = nullptr;
};

// How a playback ends the program: as recorded, otherwise, cut short,
// stopped.
const int EXIT_AS_RECORDED = 0;
const int EXIT_PLAYED_OTHERWISE = 1;
const int EXIT_CUT_SHORT = 3;
// Stopped before its end: Escape, the close button or a signal (SIGTERM).
const int EXIT_STOPPED = 4;
// A run whose demo could not be written whole ends with this status.
const int EXIT_NOT_RECORDED = 1;

// The game: the levels from the keyboard, the pad and the timers, then the
// closing and the table for a won run. With `record`, the run is written to
// it as it goes. Returns the exit status: EXIT_NOT_RECORDED when the demo
// could not be written whole.
int PlayLive(const Window& window, DemoFile* record);

// The practice screen (L on the title), and the levels practised from it
// against the ghost of their best, until Esc goes back to the title. Nothing
// goes into the table or the marker; a better win is kept as the best.
void Practise(const Window& window);

// The editor's test-play: the one level of `level_list` played in the window
// as the game plays it, from its start or, with `from`, with the player's
// feet there, attempt after attempt until quit in the pause (Escape) goes
// back; nothing is stored. True when an attempt was won; `won_run`, when
// given, then gets the run from the start of the level as a demo, from its
// first attempt to its first win (none from elsewhere: it proves nothing).
bool TestPlay(const Window& window, const std::string& level_list, const Vec2f* from,
              Demo* won_run = nullptr);

// The editor's plays in the window: test-play and the answer shown.
EditorPlays EditorPlaysIn(const Window& window);

// The editor's answer shown: `run`, a demo of the one level of `level_list`,
// played back in the window at the game's pace, heard and shown as it was
// played, with `caption` over it, until it ends (the picture of its win) or
// Escape goes back. Nothing is stored.
void ShowWonRun(const Window& window, const std::string& level_list, const Demo& run,
                const std::string& caption);

// `demo` played back in the window at the game's own pace, heard and shown
// as it was played; the pictures leave by themselves and nothing is stored.
// Escape or a close request (one made before it starts too) stops it, with
// a line saying where, status EXIT_STOPPED.
int PlayBack(const Window& window, const Demo& demo);

// `demo` played back headless on `level_list`, as fast as it runs, one line
// for every attempt. The data folder is the working directory.
int PlayBackFast(const Demo& demo, const std::string& level_list = LEVEL_LIST);
