#include "screens/splash.h"

#include "core/bitmap.h"
#include "core/clocks.h"
#include "core/close.h"
#include "core/datafiles.h"
#include "core/frame.h"
#include "game/play.h"
#include "loop/screen_loop.h"
#include "screens/controls.h"
#include "sound/sound.h"

#include <algorithm>
#include <memory>
#include <vector>

// The prompt shows from the 31st animation tick of the wait on.
static const int PROMPT_DELAY = 30;
// The score line counts half a point a logic tick (30 points a second), and
// the picture is deaf to the keys while it counts. A count that would take
// longer than its most ticks counts faster, to end within them: a minute (a
// bonus of 1,800 points, a level won with half an hour left; a level of a
// time limit of years would keep the picture deaf for as long), or ten
// seconds (300 points) with the quick count chosen.
static const long long COUNT_MOST_TICKS = 60 * 60;
static const long long QUICK_COUNT_MOST_TICKS = 10 * 60;
static bool quick_count = false;

void ChooseQuickCount(bool quick) {
    quick_count = quick;
}

long long CountedHalvesATick(int diff) {
    const long long halves = 2LL * std::max(0, diff);
    const long long most = quick_count ? QUICK_COUNT_MOST_TICKS : COUNT_MOST_TICKS;
    return std::max(1LL, (halves + most - 1) / most);
}
// The count looks at the clock far more often than the keys are looked at,
// so that each number it reaches shows as the tick comes.
static const int COUNT_PACE_MS = 1;

// A picture between stretches of play is left by quit, which ends the run, or
// accept; quit is looked at first, since the game's own keys give Escape to both.
static const std::vector<Action> PICTURE_LEAVING = {Action::QUIT, Action::ACCEPT};

namespace {

// A picture on the screen: drawn over whatever was shown before (as it may
// leave parts of it), its score counted up, then waited on for one of
// `leaving`, or for a while.
class Picture {
  public:
    BITMAP* picture = nullptr;
    FONT* f = nullptr;
    int color = 0;
    int oldscore = -1;
    int diff = 0;
    int leave_after_ms = -1;
    std::string caption;
    // Lines of what the picture tells, drawn with it in `color`.
    std::vector<PictureLine> lines;
    std::vector<Action> leaving;
    // What the prompt says, once the picture has waited.
    std::string prompt;

    enum Phase { COUNTING, WAITING };
    Phase phase = WAITING;
    // What the next draw adds to the frame shown.
    enum Due { PICTURE, SCORE, PROMPT };
    Due due = PICTURE;
    // The count, in whole halves: a float count stops growing at 2^24.
    long long end = 0;
    long long per_tick = 1;
    long long halves = 0;
    bool counted_first = false;
    int shown = 0;
    int wait_start = 0;
    bool prompted = false;
    // Accept when it leaves by itself, or the game is asked to close.
    Action left = Action::ACCEPT;

    void Enter() {
        end = oldscore > -1 ? 2LL * diff : 0;
        if (end > 0) {
            phase = COUNTING;
            logic_pending = 0;
            per_tick = CountedHalvesATick(diff);
        } else {
            StartWaiting();
        }
    }

    void StartWaiting() {
        phase = WAITING;
        wait_start = anim_time;
        if (leave_after_ms < 0) {
            while (keypressed()) {
                readkey();
            }
        }
    }

    // Only a turn that changed the number changes the picture. The line never
    // shows more than the score it counts to.
    void Count(Turn& turn) {
        while (logic_pending != 0) {
            halves += per_tick;
            logic_pending--;
        }
        int score = AddToScore(oldscore, static_cast<int>(std::min(halves, end) / 2));
        if (!counted_first || score != shown) {
            due = SCORE;
            turn.redraw = true;
            if (counted_first) {
                PlayEffect(Effect::COUNT_UP);
            }
            counted_first = true;
            shown = score;
        }
        if (halves >= end) {
            StartWaiting();
        }
        turn.pace_ms = COUNT_PACE_MS;
    }

    Next Update(Turn& turn) {
        if (phase == COUNTING) {
            Count(turn);
            return Stay();
        }
        for (Action action : leaving) {
            if (turn.held.Held(action)) {
                left = action;
                return Done();
            }
        }
        // Drawn once: drawn again it would only land on itself.
        if (!prompted && anim_time - wait_start > PROMPT_DELAY) {
            due = PROMPT;
            turn.redraw = true;
            prompted = true;
        }
        return Stay();
    }

    void DrawLines(BITMAP* frame) const {
        for (const PictureLine& line : lines) {
            textout_centre_ex(frame, f, line.text.c_str(), FRAME_W / 2, line.y,
                              line.color >= 0 ? line.color : color, -1);
        }
    }

    void Draw(BITMAP* frame) {
        switch (due) {
        case PICTURE:
            draw_sprite(frame, picture, 0, 0);
            DrawLines(frame);
            if (!caption.empty()) {
                textout_centre_ex(frame, f, caption.c_str(), FRAME_W / 2, FRAME_H - 100, color, -1);
            }
            break;
        case SCORE:
            clear_bitmap(frame);
            draw_sprite(frame, picture, 0, 0);
            DrawLines(frame);
            textprintf_centre_ex(frame, f, FRAME_W / 2, FRAME_H - 100, color, -1, "Score: %d",
                                 shown);
            break;
        case PROMPT:
            textout_centre_ex(frame, f, prompt.c_str(), FRAME_W / 2, FRAME_H - 50, color, -1);
            break;
        }
    }
};

// Shows the picture until one of its `leaving` is held: the one that left it,
// latched (accept when it leaves by itself, or the game is asked to close).
// With `leave_after_ms` of 0 or more it leaves by itself, after its count,
// that long after.
Action ShowPicture(const std::shared_ptr<Picture>& shown, Input& input) {
    shown->prompt = ContinuePrompt(input.bindings, shown->f);
    Screen screen;
    screen.enter = [shown] { shown->Enter(); };
    screen.update = [shown](Turn& turn) {
        if (shown->phase == Picture::WAITING && shown->leave_after_ms >= 0) {
            return Swap(Still(nullptr, shown->leave_after_ms));
        }
        return shown->Update(turn);
    };
    screen.draw = [shown](BITMAP* frame) { shown->Draw(frame); };
    RunScreens(screen, input);
    if (shown->leave_after_ms < 0) {
        input.Latch(shown->left);
    }
    return shown->left;
}

std::shared_ptr<Picture> PictureOf(BITMAP* picture, FONT* f, int color,
                                   const std::vector<Action>& leaving) {
    auto shown = std::make_shared<Picture>();
    shown->picture = picture;
    shown->f = f;
    shown->color = color;
    shown->leaving = leaving;
    return shown;
}

} // namespace

std::string ContinuePrompt(const Bindings& bindings, FONT* f) {
    // Quit is looked at first: what goes on is accept's keys that do not quit.
    std::vector<int> keys = bindings.Apart(Action::ACCEPT, Action::QUIT, false);
    if (keys.empty()) {
        keys = bindings[Action::ACCEPT].keys;
    }
    if (keys == std::vector<int>{KEY_ENTER}) {
        return "Press Enter to Continue";
    }
    std::string prompt = "Press " + KeysSaid(keys) + " to Continue";
    if (keys.size() > 1 && text_length(f, prompt.c_str()) > FRAME_W) {
        keys.resize(1);
        prompt = "Press " + KeysSaid(keys) + " to Continue";
    }
    return prompt;
}

void WaitAWhile(int ms, Input& input) {
    RunScreens(Still(nullptr, ms), input);
}

bool Splash(std::string file, FONT* f, int color, int oldscore, int diff, Input& input,
            int leave_after_ms, const std::string& caption,
            const std::vector<PictureLine>& lines) {
    BITMAP* picture = Bitmap(file);
    std::shared_ptr<Picture> shown = PictureOf(picture, f, color, PICTURE_LEAVING);
    shown->oldscore = oldscore;
    shown->diff = diff;
    shown->leave_after_ms = leave_after_ms;
    shown->caption = caption;
    shown->lines = lines;
    Action left = ShowPicture(shown, input);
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
    std::shared_ptr<Picture> shown =
        PictureOf(picture, f, 0,
                  {Action::QUIT, Action::ACCEPT, Action::PRACTICE, Action::OPTIONS, Action::PACKS,
                   Action::STATISTICS, Action::EDIT});
    shown->leave_after_ms = leave_after_ms;
    Action left = ShowPicture(shown, input);
    destroy_bitmap(picture);
    return left;
}

std::vector<PictureLine> EndingLines(const Settled& settled, const std::string& title) {
    switch (settled.ending) {
    case NOT_YET:
        break;
    case TIME_UP:
    case ABYSS: {
        std::string told = "Kills " + std::to_string(settled.kills) + " of " +
                           std::to_string(settled.kills_needed);
        if (settled.ending == ABYSS && settled.short_cells > 0) {
            told += ". The jump came " + std::to_string(settled.short_cells) +
                    (settled.short_cells == 1 ? " cell" : " cells") + " short";
        }
        return {{title, LOST_TITLE_Y}, {told, LOST_TOLD_Y}};
    }
    case WIN:
        // Only a bonus that is counted has seconds to tell of.
        if (!settled.last && settled.bonus > 0) {
            return {{std::to_string(settled.bonus) +
                         (settled.bonus == 1 ? " second" : " seconds") + " carried into the score",
                     WON_SECONDS_Y}};
        }
        break;
    }
    return {};
}

bool ShowEnding(const Settled& settled, FONT* f, Input& input, int leave_after_ms,
                const std::string& title, const std::vector<PictureLine>& more) {
    std::vector<PictureLine> lines = EndingLines(settled, title);
    lines.insert(lines.end(), more.begin(), more.end());
    switch (settled.ending) {
    case NOT_YET:
        break;
    case TIME_UP:
        return Splash(TIME_UP_PICTURE, f, 0, -1, 0, input, leave_after_ms, "", lines);
    case ABYSS:
        return Splash(ABYSS_PICTURE, f, makecol(255, 0, 0), -1, 0, input, leave_after_ms, "",
                      lines);
    case WIN:
        if (!settled.last) {
            return Splash(WIN_PICTURE, f, makecol(0, 0, 0), settled.old_score, settled.bonus, input,
                          leave_after_ms, "", lines);
        }
        break;
    }
    return false;
}
