// The game's entry point: start-up, the run over the levels, shut-down.
#include "core/clocks.h"
#include "core/close.h"
#include "core/datafiles.h"
#include "core/fatal.h"
#include "core/files.h"
#include "core/fontcheck.h"
#include "core/frame.h"
#include "demo/demo_file.h"
#include "game/play.h"
#include "hearing/heard.h"
#include "input/input.h"
#include "options/screen.h"
#include "paths/paths.h"
#include "playback/playback.h"
#include "present/present.h"
#include "screens/closing.h"
#include "screens/pause.h"
#include "screens/splash.h"
#include "settings/options.h"
#include "settings/settings.h"
#include "sound/sound.h"
#include "state/gamewon.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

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
    std::string why;
    DATAFILE* fontdat = LoadFontDatafile(FONT_FILE, why);
    if (fontdat == nullptr) {
        Fatal("Font load failed!", 1, std::string(FONT_FILE) + ": " + why);
    }
    return static_cast<FONT*>(fontdat[0].dat);
}

// P and the window's focus pause a level; the paused frame is the last one
// shown, dimmed, and the keys are looked at as often as the picture screens do.
static std::shared_ptr<Pause> WindowPause(FONT* ourfont, Input& input) {
    auto pause = std::make_shared<Pause>();
    pause->pause_key = [&input] { return input.Sample().Held(Action::PAUSE); };
    pause->focus_lost = [] { return window_focus_lost.exchange(false); };
    pause->leave = [&input] { return input.Sample().Held(Action::QUIT) || close_requested; };
    pause->show = [ourfont, &input] {
        PauseMusic(true);
        DrawPaused(ShownFrame(), ourfont, input.bindings);
        Present(ShownFrame());
    };
    pause->wait = [] {
        ServiceDisplay();
        PollSoundKeys();
        rest(KEY_POLL_MS);
    };
    return pause;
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
        Present(buffer);
        ServiceDisplay();
    };
    // Only a focus lost during the level pauses it.
    hooks.before_attempt = [](Run&) { window_focus_lost = false; };
    hooks.pause = [pause = WindowPause(ourfont, input)](Run&) {
        if (pause->HoldIfAsked()) {
            PauseMusic(false);
        }
    };
    // Quit on the picture of an attempt's end ends the run where the next
    // attempt first looks, as quit in a level does.
    auto quit_at_picture = std::make_shared<bool>(false);
    hooks.leave = [&input, quit_at_picture] {
        return *quit_at_picture || input.Sample().Held(Action::QUIT) || close_requested;
    };
    // A machine (or a level) too slow for 60 steps a second slows the game
    // down instead of freezing it in an ever longer catch-up.
    hooks.most_steps = MOST_STEPS_PER_FRAME;
    hooks.show_ending = [ourfont, &input, quit_at_picture](const Settled& settled) {
        *quit_at_picture = ShowEnding(settled, ourfont, input);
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

// A folder named by --data-dir that is not a data folder is refused before
// any window, like a bad command line.
static const int EXIT_BAD_DATA_FOLDER = 2;

static void ExitOnBadDataFolderFlag(const std::string& flag, const Places& places) {
    if (flag.empty()) {
        return;
    }
    std::string problem = DataFolderProblem(places.data);
    if (!problem.empty()) {
        std::fprintf(stderr, "infamy: --data-dir '%s' %s\n", flag.c_str(), problem.c_str());
        std::exit(EXIT_BAD_DATA_FOLDER);
    }
}

// A run whose demo could not be written whole ends with this status.
static const int EXIT_NOT_RECORDED = 1;

// How long a picture stays up, after its count, as a demo plays back.
static const int PLAYBACK_PICTURE_MS = 1000;
// A demo that cannot be played back, like a bad command line, is refused
// before any window.
static const int EXIT_BAD_DEMO = 2;

static Demo LoadDemoOrExit(const std::string& path, const Places& places) {
    Demo demo = Demo::Load(path);
    if (!demo.error.empty()) {
        std::fprintf(stderr, "infamy: %s\n", demo.error.c_str());
        std::exit(EXIT_BAD_DEMO);
    }
    std::string levels = places.data + (places.data.back() == '/' ? "" : "/") + LEVEL_LIST;
    if (LevelSetChecksum(levels) != demo.levels) {
        std::fprintf(stderr,
                     "infamy: %s was recorded on another level set than the one in %s; it "
                     "plays back only on the levels it was played on\n",
                     path.c_str(), places.data.c_str());
        std::exit(EXIT_BAD_DEMO);
    }
    return demo;
}

// One line for every attempt a demo plays back, and one for the run.
static void PrintAttempt(int number, const Settled& settled, int score) {
    std::printf("attempt %d, level %d: %s, score %d\n", number, settled.level + 1,
                DescribeEnd(DemoEndOf(settled.ending)), score);
    std::fflush(stdout);
}

// A demo without the run's end plays as far as it goes, and says so.
static const int EXIT_CUT_SHORT = 3;

static int ReportPlayback(const DemoPlayer& player, const Run& run, bool won) {
    switch (player.Outcome(run, won)) {
    case DemoPlayed::AS_RECORDED:
        std::printf("score %d, as recorded\n", run.score);
        return 0;
    case DemoPlayed::CUT_SHORT:
        std::printf("score %d; the demo is cut short %s, before the run's end\n", run.score,
                    player.WhereCut().c_str());
        return EXIT_CUT_SHORT;
    case DemoPlayed::OTHERWISE:
        break;
    }
    std::printf("score %d; the demo plays otherwise: %s\n", run.score,
                player.mismatch.empty() ? "it ends elsewhere" : player.mismatch.c_str());
    return 1;
}

// --play FILE --fast: the demo's run headless, as fast as it goes.
static int PlayDemoHeadless(const Demo& demo, const Places& places) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        Fatal("Couldn't set graphics mode!", 1, "the library did not start");
    }
    set_color_depth(16);
    // The level sizes and the view are those of the 800 x 600 window.
    static GFX_DRIVER window;
    std::memset(&window, 0, sizeof window);
    window.w = FRAME_W;
    window.h = FRAME_H;
    gfx_driver = &window;
    EnterDataDirectory(places);
    // Its output is the attempts and the result alone: the targets' trace,
    // a line for every target that comes, is for the game in its window.
    std::cout.rdbuf(nullptr);
    Run run;
    PassHooks hooks;
    int attempts = 0;
    hooks.show_ending = [&](const Settled& settled) {
        PrintAttempt(++attempts, settled, run.score);
    };
    DemoPlayer player(demo);
    player.Attach(hooks, run, false);
    bool won = run.PlayLevels(nullptr, nullptr, hooks);
    return ReportPlayback(player, run, won);
}

int main(int argc, char** argv) {
    IgnoreFileSizeLimitSignal();
    // Before any window: a bad command line must not flash one.
    Options options = ReadOptions(argc, argv);
    Places places = FindPlaces(options.data_dir);
    ExitOnBadDataFolderFlag(options.data_dir, places);
    Demo demo;
    if (!options.play.empty()) {
        demo = LoadDemoOrExit(options.play, places);
        if (options.fast) {
            return PlayDemoHeadless(demo, places);
        }
    }
    const bool recording = !options.record.empty();
    if (recording) {
        std::string problem = DemoFileProblem(options.record, places.data);
        if (!problem.empty()) {
            std::fprintf(stderr, "infamy: %s: cannot record a demo there: %s\n",
                         options.record.c_str(), problem.c_str());
            return EXIT_BAD_DEMO;
        }
    }
    DemoFile record_file(AbsolutePath(options.record));
    // Without a display Allegro cannot start, and nothing after it may run.
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) {
        Fatal("Couldn't set graphics mode!", 1, "the graphics system did not start (no display?)");
    }
    install_timer();
    install_mouse();
    install_keyboard();
    InstallPad();
    OpenDisplay({options.settings.fullscreen, options.settings.scale});
    // A switch made while playing is the player's choice from now on; the
    // flags of this run are not.
    OnDisplaySwitch([&options](const DisplayChoice& now) {
        options.saved.fullscreen = now.fullscreen;
        StoreSettings(SettingsPath(), options.saved, std::cerr);
    });
    RequestCloseOnSignals();
    EnterDataDirectory(places);
    FONT* ourfont = LoadFont();
    StartSound(SoundChoicesOf(options.settings), [&options](bool muted) {
        // Kept for the next run, over the file's own choices, not this run's flags.
        options.saved.muted = muted;
        StoreSettings(SettingsPath(), options.saved, std::cerr);
    });
    InstallClocks();
    BITMAP* buffer = create_bitmap(FRAME_W, FRAME_H);
    if (buffer == nullptr) {
        Fatal("Out of memory!", 1, "cannot create the 800 x 600 back buffer");
    }
    clear_to_color(buffer, makecol(255, 255, 255));
    PlayMusic(Music::TITLE);
    Input input(options.settings.bindings);
    SwitchDisplayWith([&input] { return input.Sample().Held(Action::FULLSCREEN); });
    MuteWith([&input] { return input.Sample().Held(Action::MUTE); });
    const bool playback = !options.play.empty();
    Action left = Action::ACCEPT;
    if (playback) {
        left = Title(ourfont, input, PLAYBACK_PICTURE_MS);
    } else {
        // The options (O) go back to the title; accept leaves it for the run,
        // and quit ends the game.
        for (left = Title(ourfont, input); left != Action::ACCEPT && left != Action::QUIT;
             left = Title(ourfont, input)) {
            if (left == Action::OPTIONS) {
                ShowOptions(options.settings, options.saved, SettingsPath(), ourfont, input);
            }
        }
    }
    if (left == Action::QUIT || close_requested) {
        return 0;
    }
    int status = 0;
    {
        Run run;
        PassHooks hooks = WindowHooks(run, ourfont, input);
        // The run timer: logic steps played, so pauses and pictures are not counted.
        long run_ticks = 0;
        auto counted = hooks.after_step;
        hooks.after_step = [&run_ticks, counted](Run& r) {
            ++run_ticks;
            if (counted) {
                counted(r);
            }
        };
        StepListener listener;
        HearPlay(hooks, listener);
        DemoRecorder recorder(record_file.out);
        DemoPlayer player(demo);
        int attempts = 0;
        if (playback) {
            // Escape stops the playback, and the game with it.
            auto leave = hooks.leave;
            hooks.leave = [leave] {
                if (leave && leave()) {
                    RequestClose();
                }
                return close_requested.load();
            };
            hooks.show_ending = [&](const Settled& settled) {
                PrintAttempt(++attempts, settled, run.score);
                ShowEnding(settled, ourfont, input, PLAYBACK_PICTURE_MS);
            };
            player.Attach(hooks, run, true);
        } else if (recording) {
            // The run starts: only now does an old demo make way for it.
            record_file.Open();
            recorder.Begin(run);
            record_file.PutInPlace(recorder.WriteFailure());
            recorder.Attach(hooks, run);
        }
        bool won = run.PlayLevels(buffer, ourfont, hooks);
        std::string timer = options.settings.timer ? "Run time " + RunTimeText(run_ticks) : "";
        if (playback) {
            if (won && !close_requested) {
                PlayMusic(Music::CLOSING);
                ReplayGameWon(run.score, ourfont, input, demo.initials, timer);
            }
            status = close_requested ? 0 : ReportPlayback(player, run, won);
        } else {
            std::string initials;
            if (won) {
                PlayMusic(Music::CLOSING);
                initials = GameWon(run.score, ourfont, input, timer);
            }
            if (recording) {
                recorder.EndLevels(run, won);
                recorder.Finish(run.score, initials, run_ticks);
                status = record_file.Written(recorder.WriteFailure()) ? 0 : EXIT_NOT_RECORDED;
            }
        }
    }
    return status;
}
END_OF_MAIN()
