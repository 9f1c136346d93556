// Presenting the game's 800 x 600 frame: the window or fullscreen on the
// desktop, the frame scaled to the largest 4:3 fit, and F11 between the two.
#pragma once

#include "present/convert.h"

#include <allegro.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// A rectangle of the screen, in its pixels.
struct Placement {
    int x;
    int y;
    int w;
    int h;
};

// Where the frame lands on a screen of `screen_w` x `screen_h`: the largest
// size of the frame's 4:3 shape that fits, centred.
Placement FitFrame(int screen_w, int screen_h);

// The window for `scale`: 800 x 600 times it, or the largest 4:3 size that
// fits a room of `room_w` x `room_h` (0 when unknown) when that is smaller;
// never smaller than 800 x 600.
Placement WindowFor(int scale, int room_w, int room_h);

// What a window manager puts around a window (its title bar and borders),
// in pixels on each side.
struct WindowFrame {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};
// The room a window's inside has in the work area `work` (the part of the
// desktop that the window manager's panels leave) with `frame` around it.
Placement RoomInside(const Placement& work, const WindowFrame& frame);

// How a placement samples the frame, nearest neighbour: the frame column of
// each column of the placement and the frame row of each of its rows.
struct ScaleMap {
    Placement place;
    std::vector<int> columns;
    std::vector<int> rows;
    // How many columns of the placement show each frame column, and the most.
    std::vector<std::uint8_t> repeats;
    int most_repeats = 0;
    // One scaled row (with room to spare at its end), made once for each frame
    // row and copied to every screen row that shows it: of 16-bit pixels, or
    // of 32-bit ones for a 32-bit screen.
    std::vector<std::uint16_t> line;
    std::vector<std::uint32_t> wide_line;
    // For a 32-bit screen: the frame row converted before it is scaled, and
    // how it is scaled eight pixels at a time where the processor can.
    std::vector<std::uint32_t> wide_row;
    ScaleBlocks blocks;
};
ScaleMap MakeScaleMap(const Placement& place);

// The 32-bit pixel that the library's own conversion makes of each 16-bit
// one, as it copies a 16-bit screen to a window of 24 or 32 bits: `all` of
// them, and, where each is the sum of a part for its high byte and one for
// its low byte (as the library makes them), the two parts, which a pass
// over a frame finds in the processor's nearest cache.
struct DeepColours {
    std::vector<std::uint32_t> all;
    // Set when the vector converters give `all` for every pixel, in this
    // order of the fields; the pass then computes the colours.
    bool computed = false;
    FieldOrder order;
    bool split = false;
    std::uint32_t high[256];
    std::uint32_t low[256];
};
DeepColours MakeDeepColours();

// Draws the 800 x 600 `frame` into `dest` at the map's placement, scaled;
// the rest of `dest` stays as it was. The frame is a 15- or 16-bit bitmap;
// `dest` is one of the same depth, or a 32-bit one for a 16-bit frame, whose
// pixels are converted on the way by `deep` in the same pass.
void ScaleFrame(BITMAP* frame, BITMAP* dest, ScaleMap& map, const DeepColours* deep = nullptr);

// What the display is asked to be.
struct DisplayChoice {
    bool fullscreen = false;
    int scale = 1;
};

// Opens the display for `choice` in 16-bit colour, or 15-bit where that is
// refused; fullscreen is a mode at the desktop's own size, never a change of
// video mode. What cannot be had falls back to the 800 x 600 window; when
// not even that opens, the game ends with "Couldn't set graphics mode!".
void OpenDisplay(const DisplayChoice& choice);

// Shows `frame` (800 x 600) on the display, scaled, and keeps it as the
// frame shown (ShownFrame).
void Present(BITMAP* frame);
// The same for a frame drawn afresh every time, whose pixels it takes
// instead of copying them: `frame` is left holding what was shown before.
void PresentTaking(BITMAP* frame);
// The 800 x 600 frame on the display now. The picture screens draw over it
// and present it again; it is drawn again after the display changes.
BITMAP* ShownFrame();

// Draws `draw` over every frame shown from now on, on a copy, so the frame
// shown (ShownFrame) stays as it was drawn; empty draws nothing. Shows the
// frame again at once.
void ShowOverlay(std::function<void(BITMAP*)> draw);

// Looks at the display's key (F11, unless the settings bind another), held
// or not: a new press switches between the window and fullscreen, shows the
// frame again and tells the `on_switch` handler. The screen loop calls it as
// it polls the keys.
void ServiceDisplay(bool switch_held);
// Told of every switch made with F11, with the display's new choice.
void OnDisplaySwitch(std::function<void(const DisplayChoice&)> handler);
// The display as it is now.
DisplayChoice CurrentDisplay();
// Whether a level's frames wait for the library's vertical retrace before
// they are shown (`vsync = on`). Off, a frame is shown as soon as it is
// drawn: under X11 the library has no retrace of the display to wait for,
// only a count its timer moves 70 times a second, so the wait shows each
// frame up to a logic tick later while the frame rate stays the logic
// clock's.
void ChooseRetraceWait(bool wait);
// Waits for the library's vertical retrace when that is chosen.
void AwaitChosenRetrace();

// Changes the display to `choice` at once and shows the frame again; false
// when it cannot be had, and the display stays as it was. Not a switch: the
// `on_switch` handler is not told.
bool ChangeDisplay(const DisplayChoice& choice);

// Set when the game's window loses the keyboard focus to another window (by
// the library's thread); the level loop takes it as a pause. A switch the
// game makes itself does not set it.
extern std::atomic<bool> window_focus_lost;
