// infamy-bare-window [PICTURE]: an 800 x 600 Allegro window that does nothing,
// set up as the game sets up its own (timer, mouse, keyboard, 16-bit colour),
// looking at the keys every 10 ms as the game's waiting screens do, until a
// signal. What it costs is the library's floor, which bench/cpu.sh
// measures the game's waiting screens against. With PICTURE it shows that
// image as the game's picture screens draw one, on a 16-bit screen that the
// library converts for the window itself: the end-to-end tests compare the
// game's own conversion with it.
#include <allegro.h>

#include <cerrno>
#include <cstdlib>

int main(int argc, char** argv) {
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
    if (argc > 1) {
        BITMAP* picture = load_bitmap(argv[1], nullptr);
        if (picture == nullptr) {
            return 1;
        }
        clear_to_color(screen, makecol(0, 0, 0));
        draw_sprite(screen, picture, 0, 0);
        destroy_bitmap(picture);
    } else {
        clear_to_color(screen, makecol(255, 255, 255));
    }
    // Keys meant for the game reach this window too: with no window manager
    // the focus follows the pointer, and a fullscreen game leaves the pointer
    // over this window as it ends, so its last Escape may land here. They
    // are read and let go, never taken for a request to end.
    for (;;) {
        rest(10);
        while (keypressed()) {
            readkey();
        }
    }
}
END_OF_MAIN()
