// The game's entry point: start-up, the run over the levels, shut-down.
#include "core/close.h"
#include "core/fontcheck.h"
#include "core/helper.h"
#include "game/gamewon.h"
#include "game/play.h"
#include "game/splash.h"
#include "paths/paths.h"
#include "settings/options.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

static const int SCREEN_WIDTH = 800;
static const int SCREEN_HEIGHT = 600;

static void SetGraphicsMode() {
    set_color_depth(16);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0) {
        set_color_depth(15);
        if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0) {
            Fatal("Couldn't set graphics mode!", 1,
                  std::string("no 800 x 600 window in 16 or 15 bit colour: ") + allegro_error);
        }
    }
    set_window_title("Infamy");
    // Without it the library ignores the window's close button.
    set_close_button_callback(RequestClose);
}

// The game works inside its data folder, so every data file is opened by its
// plain name; the player's own files are kept in the state folder.
static void EnterDataDirectory(const Places& places) {
    if (chdir(places.data.c_str()) != 0) {
        Fatal("Data directory not found!", 1, "cannot enter '" + places.data + "'");
    }
    if (places.state.empty()) {
        std::fprintf(stderr, "infamy: neither XDG_DATA_HOME nor HOME is an absolute folder: "
                             "the high scores and the unlock are not kept\n");
    }
    UseStateFolder(places.state);
}

static FONT* LoadFont() {
    const char* const FONT_FILE = "font.dat";
    std::string why;
    DATAFILE* fontdat = LoadFontDatafile(FONT_FILE, why);
    if (fontdat == nullptr) {
        Fatal("Font load failed!", 1, std::string(FONT_FILE) + ": " + why);
    }
    return static_cast<FONT*>(fontdat[0].dat);
}

// Plays one attempt at the run's current level until an end condition holds;
// Escape or a close request leaves it NOT_YET.
static void PlayAttempt(Run& run, BITMAP* buffer, FONT* ourfont) {
    run.StartAttempt();
    clear_to_color(buffer, makecol(255, 255, 255));
    while (!key[KEY_ESC] && !close_requested) {
        // Nothing moves between two logic ticks (the animation clock ticks with
        // every other one), so the loop sleeps until the next is due, where it
        // used to spin giving up its time slice.
        while (logic_pending == 0) {
            rest(1);
        }
        while (logic_pending != 0) {
            run.LogicStep();
            logic_pending--;
        }
        run.DrawFrame(buffer, ourfont);
        run.level_end = run.EndTest();
        if (run.level_end != NOT_YET) {
            return;
        }
        vsync();
        blit(buffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        clear_to_color(buffer, makecol(255, 255, 255));
    }
}

// The levels in order; a lost attempt is played again. Returns false when the
// player left with Escape or the game was asked to close.
static bool PlayLevels(Run& run, BITMAP* buffer, FONT* ourfont) {
    while (run.level < run.levels.count) {
        PlayAttempt(run, buffer, ourfont);
        switch (run.level_end) {
        case NOT_YET:
            return false;
        case TIME_UP:
            Splash("time.bmp", ourfont, 0, -1, 0);
            break;
        case ABYSS:
            Splash("abyss.bmp", ourfont, makecol(255, 0, 0), -1, 0);
            break;
        case WIN: {
            int bonus = run.Bonus();
            if (!run.LastLevel()) {
                Splash("win.bmp", ourfont, makecol(0, 0, 0), run.score, bonus);
            }
            run.score += bonus;
            run.level++;
            break;
        }
        }
    }
    return true;
}

int main(int argc, char** argv) {
    // Before any window: a bad command line must not flash one.
    Options options = ReadOptions(argc, argv);
    // Without a display Allegro cannot start, and nothing after it may run.
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        Fatal("Couldn't set graphics mode!", 1, "the graphics system did not start (no display?)");
    }
    install_timer();
    install_mouse();
    install_keyboard();
    SetGraphicsMode();
    EnterDataDirectory(FindPlaces(options.data_dir));
    FONT* ourfont = LoadFont();
    InstallClocks();
    BITMAP* buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (buffer == nullptr) {
        Fatal("Out of memory!", 1, "cannot create the 800 x 600 back buffer");
    }
    clear_to_color(buffer, makecol(255, 255, 255));
    Splash("splash.bmp", ourfont, 0, -1, 0);
    if (close_requested) {
        return 0;
    }
    {
        Run run;
        if (PlayLevels(run, buffer, ourfont)) {
            GameWon(run.score, ourfont);
        }
    }
    return 0;
}
END_OF_MAIN()
