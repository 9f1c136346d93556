#include "loop/list_screen.h"

#include "loop/screen_loop.h"
#include "sound/sound.h"

// Moving through the lines blips as the letters of the initials do.
static const int BROWSE_PITCH = 800;

int ChooseInList(const ListModel& model, const std::function<void(BITMAP*)>& draw,
                 Input& input) {
    bool was_up = true, was_down = true;
    int chosen = -1;
    Screen list;
    list.draw = draw;
    list.update = [&](Turn& turn) {
        const Actions& held = turn.held;
        if (held.Held(Action::QUIT)) {
            return Done();
        }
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
