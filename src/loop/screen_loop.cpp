#include "loop/screen_loop.h"

#include "core/close.h"
#include "present/present.h"
#include "sound/sound.h"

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

void ServeWindow(const Actions& held) {
    ServiceDisplay(held.Held(Action::FULLSCREEN));
    PollSoundKeys(held.Held(Action::MUTE));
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
        Turn turn(input);
        turn.held = PollKeys(input);
        turn.focus_lost = window_focus_lost.exchange(false);
        if (!stack.back().takes_display_keys) {
            ServeWindow(turn.held);
        }
        Next next = stack.back().update ? stack.back().update(turn) : Done();
        if (turn.redraw) {
            Show(stack.back());
        }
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
