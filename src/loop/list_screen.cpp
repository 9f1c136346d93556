/*
 * Runs a list of lines as one screen of the screen loop and words the help for its keys.
 * ChooseInList hands RunScreens a screen whose update moves the caller's model, and gets the
 * result back through `chosen`, which stays -1 unless a line was accepted. ListHelp measures the
 * full help against the frame's width and falls back on each action's first key.
 */
#include "loop/list_screen.h"

#include "core/frame.h"
#include "loop/screen_loop.h"
#include "sound/sound.h"

// The help with every key or, with `first_only`, each action's first.
static std::string HelpWith(const Bindings& bindings, bool lines_to_choose, bool first_only) {
    auto said = [first_only](std::vector<int> keys) {
        if (first_only && keys.size() > 1) {
            keys.resize(1);
        }
        return KeysSaid(keys);
    };
    const std::string leave = said(bindings[Action::QUIT].keys) + " for the title)";
    if (!lines_to_choose) {
        return "(" + leave;
    }
    std::vector<int> up = bindings[Action::LETTER_UP].keys;
    std::vector<int> down = bindings[Action::LETTER_DOWN].keys;
    // With several keys on a side the slash gets spaces, so the two groups stay apart; with one
    // key each it reads UP/DOWN.
    bool several = !first_only && (up.size() > 1 || down.size() > 1);
    return "(" + said(up) + (several ? " / " : "/") + said(down) + " to choose, " +
           said(bindings.Apart(Action::ACCEPT, Action::QUIT, false)) + " to play, " + leave;
}

std::string ListHelp(const Bindings& bindings, FONT* f, bool lines_to_choose) {
    std::string help = HelpWith(bindings, lines_to_choose, false);
    if (text_length(f, help.c_str()) > FRAME_W) {
        help = HelpWith(bindings, lines_to_choose, true);
    }
    return help;
}

// Moving through the lines blips as the letters of the initials do.
static const int BROWSE_PITCH = 800;

int ChooseInList(const ListModel& model, const std::function<void(BITMAP*)>& draw,
                 Input& input) {
    // Both start as held, so a key still down from the screen before moves nothing until it has
    // been let go.
    bool was_up = true, was_down = true;
    int chosen = -1;
    Screen list;
    list.draw = draw;
    list.update = [&](Turn& turn) {
        const Actions& held = turn.held;
        if (held.Held(Action::QUIT)) {
            return Done();
        }
        // With no line under the cursor, accepting does nothing and the screen stays up.
        if (input.HeldApart(Action::ACCEPT, Action::QUIT) && model.chosen() >= 0) {
            chosen = model.chosen();
            PlayEffect(Effect::ACCEPT);
            return Done();
        }
        // A press moves once; holding it moves no further.
        bool up = held.Held(Action::LETTER_UP), down = held.Held(Action::LETTER_DOWN);
        if ((up && !was_up) || (down && !was_down)) {
            model.move(up ? -1 : 1);
            PlayEffect(Effect::LETTER, BROWSE_PITCH);
            turn.redraw = true;
        }
        was_up = up;
        was_down = down;
        return Stay();
    };
    RunScreens(list, input);
    input.Latch(Action::ACCEPT);
    input.Latch(Action::QUIT);
    return chosen;
}
