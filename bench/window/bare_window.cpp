// infamy-bare-window: an 800 x 600 Allegro window that does nothing, set up as
// the game sets up its own (timer, mouse, keyboard, 16-bit colour), looking at
// the keys every 10 ms as the game's waiting screens do, until Escape or a
// signal. What it costs is the library's floor, which bench/cpu.sh measures
// the game's waiting screens against.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>

int main() {
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        return 1;
    }
    install_timer();
    install_mouse();
    install_keyboard();
    set_color_depth(16);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) != 0) {
        return 1;
    }
    set_window_title("Bare window");
    clear_to_color(screen, makecol(255, 255, 255));
    while (!key[KEY_ESC]) {
        rest(10);
    }
    return 0;
}
END_OF_MAIN()
