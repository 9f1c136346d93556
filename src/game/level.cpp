// The game's entry point: start-up, the run over the levels, shut-down.
#include "core/close.h"
#include "core/files.h"
#include "core/fontcheck.h"
#include "core/helper.h"
#include "game/gamewon.h"
#include "game/heard.h"
#include "game/play.h"
#include "game/splash.h"
#include "input/input.h"
#include "paths/paths.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "sound/sound.h"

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

// The real clocks, keyboard, pad and window: quit (Escape) or a close request
// leaves the game.
static PassHooks WindowHooks(Run& run, FONT* ourfont, Input& input) {
    PassHooks hooks;
    hooks.wait_for_tick = [] {
        // Nothing moves between two logic ticks (the animation clock ticks
        // with every other one), so the loop sleeps until the next is due.
        while (logic_pending == 0) {
            rest(1);
        }
    };
    hooks.sample_input = [&run, &input] {
        PollPad();
        run.held = input.Sample();
    };
    hooks.present = [](BITMAP* buffer) {
        vsync();
        blit(buffer, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    };
    hooks.leave = [&input] { return input.Sample().Held(Action::QUIT) || close_requested; };
    // A machine (or a level) too slow for 60 steps a second slows the game
    // down instead of freezing it in an ever longer catch-up.
    hooks.most_steps = MOST_STEPS_PER_FRAME;
    hooks.show_ending = [ourfont, &input](const Settled& settled) {
        ShowEnding(settled, ourfont, input);
    };
    return hooks;
}

static SoundChoices SoundChoicesOf(const Settings& s) {
    SoundChoices c;
    c.enabled = s.sound;
    c.effects_volume = s.effects_volume;
    c.music_volume = s.music_volume;
    c.muted = s.muted;
    return c;
}

int main(int argc, char** argv) {
    IgnoreFileSizeLimitSignal();
    // Before any window: a bad command line must not flash one.
    Options options = ReadOptions(argc, argv);
    // Without a display Allegro cannot start, and nothing after it may run.
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        Fatal("Couldn't set graphics mode!", 1, "the graphics system did not start (no display?)");
    }
    install_timer();
    install_mouse();
    install_keyboard();
    InstallPad();
    SetGraphicsMode();
    RequestCloseOnSignals();
    EnterDataDirectory(FindPlaces(options.data_dir));
    FONT* ourfont = LoadFont();
    StartSound(SoundChoicesOf(options.settings), [&options](bool muted) {
        // Kept for the next run, over the file's own choices, not this run's flags.
        options.saved.muted = muted;
        SaveSettings(SettingsPath(), options.saved);
    });
    InstallClocks();
    BITMAP* buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (buffer == nullptr) {
        Fatal("Out of memory!", 1, "cannot create the 800 x 600 back buffer");
    }
    clear_to_color(buffer, makecol(255, 255, 255));
    PlayMusic(Music::TITLE);
    Input input(options.settings.bindings);
    Splash("splash.bmp", ourfont, 0, -1, 0, input);
    if (close_requested) {
        return 0;
    }
    {
        Run run;
        PassHooks hooks = WindowHooks(run, ourfont, input);
        StepListener listener;
        HearPlay(hooks, listener);
        if (run.PlayLevels(buffer, ourfont, hooks)) {
            PlayMusic(Music::CLOSING);
            GameWon(run.score, ourfont, input);
        }
    }
    return 0;
}
END_OF_MAIN()
