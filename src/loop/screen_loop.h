// The screen loop: every screen outside a level's play (the pictures, the
// title, the pause, the initials, the table, the options, practice's list, the
// notices) is a value this one loop runs. It alone polls the keys and the pad,
// serves F11, the mute key, the close button and the focus, and paces itself;
// a screen only updates, draws and says what comes next.
#pragma once

#include "core/clocks.h"
#include "input/input.h"

#include <allegro.h>

#include <functional>
#include <memory>

// What the loop tells a screen at each turn, and what the screen tells it back.
class Turn {
  public:
    // For what a screen reads beyond the sample: keys apart from others, the
    // pad's letter steps, a key latched as the screen leaves.
    Input& input;
    // The actions held at this turn's one sample of the keys and the pad.
    Actions held;
    // Whether the window lost the focus since the last turn.
    bool focus_lost = false;
    // Set by the screen when its picture changed: the loop has it drawn and
    // shows it.
    bool redraw = false;
    // How long the loop sleeps after this turn; a screen that counts with the
    // logic clock asks for less.
    int pace_ms = KEY_POLL_MS;

    explicit Turn(Input& input) : input(input) {}
};

class Screen;

// What comes after a turn: the same screen again, the one under it (this one
// is done), another on top of this one, or another in its place.
class Next {
  public:
    enum Kind { STAY, DONE, PUSH, SWAP };
    Kind kind = STAY;
    std::shared_ptr<Screen> screen;
};
Next Stay();
Next Done();
Next Push(const Screen& screen);
Next Swap(const Screen& screen);

// A screen: what it does as it comes on top, at each turn, when it draws and
// as it goes. Its own state lives in what its functions hold.
class Screen {
  public:
    // Each time it comes on top (first, and again when a screen it pushed is
    // done); it is then drawn.
    std::function<void()> enter;
    // One turn: what the keys do, and what comes next.
    std::function<Next(Turn&)> update;
    // Draws into the frame shown (after `enter`, and after a turn that asked
    // for it); the loop then shows the frame.
    std::function<void(BITMAP* frame)> draw;
    // Once, as it goes: done, put out of its place, or the game closing.
    std::function<void()> leave;
    // The screen takes F11 and the mute key as presses of its own (the
    // options screen flips their lines), so the loop leaves them to it.
    bool takes_display_keys = false;
};

// Runs `first`, and whatever it pushes, until it is done or the game is
// asked to close (the close button, a signal).
void RunScreens(const Screen& first, Input& input);

// A screen that shows what `draw` draws (nothing, without it) for `ms`;
// quit (Escape) ends it at once and asks the game to close.
Screen Still(std::function<void(BITMAP* frame)> draw, int ms);

// A level's own loop (Run's pass) looks at the window through the same two
// services as the screens: the keys and the pad, sampled once (once a logic
// step)...
Actions PollKeys(Input& input);
// ...and F11 and the mute key, held or not at that sample, once a frame. A
// press of the mute key shows the speaker mark over the frame for a second.
void ServeWindow(const Actions& held);

// The speaker mark, muted (crossed out) or not (its waves), in the frame's
// bottom right corner, on a light band: its box's top left at x, y.
const int SPEAKER_MARK_X = 740;
const int SPEAKER_MARK_Y = 556;
void DrawSpeakerMark(BITMAP* frame, bool muted);
