#include "game/splash.h"

#include "core/helper.h"

// The prompt shows from the 31st animation tick of the wait on.
static const int PROMPT_DELAY = 30;

static void CountScore(BITMAP* picture, FONT* f, int color, int oldscore, int diff) {
    BITMAP* back = create_bitmap(SCREEN_W, SCREEN_H);
    if (back == nullptr) {
        return;
    }
    logic_pending = 0;
    float i = 0;
    bool first = true;
    while (i < diff) {
        bool counted = false;
        while (logic_pending != 0) {
            i += 0.5f;
            logic_pending--;
            counted = true;
        }
        // Only a pass that counted changes the picture; the others just wait.
        if (counted || first) {
            clear_bitmap(back);
            draw_sprite(back, picture, 0, 0);
            textprintf_centre_ex(back, f, SCREEN_W / 2, SCREEN_H - 100, color, -1, "Score: %d",
                                 oldscore + static_cast<int>(i));
            blit(back, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
            first = false;
        }
        rest(1);
    }
    destroy_bitmap(back);
}

void Splash(std::string file, FONT* f, int color, int oldscore, int diff) {
    BITMAP* picture = Bitmap(file);
    draw_sprite(screen, picture, 0, 0);
    if (oldscore > -1) {
        CountScore(picture, f, color, oldscore, diff);
    }
    int wait_start = anim_time;
    while (keypressed()) {
        readkey();
    }
    int prompted_at = -1;
    while (!key[KEY_ENTER] && !key[KEY_ESC]) {
        int now = anim_time;
        // Drawn once per animation tick: the prompt only ever lands on itself.
        if (now - wait_start > PROMPT_DELAY && now != prompted_at) {
            textout_centre_ex(screen, f, "Press Enter to Continue", SCREEN_W / 2, SCREEN_H - 50,
                              color, -1);
            prompted_at = now;
        }
        rest(1);
    }
    destroy_bitmap(picture);
}
