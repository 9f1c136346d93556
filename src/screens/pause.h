// Holding a level still: P, or the window losing the focus, pauses it, and P
// goes on; nothing moves or counts meanwhile, and no time is owed after.
#pragma once

#include "input/input.h"

#include <allegro.h>

#include <functional>
#include <string>

// The pause, as the level loop meets it before every pass. What it reads and
// how it holds are hooks, so the game fills them from its keyboard and window
// and tests from scripts.
class Pause {
  public:
    // Whether the pause key is held now.
    std::function<bool()> pause_key;
    // Whether the window lost the focus since last asked.
    std::function<bool()> focus_lost;
    // Whether the player leaves (Esc, a close request): the pause ends and the
    // loop's own test ends the run.
    std::function<bool()> leave;
    // Holds the game, paused, until Over (the window runs the paused screen
    // in the screen loop).
    std::function<void()> hold;

    // Whether the pause key was held at the last look, so that one press
    // pauses or goes on once, however long it is held.
    bool key_held = false;

    // Called before every pass. A press of the pause key or a lost focus
    // pauses: the game is held until the key is pressed again or the player
    // leaves. The animation clock is then set back by the time paused and the
    // logic ticks that came meanwhile are dropped, so the seconds left, the
    // bullets' and the blood's lives and the figures' frames go on from where
    // they were. True when it paused.
    bool HoldIfAsked();
    // Whether the pause is over: the pause key pressed again, or the player
    // leaving. Each call is a look at the keys.
    bool Over();

  private:
    bool Pressed();
};

// What the quit key does from a paused level: ends the game, or, in
// practice, goes back to the list of levels.
enum class PausedQuit { GAME, TO_LIST };

// The paused frame's help: the keys of `bindings` that go on and that quit
// ("P to continue, ESC to quit"; "ESC for the level list" in practice); only
// the first of each when all of them would not fit in `font`.
std::string PausedHelp(const Bindings& bindings, FONT* font, PausedQuit quit = PausedQuit::GAME);
// `frame` dimmed to half, for words drawn over it.
void DimFrame(BITMAP* frame);

// The paused frame: `frame` dimmed to half, with "Paused" and the help.
void DrawPaused(BITMAP* frame, FONT* font, const Bindings& bindings = Bindings(),
                PausedQuit quit = PausedQuit::GAME);
