#include "screens/splash.h"

#include "core/bitmap.h"
#include "core/clocks.h"
#include "core/close.h"
#include "core/datafiles.h"
#include "core/frame.h"
#include "present/present.h"
#include "screens/controls.h"
#include "sound/sound.h"

#include <algorithm>
#include <vector>

// The prompt shows from the 31st animation tick of the wait on.
static const int PROMPT_DELAY = 30;
// The score line counts half a point a logic tick (30 points a second) while
// that ends within COUNT_MOST_TICKS; a bigger bonus counts faster, so that no
// count keeps the picture deaf to the keys for long.
static const long long COUNT_MOST_TICKS = 10 * 60;

static void CountScore(BITMAP* picture, FONT* f, int color, int oldscore, int diff) {
    BITMAP* back = create_bitmap(FRAME_W, FRAME_H);
    if (back == nullptr) {
        return;
    }
    logic_pending = 0;
    // Counted in whole halves: a float count stops growing at 2^24.
    const long long end = 2LL * diff;
    const long long per_tick = std::max(1LL, (end + COUNT_MOST_TICKS - 1) / COUNT_MOST_TICKS);
    long long halves = 0;
    bool first = true;
    int shown = 0;
    while (halves < end && !close_requested) {
        while (logic_pending != 0) {
            halves += per_tick;
            logic_pending--;
        }
        // Only a pass that changed the number changes the picture; the others
        // just wait. The line never shows more than the score it counts to.
        int score = AddToScore(oldscore, static_cast<int>(std::min(halves, end) / 2));
        if (first || score != shown) {
            clear_bitmap(back);
            draw_sprite(back, picture, 0, 0);
            textprintf_centre_ex(back, f, FRAME_W / 2, FRAME_H - 100, color, -1, "Score: %d",
                                 score);
            Present(back);
            if (!first) {
                PlayEffect(Effect::COUNT_UP);
            }
            first = false;
            shown = score;
        }
        PollSoundKeys();
        ServiceDisplay();
        rest(1);
    }
    destroy_bitmap(back);
}

// The first of `leaving` held, into `left`. The screen polls the pad as often
// as the keys.
static bool Left(Input& input, const std::vector<Action>& leaving, Action& left) {
    PollPad();
    Actions held = input.Sample();
    for (Action action : leaving) {
        if (held.Held(action)) {
            left = action;
            return true;
        }
    }
    return false;
}

// A picture between stretches of play is left by quit, which ends the run, or
// accept; quit is looked at first, since the game's own keys give Escape to both.
static const std::vector<Action> PICTURE_LEAVING = {Action::QUIT, Action::ACCEPT};

void WaitAWhile(int ms, Input& input) {
    for (int waited = 0; waited < ms && !close_requested; waited += KEY_POLL_MS) {
        PollPad();
        if (input.Sample().Held(Action::QUIT)) {
            RequestClose();
        }
        PollSoundKeys();
        ServiceDisplay();
        rest(KEY_POLL_MS);
    }
}

// Shows `picture` until one of `leaving` is held: the one that left it,
// latched (accept when it leaves by itself, or the game is asked to close).
static Action ShowPicture(BITMAP* picture, FONT* f, int color, int oldscore, int diff,
                          Input& input, int leave_after_ms, const std::string& caption,
                          const std::vector<Action>& leaving) {
    // Over whatever was shown before, as the picture may leave parts of it.
    draw_sprite(ShownFrame(), picture, 0, 0);
    if (!caption.empty()) {
        textout_centre_ex(ShownFrame(), f, caption.c_str(), FRAME_W / 2, FRAME_H - 100, color, -1);
    }
    Present(ShownFrame());
    if (oldscore > -1) {
        CountScore(picture, f, color, oldscore, diff);
    }
    Action left = Action::ACCEPT;
    if (leave_after_ms >= 0) {
        WaitAWhile(leave_after_ms, input);
        return left;
    }
    int wait_start = anim_time;
    while (keypressed()) {
        readkey();
    }
    bool prompted = false;
    while (!Left(input, leaving, left) && !close_requested) {
        // Drawn once: drawn again it would only land on itself.
        if (!prompted && anim_time - wait_start > PROMPT_DELAY) {
            textout_centre_ex(ShownFrame(), f, "Press Enter to Continue", FRAME_W / 2, FRAME_H - 50,
                              color, -1);
            Present(ShownFrame());
            prompted = true;
        }
        PollSoundKeys();
        ServiceDisplay();
        rest(KEY_POLL_MS);
    }
    input.Latch(left);
    return left;
}

bool Splash(std::string file, FONT* f, int color, int oldscore, int diff, Input& input,
            int leave_after_ms, const std::string& caption) {
    BITMAP* picture = Bitmap(file);
    Action left = ShowPicture(picture, f, color, oldscore, diff, input, leave_after_ms, caption,
                              PICTURE_LEAVING);
    destroy_bitmap(picture);
    return left == Action::QUIT;
}

Action Title(FONT* f, Input& input, int leave_after_ms) {
    BITMAP* picture = Bitmap(TITLE_PICTURE);
    // Only keys the settings moved are painted again: with the game's own,
    // the title is the picture as it was made.
    if (ControlsRebound(input.bindings)) {
        DrawControlKeys(picture, f, input.bindings);
    }
    Action left = ShowPicture(picture, f, 0, -1, 0, input, leave_after_ms, "",
                              {Action::QUIT, Action::ACCEPT, Action::PRACTICE, Action::OPTIONS});
    destroy_bitmap(picture);
    return left;
}

bool ShowEnding(const Settled& settled, FONT* f, Input& input, int leave_after_ms) {
    switch (settled.ending) {
    case NOT_YET:
        break;
    case TIME_UP:
        return Splash(TIME_UP_PICTURE, f, 0, -1, 0, input, leave_after_ms);
    case ABYSS:
        return Splash(ABYSS_PICTURE, f, makecol(255, 0, 0), -1, 0, input, leave_after_ms);
    case WIN:
        if (!settled.last) {
            return Splash(WIN_PICTURE, f, makecol(0, 0, 0), settled.old_score, settled.bonus,
                          input, leave_after_ms);
        }
        break;
    }
    return false;
}
