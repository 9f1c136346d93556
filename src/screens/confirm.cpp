/*
 * Asks over the dimmed last frame whether the run ends, and words the question. AskToEndRun runs a
 * Question as a screen of its own, whose Update waits for the quit key to be let go, then takes
 * the next key as the answer and leaves it in `ended`. The clocks are put back and the keys
 * latched before the caller gets the result.
 */
#include "screens/confirm.h"

#include "core/clocks.h"
#include "core/close.h"
#include "core/frame.h"
#include "loop/screen_loop.h"
#include "screens/pause.h"

#include <algorithm>
#include <memory>

std::string EndRunQuestion() {
    return "End the run?";
}

std::string EndRunHelp(const Bindings& bindings) {
    // Esc is accept's key as well as quit's: each key is named once.
    std::vector<int> keys = bindings[Action::QUIT].keys;
    for (int key : bindings[Action::ACCEPT].keys) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
    }
    return KeysSaid(keys) + " ends it, any other key plays on";
}

static bool BoundTo(const Bindings& bindings, Action action, int scancode) {
    const std::vector<int>& keys = bindings[action].keys;
    return std::find(keys.begin(), keys.end(), scancode) != keys.end();
}

int EndRunAnswer(int scancode, const Bindings& bindings) {
    return BoundTo(bindings, Action::QUIT, scancode) || BoundTo(bindings, Action::ACCEPT, scancode)
               ? 1
               : 0;
}

namespace {

class Question {
  public:
    // The Esc that asked, still held as the question comes.
    bool released = false;
    bool ended = false;

    Next Update(Turn& turn) {
        if (!released) {
            if (turn.held.Held(Action::QUIT)) {
                // A held key goes on filling the buffer with repeats; left there, they would reach
                // keypressed() below and answer the question.
                clear_keybuf();
                return Stay();
            }
            released = true;
            clear_keybuf();
        }
        // Reached on the same tick that sees quit let go, so an accept key already down ends the
        // run at once.
        if (turn.held.Held(Action::QUIT) || turn.held.Held(Action::ACCEPT)) {
            ended = true;
            return Done();
        }
        // Any key at all, bound or not, as the keyboard's buffer has it.
        if (keypressed()) {
            // readkey() gives the scancode above the low byte, which holds the character, so the
            // shift leaves what the bindings list.
            ended = EndRunAnswer(readkey() >> 8, turn.input.bindings) == 1;
            return Done();
        }
        return Stay();
    }
};

} // namespace

bool AskToEndRun(FONT* font, Input& input) {
    int asked_at = anim_time;
    // Shared with the lambda, which is copied into the screen: `ended` must be read from the same
    // object once RunScreens returns.
    auto question = std::make_shared<Question>();
    Screen asking;
    asking.update = [question](Turn& turn) { return question->Update(turn); };
    asking.draw = [font, &input](BITMAP* frame) {
        DimFrame(frame);
        int white = makecol(255, 255, 255);
        textout_centre_ex(frame, font, EndRunQuestion().c_str(), FRAME_W / 2, FRAME_H / 2 - 40,
                          white, -1);
        textout_centre_ex(frame, font, EndRunHelp(input.bindings).c_str(), FRAME_W / 2,
                          FRAME_H / 2 + 10, white, -1);
    };
    RunScreens(asking, input);
    // Taken away, not set: a tick that comes in between still counts.
    anim_time -= anim_time - asked_at;
    logic_pending = 0;
    if (question->ended || close_requested) {
        input.Latch(Action::QUIT);
        input.Latch(Action::ACCEPT);
        return true;
    }
    input.Latch(Action::QUIT);
    return false;
}
