// The game's entry point: start-up, the choice of a mode, and the mode.
#include "app/modes.h"
#include "check/checks.h"
#include "core/clocks.h"
#include "core/close.h"
#include "core/datafiles.h"
#include "core/fatal.h"
#include "core/fileread.h"
#include "core/library.h"
#include "core/files.h"
#include "core/fontcheck.h"
#include "core/frame.h"
#include "demo/demo_file.h"
#include "options/screen.h"
#include "editor/model.h"
#include "editor/screen.h"
#include "packs/pack.h"
#include "paths/paths.h"
#include "playback/playback.h"
#include "present/present.h"
#include "screens/notice.h"
#include "screens/pack_list.h"
#include "screens/splash.h"
#include "settings/command_line.h"
#include "settings/settings.h"
#include "sharing/archive.h"
#include "sound/sound.h"
#include "stats/page.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// How long the title stays up before a playback.
static const int TITLE_PLAYBACK_MS = 1000;
// A demo that cannot be played back, like a bad command line, is refused
// before any window.
static const int EXIT_BAD_DEMO = 2;

// The level list of a run: the pack's, or the data folder's.
static std::string LevelListOf(const Pack* pack, const Places& places) {
    if (pack != nullptr) {
        return pack->File(LEVEL_LIST);
    }
    return places.data + (places.data.back() == '/' ? "" : "/") + LEVEL_LIST;
}

static Demo LoadDemoOrExit(const std::string& path, const Places& places, const Pack* pack) {
    Demo demo = Demo::Load(path);
    if (!demo.error.empty()) {
        std::fprintf(stderr, "infamy: %s\n", demo.error.c_str());
        std::exit(EXIT_BAD_DEMO);
    }
    // The checksum reads every file the list names: a pack's must be its own.
    std::vector<LineProblem> refused =
        pack != nullptr ? PackListProblems(*pack) : std::vector<LineProblem>();
    for (const LineProblem& p : refused) {
        std::fprintf(stderr, "%s:%d: error: %s\n", pack->File(LEVEL_LIST).c_str(), p.line,
                     p.text.c_str());
    }
    if (!refused.empty()) {
        std::exit(EXIT_BAD_DEMO);
    }
    std::string levels = LevelListOf(pack, places);
    // A list that cannot be read has no level set to match, whatever the
    // demo's header says.
    std::string bytes, why;
    if (!ReadFileStart(levels, 1, bytes, why)) {
        std::fprintf(stderr, "infamy: %s: the level list %s; %s cannot be played back\n",
                     levels.c_str(), why.c_str(), path.c_str());
        std::exit(EXIT_BAD_DEMO);
    }
    if (LevelSetChecksum(levels) != demo.levels) {
        std::fprintf(stderr,
                     "infamy: %s was recorded on another level set than the one in %s; it "
                     "plays back only on the levels it was played on\n",
                     path.c_str(), pack != nullptr ? pack->folder.c_str() : places.data.c_str());
        std::exit(EXIT_BAD_DEMO);
    }
    return demo;
}

// A pack named on the command line that is not there, like a bad command
// line, is refused before any window.
static const int EXIT_BAD_PACK = 2;

static Pack FindPackOrExit(const std::string& named, const Places& places) {
    Pack pack;
    if (!FindPack(named, PackFolders(places.data), pack, std::cerr)) {
        std::exit(EXIT_BAD_PACK);
    }
    return pack;
}

// The problems that keep the game from playing `pack` (its files leave its
// folder, its levels would not load), each said on standard error by file
// and line; how many there are.
static int PackProblems(const Pack& pack) {
    Report report;
    report.out = stderr;
    report.dir = pack.folder;
    report.errors_only = true;
    Images images;
    CheckPackToPlay(report, images, pack);
    return report.errors;
}

// A pack is played only when the game would read all of it.
static void RefuseUnsoundPack(const Pack& pack) {
    int errors = PackProblems(pack);
    if (errors > 0) {
        Fatal("Level pack cannot be played!", 1,
              pack.folder + ": " + std::to_string(errors) +
                  (errors == 1 ? " problem" : " problems") + ", told above");
    }
}

// The files the game writes for the player, which a demo must never
// replace: the settings, and the state files of each state folder.
static std::vector<std::string> OwnFiles(const std::vector<std::string>& state_folders) {
    std::vector<std::string> files = {SettingsPath()};
    for (const std::string& folder : state_folders) {
        for (const char* name : STATE_FILES) {
            if (!folder.empty()) {
                files.push_back(folder + (folder.back() == '/' ? "" : "/") + name);
            }
        }
    }
    return files;
}

// --play FILE --fast: the library with no display, and the level sizes and
// the view of the 800 x 600 window.
static void StartHeadless(const Places& places) {
    if (!StartLibrary(SYSTEM_NONE)) {
        Fatal("Couldn't set graphics mode!", 1, "the library did not start");
    }
    set_color_depth(16);
    static GFX_DRIVER window;
    std::memset(&window, 0, sizeof window);
    window.w = FRAME_W;
    window.h = FRAME_H;
    gfx_driver = &window;
    EnterDataDirectory(places);
    // Its output is the attempts and the result alone: the targets' trace,
    // a line for every target that comes, is for the game in its window.
    std::cout.rdbuf(nullptr);
}

// The checker's findings on a pack being shared, on standard error.
static Report SharingReport() {
    Report report;
    report.out = stderr;
    report.program = "infamy";
    return report;
}

// A pack that cannot be shared or installed ends the program with this.
static const int EXIT_NOT_SHARED = 1;

// --install-pack FILE: the archive judged and, when the checker passes the
// pack, put among the player's packs; headless, and nothing else is done.
static int InstallPack(const std::string& file, const Places& places) {
    std::string archive = AbsolutePath(file);
    std::string packs = UserPackFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (packs.empty()) {
        std::fprintf(stderr, "infamy: neither XDG_DATA_HOME nor HOME is an absolute folder: "
                             "there is nowhere to install a pack\n");
        return EXIT_NOT_SHARED;
    }
    StartHeadless(places);
    Report report = SharingReport();
    Images images;
    std::string installed;
    std::string why;
    bool done = InstallPackArchive(archive, packs, report, images, installed, why);
    if (!report.dir.empty()) {
        report.Summary();
    }
    if (!done) {
        std::fprintf(stderr, "infamy: %s\n", why.c_str());
        return EXIT_NOT_SHARED;
    }
    Pack pack;
    LoadPack(installed, pack, std::cerr);
    std::printf("infamy: installed '%s' in %s: play it with infamy --pack %s\n",
                pack.Title().c_str(), installed.c_str(), pack.Id().c_str());
    return std::fflush(stdout) == 0 ? 0 : EXIT_NOT_SHARED;
}

// --pack NAME --write-pack FILE: the pack, checked as an install will check
// it, written to the archive FILE.
static int WritePack(const Pack& pack, const std::string& file, const Places& places) {
    std::string archive = AbsolutePath(file);
    StartHeadless(places);
    Report report = SharingReport();
    report.dir = pack.folder;
    Images images;
    CheckPack(report, images, pack);
    report.Summary();
    if (report.errors > 0) {
        std::fprintf(stderr, "infamy: %s: the pack has problems, told above: an install would "
                             "refuse it, so it is not written\n",
                     pack.folder.c_str());
        return EXIT_NOT_SHARED;
    }
    std::string why;
    if (!WritePackArchive(pack, archive, why)) {
        std::fprintf(stderr, "infamy: cannot write the pack: %s\n", why.c_str());
        return EXIT_NOT_SHARED;
    }
    std::printf("infamy: wrote '%s' to %s\n", pack.Title().c_str(), archive.c_str());
    return std::fflush(stdout) == 0 ? 0 : EXIT_NOT_SHARED;
}

// A statistics file that cannot be read ends --stats with this.
static const int EXIT_NO_STATISTICS = 1;

// --stats: the statistics kept in `state_folder` on standard output, as the
// title's page shows them; nothing else is done.
static int PrintStatistics(const std::string& state_folder) {
    if (state_folder.empty()) {
        std::fprintf(stderr, "infamy: neither XDG_DATA_HOME nor HOME is an absolute folder: "
                             "no statistics are kept\n");
        return EXIT_NO_STATISTICS;
    }
    std::string path = state_folder + (state_folder.back() == '/' ? "" : "/") + STATISTICS_FILE;
    StatisticsRead read = LoadStatistics(path);
    if (!read.error.empty()) {
        std::fprintf(stderr, "infamy: %s\n", read.error.c_str());
        return EXIT_NO_STATISTICS;
    }
    std::printf("%s", PageText(PageOf(read.statistics)).c_str());
    return std::fflush(stdout) == 0 ? 0 : EXIT_NO_STATISTICS;
}

// The window, the keys, the sound and the clocks, up to the title's music.
static Window StartWindow(Options& options, const Places& places, Input& input) {
    // Without a display Allegro cannot start, and nothing after it may run.
    if (!StartLibrary(SYSTEM_AUTODETECT)) {
        Fatal("Couldn't set graphics mode!", 1, "the graphics system did not start (no display?)");
    }
    install_timer();
    install_mouse();
    install_keyboard();
    WatchKeys();
    InstallPad();
    OpenDisplay({options.settings.fullscreen, options.settings.scale});
    ChooseRetraceWait(options.settings.vsync);
    ChooseQuickCount(options.settings.quick_count);
    // A switch made while playing is the player's choice from now on; the
    // flags of this run are not.
    OnDisplaySwitch([&options](const DisplayChoice& now) {
        KeepChoice(
            options, SettingsPath(), "fullscreen",
            [&now](Settings& s) { s.fullscreen = now.fullscreen; }, std::cerr);
    });
    RequestCloseOnSignals();
    EnterDataDirectory(places);
    Window window;
    window.font = LoadFont();
    StartSound(SoundChoicesOf(options.settings), [&options](bool muted) {
        // Kept for the next run, over the file's own choices, not this run's flags.
        KeepChoice(
            options, SettingsPath(), "muted", [muted](Settings& s) { s.muted = muted; }, std::cerr);
    });
    SetClockPace(options.settings.assist_speed);
    InstallClocks();
    window.buffer = create_bitmap(FRAME_W, FRAME_H);
    if (window.buffer == nullptr) {
        Fatal("Out of memory!", 1, "cannot create the 800 x 600 back buffer");
    }
    clear_to_color(window.buffer, makecol(255, 255, 255));
    window.input = &input;
    window.settings = &options.settings;
    // The ghost G shows again: where it was raced before G hid it.
    auto shown_as = std::make_shared<int>(GHOST_ON);
    window.ghost_toggled = [&options, shown_as](bool shown) {
        // Kept for the next run, over the file's own choices, as M is.
        if (options.settings.ghost != GHOST_OFF) {
            *shown_as = options.settings.ghost;
        }
        int now = shown ? *shown_as : GHOST_OFF;
        KeepChoice(
            options, SettingsPath(), "ghost", [now](Settings& s) { s.ghost = now; }, std::cerr);
    };
    PlayMusic(Music::TITLE);
    return window;
}

// How long the title's notice of a pack that cannot be played stays up.
static const int PACK_NOTICE_MS = 4000;

// The level packs' screen, from the title: true when a pack was chosen that
// can be played, which the run is then made to play, with its own state.
static bool ChoosePackToPlay(const Places& places, Window& window) {
    PackMenu menu;
    menu.folders = PackFolders(places.data);
    menu.packs = FindPacks(menu.folders, std::cerr);
    for (;;) {
        int chosen = ChoosePack(menu, window.font, *window.input);
        if (chosen < 0 || close_requested) {
            return false;
        }
        const Pack& pack = menu.packs[static_cast<std::size_t>(chosen)];
        int errors = PackProblems(pack);
        if (errors == 0) {
            UseStateFolder(PackStateFolder(places.state, pack));
            window.level_list = pack.File(LEVEL_LIST);
            return true;
        }
        ShowNotice({"\"" + pack.Title() + "\" cannot be played:",
                    std::to_string(errors) + (errors == 1 ? " problem" : " problems") +
                        " in its files, told on standard error (infamy-check " + pack.folder +
                        " tells them too)"},
                   window.font, *window.input, PACK_NOTICE_MS);
    }
}

// The pack `named` in the editor until it is left: false, said on standard
// error and in `why`, when it cannot be edited. The window is open.
static bool EditInWindow(const std::string& named, const Places& places, Window& window,
                         std::string& why) {
    Editor editor;
    std::string user = UserPackFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!OpenForEditing(named, PackFolders(places.data), user, editor, why)) {
        std::fprintf(stderr, "infamy: cannot edit '%s': %s\n", named.c_str(), why.c_str());
        return false;
    }
    EditLevels(editor, window.font, *window.input, EditorPlaysIn(window));
    return true;
}

// The pack E on the title edits, among the player's packs; --edit edits
// any other.
static const char* const TITLE_EDIT_PACK = "my-levels";

// The title until accept leaves it for the run (true) or quit ends the game;
// the options (O), the practice screen (L), the statistics (T), the packs (P)
// and the editor (E) go back to it, unless a pack is chosen, whose run then
// follows.
static bool ShowTitle(Options& options, const Places& places, Window& window) {
    Action left = Title(window.font, *window.input);
    for (; left != Action::ACCEPT && left != Action::QUIT;
         left = Title(window.font, *window.input)) {
        if (left == Action::OPTIONS) {
            ShowOptions(options.settings, options.saved, SettingsPath(), window.font,
                        *window.input);
            ChooseQuickCount(options.settings.quick_count);
        } else if (left == Action::PRACTICE) {
            Practise(window);
        } else if (left == Action::STATISTICS) {
            ShowStatistics(StateFile(STATISTICS_FILE), window.font, *window.input);
        } else if (left == Action::PACKS && ChoosePackToPlay(places, window)) {
            return !close_requested;
        } else if (left == Action::EDIT) {
            std::string why;
            if (!EditInWindow(TITLE_EDIT_PACK, places, window, why)) {
                ShowNotice({std::string("The editor cannot open ") + TITLE_EDIT_PACK + ":", why},
                           window.font, *window.input, PACK_NOTICE_MS);
            }
            PlayMusic(Music::TITLE);
        }
    }
    return left == Action::ACCEPT && !close_requested;
}

// --edit NAME|DIR: the editor on the pack, in the window, until it is left.
static int EditPack(Options& options, Places& places) {
    // A folder is named from where the game started; the editor works in the
    // data folder, whose tiles and figures start a new pack.
    struct stat st;
    std::string named = options.edit;
    if (named.find('/') != std::string::npos ||
        (stat(named.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        named = AbsolutePath(named);
    }
    Input input(options.settings.bindings);
    Window window = StartWindow(options, places, input);
    std::string why;
    return EditInWindow(named, places, window, why) ? 0 : 2;
}

int main(int argc, char** argv) {
    IgnoreFileSizeLimitSignal();
    // Before any window: a bad command line must not flash one.
    Options options = ReadOptions(argc, argv);
    Places places = FindPlaces(options.data_dir);
    ExitOnBadDataFolderFlag(options.data_dir, places);
    if (!options.install_pack.empty()) {
        return InstallPack(options.install_pack, places);
    }
    if (!options.edit.empty()) {
        return EditPack(options, places);
    }
    Pack pack;
    const bool packed = !options.pack.empty();
    const std::string main_state = places.state;
    if (packed) {
        pack = FindPackOrExit(options.pack, places);
        if (!options.write_pack.empty()) {
            return WritePack(pack, options.write_pack, places);
        }
        // The pack's own table, marker and progress; the main game's stay.
        places.state = PackStateFolder(places.state, pack);
    }
    if (options.stats) {
        return PrintStatistics(places.state);
    }
    const std::string level_list = packed ? pack.File(LEVEL_LIST) : std::string(LEVEL_LIST);
    Demo demo;
    if (!options.play.empty()) {
        demo = LoadDemoOrExit(options.play, places, packed ? &pack : nullptr);
        if (options.fast) {
            StartHeadless(places);
            if (packed) {
                RefuseUnsoundPack(pack);
            }
            return PlayBackFast(demo, level_list);
        }
    }
    const bool recording = !options.record.empty();
    if (recording) {
        std::vector<GameFolder> folders = {{places.data, "data folder"}};
        if (packed) {
            folders.push_back({pack.folder, "pack folder"});
        }
        std::string problem =
            DemoFileProblem(options.record, folders, OwnFiles({main_state, places.state}));
        if (!problem.empty()) {
            std::fprintf(stderr, "infamy: %s: cannot record a demo there: %s\n",
                         options.record.c_str(), problem.c_str());
            return EXIT_BAD_DEMO;
        }
    }
    Demo raced;
    if (!options.ghost.empty()) {
        raced = LoadDemoOrExit(options.ghost, places, packed ? &pack : nullptr);
    }
    DemoFile record_file(AbsolutePath(options.record));
    Input input(options.settings.bindings);
    Window window = StartWindow(options, places, input);
    window.level_list = level_list;
    if (!options.ghost.empty()) {
        window.race = &raced;
    }
    if (packed) {
        RefuseUnsoundPack(pack);
    }
    if (!options.play.empty()) {
        if (Title(window.font, input, TITLE_PLAYBACK_MS) == Action::QUIT) {
            RequestClose();
        }
        return PlayBack(window, demo);
    }
    if (!ShowTitle(options, places, window)) {
        return 0;
    }
    int status = PlayLive(window, recording ? &record_file : nullptr);
    // A recording is of one run: the title comes again only for play.
    while (!recording && options.settings.back_to_title && !close_requested) {
        PlayMusic(Music::TITLE);
        if (!ShowTitle(options, places, window)) {
            break;
        }
        status = PlayLive(window, nullptr);
    }
    return status;
}
END_OF_MAIN()
