/*
 * Turns a held key into single presses, holds the game through hooks, and puts the clocks back
 * afterwards; it also draws the dimmed picture shown meanwhile. The key state is kept between
 * calls, so the press that starts a pause cannot also end it.
 */
#include "screens/pause.h"

#include "core/clocks.h"
#include "core/frame.h"

#include <string>
#include <vector>

// True only on the look where the key goes from up to down. An unset hook counts as a key that is
// up.
bool Pause::Pressed() {
    bool down = pause_key && pause_key();
    bool pressed = down && !key_held;
    key_held = down;
    return pressed;
}

bool Pause::Over() {
    return Pressed() || (leave && leave());
}

bool Pause::HoldIfAsked() {
    // Both are asked before either is tested, so a press does not leave a focus loss unread.
    bool pressed = Pressed();
    bool lost = focus_lost && focus_lost();
    if (!pressed && !lost) {
        return false;
    }
    int paused_at = anim_time;
    if (hold) {
        hold();
    }
    // A focus lost again while paused is no reason to pause once more.
    if (focus_lost) {
        focus_lost();
    }
    // Taken away, not set: a tick that comes in between still counts.
    anim_time -= anim_time - paused_at;
    logic_pending = 0;
    return true;
}

std::string PausedHelp(const Bindings& bindings, FONT* font, PausedQuit quit_does) {
    std::vector<int> pause = bindings[Action::PAUSE].keys;
    std::vector<int> quit = bindings[Action::QUIT].keys;
    const char* quitting = quit_does == PausedQuit::TO_LIST ? " for the level list" : " to quit";
    std::string help = KeysSaid(pause) + " to continue, " + KeysSaid(quit) + quitting;
    if (text_length(font, help.c_str()) > FRAME_W) {
        pause.resize(1);
        quit.resize(1);
        help = KeysSaid(pause) + " to continue, " + KeysSaid(quit) + quitting;
    }
    return help;
}

void DimFrame(BITMAP* frame) {
    set_trans_blender(0, 0, 0, 128);
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    rectfill(frame, 0, 0, FRAME_W - 1, FRAME_H - 1, makecol(0, 0, 0));
    // The drawing mode is global in Allegro, so without this later shapes would be drawn
    // translucent too.
    solid_mode();
}

void DrawPaused(BITMAP* frame, FONT* font, const Bindings& bindings, PausedQuit quit) {
    DimFrame(frame);
    int white = makecol(255, 255, 255);
    textout_centre_ex(frame, font, "Paused", FRAME_W / 2, FRAME_H / 2 - 40, white, -1);
    textout_centre_ex(frame, font, PausedHelp(bindings, font, quit).c_str(), FRAME_W / 2,
                      FRAME_H / 2 + 10, white, -1);
}
