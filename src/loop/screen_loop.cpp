/*
 * Keeps a stack of screens and runs the top one until none is left or the game is asked to close.
 * Each turn samples the keys, serves the window, calls the screen's update, redraws if asked and
 * then acts on the Next it got back. The sampling and the window service are functions of their
 * own, so that a level's loop can share them. The speaker mark's state is kept outside them
 * because it lasts over many turns.
 */
#include "loop/screen_loop.h"

#include "core/close.h"
#include "present/present.h"
#include "sound/sound.h"

#include <chrono>
#include <initializer_list>
#include <vector>

Next Stay() {
    return Next();
}

Next Done() {
    Next next;
    next.kind = Next::DONE;
    return next;
}

Next Push(const Screen& screen) {
    Next next;
    next.kind = Next::PUSH;
    // The screen is copied to the heap: Next is declared before Screen is a complete type, and a
    // shared_ptr can hold one all the same.
    next.screen = std::make_shared<Screen>(screen);
    return next;
}

Next Swap(const Screen& screen) {
    Next next = Push(screen);
    next.kind = Next::SWAP;
    return next;
}

Actions PollKeys(Input& input) {
    PollPad();
    return input.Sample();
}

// How long the speaker mark stays after the mute key.
static const auto MARK_SHOWN = std::chrono::milliseconds(1000);
static bool mark_up = false;
static std::chrono::steady_clock::time_point mark_until;

void DrawSpeakerMark(BITMAP* frame, bool muted) {
    const int x = SPEAKER_MARK_X, y = SPEAKER_MARK_Y;
    const int ink = makecol(40, 30, 20);
    const int light = makecol(255, 246, 222);
    // At 740, 556 the band covers 736 to 784 across and 552 to 584 down.
    rectfill(frame, x - 4, y - 4, x + 44, y + 28, light);
    rect(frame, x - 4, y - 4, x + 44, y + 28, ink);
    // The speaker: its box and its cone.
    rectfill(frame, x, y + 8, x + 7, y + 16, ink);
    triangle(frame, x + 7, y + 12, x + 18, y, x + 18, y + 24, ink);
    if (muted) {
        const int red = makecol(200, 0, 0);
        for (int d = 0; d < 3; ++d) {
            line(frame, x + 24 + d, y + 4, x + 38 + d, y + 20, red);
            line(frame, x + 38 + d, y + 4, x + 24 + d, y + 20, red);
        }
    } else {
        // The waves from 40 below the right to 40 above it, of the library's
        // 256 a turn; the start is given as 216, since its conversion shifts
        // a negative value, which is undefined.
        for (int radius : {8, 14, 20}) {
            arc(frame, x + 18, y + 12, itofix(256 - 40), itofix(40), radius, ink);
        }
    }
}

void ServeWindow(const Actions& held) {
    ServiceDisplay(held.Held(Action::FULLSCREEN));
    // The state is compared around the poll, not the key looked at, so the mark goes up only when
    // the sound has really flipped.
    const bool was_muted = SoundMuted();
    PollSoundKeys(held.Held(Action::MUTE));
    const auto now = std::chrono::steady_clock::now();
    if (SoundMuted() != was_muted) {
        const bool muted = SoundMuted();
        mark_up = true;
        // Another flip while the mark is up starts its second afresh and replaces the drawing.
        mark_until = now + MARK_SHOWN;
        ShowOverlay([muted](BITMAP* frame) { DrawSpeakerMark(frame, muted); });
    } else if (mark_up && now >= mark_until) {
        mark_up = false;
        ShowOverlay(nullptr);
    }
}

namespace {

void Show(Screen& screen) {
    if (screen.draw) {
        screen.draw(ShownFrame());
        Present(ShownFrame());
    }
}

void Enter(Screen& screen) {
    if (screen.enter) {
        screen.enter();
    }
    Show(screen);
}

void Leave(Screen& screen) {
    if (screen.leave) {
        screen.leave();
    }
}

} // namespace

void RunScreens(const Screen& first, Input& input) {
    std::vector<Screen> stack = {first};
    bool entering = true;
    while (!stack.empty() && !close_requested) {
        if (entering) {
            Enter(stack.back());
            entering = false;
        }
        // A new Turn each time puts the redraw wish and the pace back to their defaults.
        Turn turn(input);
        turn.held = PollKeys(input);
        // The exchange reads and clears the flag in one step, so a loss of focus is told once and
        // one that comes in between is not dropped.
        turn.focus_lost = window_focus_lost.exchange(false);
        if (!stack.back().takes_display_keys) {
            ServeWindow(turn.held);
        }
        // A screen without an update is entered, drawn and then done at its first turn.
        Next next = stack.back().update ? stack.back().update(turn) : Done();
        // This comes before the switch, while the screen that asked is still on top.
        if (turn.redraw) {
            Show(stack.back());
        }
        // Only STAY sleeps; the other answers go straight on to whatever is on top next.
        switch (next.kind) {
        case Next::STAY:
            rest(turn.pace_ms);
            break;
        case Next::DONE:
            Leave(stack.back());
            stack.pop_back();
            entering = true;
            break;
        case Next::PUSH:
            stack.push_back(*next.screen);
            entering = true;
            break;
        case Next::SWAP:
            Leave(stack.back());
            stack.back() = *next.screen;
            entering = true;
            break;
        }
    }
    // Closed with screens still up: each goes, the top first.
    while (!stack.empty()) {
        Leave(stack.back());
        stack.pop_back();
    }
}

Screen Still(std::function<void(BITMAP* frame)> draw, int ms) {
    // Copying a std::function copies what it holds, so the count lives behind a shared pointer
    // that all copies of the screen use. It adds up polls, not clock time; with `ms` 0 the picture
    // is still drawn once before the first turn ends it.
    auto waited = std::make_shared<int>(0);
    Screen still;
    still.draw = std::move(draw);
    still.update = [waited, ms](Turn& turn) {
        if (*waited >= ms) {
            return Done();
        }
        if (turn.held.Held(Action::QUIT)) {
            RequestClose();
        }
        *waited += KEY_POLL_MS;
        return Stay();
    };
    return still;
}
