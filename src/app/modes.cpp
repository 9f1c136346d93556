#include "app/modes.h"

#include "core/clocks.h"
#include "core/close.h"
#include "game/play.h"
#include "hearing/heard.h"
#include "loop/screen_loop.h"
#include "playback/playback.h"
#include "practice/best_run.h"
#include "practice/keeper.h"
#include "practice/menu.h"
#include "practice/race.h"
#include "paths/paths.h"
#include "present/present.h"
#include "screens/closing.h"
#include "screens/confirm.h"
#include "screens/notice.h"
#include "screens/pause.h"
#include "screens/splash.h"
#include "sound/sound.h"
#include "teaching/hints.h"
#include "core/frame.h"
#include "stats/keeper.h"
#include "stats/splits.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// How long a picture stays up, after its count, as a demo plays back.
const int PLAYBACK_PICTURE_MS = 1000;
// How long a playback that went otherwise shows where and why.
const int NOTICE_MS = 4000;

// The keys as the window's modes look at them: sampled once for every logic
// step (and at every look while paused or waiting), so that a step's
// controls, Escape and P are one sample.
class WindowKeys {
  public:
    Input& input;
    FONT* font;
    Actions last;
    // The samples since the window's own looks (F11 and mute as the frame is
    // shown, P before the next pass), their presses kept: a pass of several
    // logic steps samples several times, and a press seen at one of them
    // counts.
    Actions since_looked;
    Pause pause;
    // Esc asks before it ends the run; `confirmed` once it was answered so.
    bool confirm = false;
    bool confirmed = false;

    WindowKeys(Input& input, FONT* font, PausedQuit quit = PausedQuit::GAME) : input(input), font(font) {
        // P and the window's focus pause a level; the paused frame is the
        // last one shown, dimmed, a screen of the screen loop, which looks
        // at the keys for it.
        pause.pause_key = [this] { return since_looked.Held(Action::PAUSE); };
        pause.focus_lost = [] { return window_focus_lost.exchange(false); };
        pause.leave = [this] { return Quit(); };
        pause.hold = [this, font, quit] {
            Screen paused;
            paused.enter = [] { PauseMusic(true); };
            paused.draw = [this, font, quit](BITMAP* frame) {
                DrawPaused(frame, font, this->input.bindings, quit);
            };
            paused.update = [this](Turn& turn) {
                last = turn.held;
                since_looked = turn.held;
                return pause.Over() ? Done() : Stay();
            };
            RunScreens(paused, this->input);
        };
    }
    WindowKeys(const WindowKeys&) = delete;
    WindowKeys& operator=(const WindowKeys&) = delete;

    Actions Sample() {
        last = PollKeys(input);
        for (int a = 0; a < ACTION_COUNT; ++a) {
            const bool press = Input::TakesShortPresses(static_cast<Action>(a));
            since_looked.held[a] = last.held[a] || (press && since_looked.held[a]);
        }
        return last;
    }
    // The pass has looked: from now on only the samples to come count.
    void Looked() { since_looked = last; }
    // Escape (quit) at the last sample, or a close request.
    bool Quit() const { return last.Held(Action::QUIT) || close_requested; }
    // Quit, asked first when `confirm` says so: a run goes on unless the
    // player says it ends.
    bool Leave() {
        if (close_requested) {
            return true;
        }
        if (!last.Held(Action::QUIT)) {
            return false;
        }
        if (confirm && !confirmed) {
            confirmed = AskToEndRun(font, input);
            if (!confirmed) {
                last = Actions();
            }
        }
        return confirmed || !confirm || close_requested;
    }
    // After a picture left by quit: true when the run ends there.
    bool LeaveAtPicture() {
        if (!confirm || close_requested) {
            return true;
        }
        confirmed = AskToEndRun(font, input);
        return confirmed || close_requested;
    }
};

// The window's part of a mode, the same for play and playback: the frame
// shown, as soon as it is drawn or after the library's vertical retrace,
// and P and the focus pausing.
void ShowInWindow(PassSource& source, WindowKeys& keys) {
    source.present = [&keys](BITMAP* buffer) {
        AwaitChosenRetrace();
        PresentTaking(buffer);
        ServeWindow(keys.since_looked);
    };
    source.hold = [&keys](Run&) {
        if (keys.pause.HoldIfAsked()) {
            PauseMusic(false);
        }
        keys.Looked();
    };
}

// What watches play in the window, live and played back alike, in this order:
// the sound, and the run's timer (logic steps played, so pauses and pictures
// are not counted).
PlayListeners WindowListeners(long& run_ticks) {
    PlayListeners listeners;
    listeners.Add(HearPlay());
    PlayListener timer;
    timer.step_done = [&run_ticks](const Run&) { ++run_ticks; };
    listeners.Add(timer);
    return listeners;
}

// The assists the settings choose.
Assists AssistsOf(const Settings& s) {
    Assists assists;
    assists.speed_percent = s.assist_speed;
    assists.time_percent = s.assist_time;
    assists.abyss_rescue = s.assist_abyss;
    return assists;
}

// The comfort the settings choose, which changes how play is shown, never
// what happens: a playback takes it too.
void TakeComfort(Run& run, const Window& window) {
    if (window.settings == nullptr) {
        return;
    }
    run.blood_shown = static_cast<BloodShown>(window.settings->blood);
    run.hud_scale = window.settings->hud_scale;
}

// A run played live: the comfort, and the assists in force (the game's
// speed is the clocks' already).
void TakeChoices(Run& run, const Window& window) {
    TakeComfort(run, window);
    if (window.settings != nullptr) {
        run.assists = AssistsOf(*window.settings);
    }
}

// The hints of the level set, shown in play and practice near the player and
// drawn over the frame, until the game is won (the marker as the run read it)
// or when the settings turn them off.
HintPlaces HintsFor(const Run& run, const Window& window) {
    if (run.leveltoggle || (window.settings != nullptr && !window.settings->hints)) {
        return HintPlaces();
    }
    return HintsBeside(window.level_list, run.assets->levels.count);
}

void Teach(Run& run, Hints& hints, PlayListeners& listeners) {
    listeners.Add(hints.Listener());
    run.over_frame.push_back([&hints](BITMAP* buffer, FONT* font) { hints.Draw(buffer, font); });
}

// A split ahead of the best run's is green, one behind red.
int SplitColour(bool ahead) {
    return ahead ? makecol(0, 150, 0) : makecol(210, 0, 0);
}
// The live split on the head-up display: under its lines, in the middle.
const int LIVE_SPLIT_Y = 60;

std::string TimerCaption(const Window& window, long run_ticks) {
    bool shown = window.settings != nullptr && window.settings->timer;
    return shown ? "Run time " + RunTimeText(run_ticks) : "";
}

// One line for every attempt a demo plays back.
void PrintAttempt(int number, const Settled& settled, int score) {
    std::printf("attempt %d, level %d: %s, score %d\n", number, settled.level + 1,
                DescribeEnd(DemoEndOf(settled.ending)), score);
    std::fflush(stdout);
}

// The playback's last line, and the status it ends the program with;
// `notice` is what the window says of a playback that did not go as recorded.
int ReportPlayback(const DemoPlayer& player, const Run& run, bool won,
                   std::vector<std::string>& notice) {
    std::string score = "score " + std::to_string(run.score);
    switch (player.Outcome(run, won)) {
    case DemoPlayed::AS_RECORDED:
        std::printf("%s, as recorded\n", score.c_str());
        std::fflush(stdout);
        return EXIT_AS_RECORDED;
    case DemoPlayed::CUT_SHORT: {
        std::string where = player.WhereCut() + ", before the run's end";
        std::printf("%s; the demo is cut short %s\n", score.c_str(), where.c_str());
        notice = {"The demo is cut short", where, score};
        std::fflush(stdout);
        return EXIT_CUT_SHORT;
    }
    case DemoPlayed::OTHERWISE:
        break;
    }
    std::string why = player.WhyOtherwise(run, won);
    std::printf("%s; the demo plays otherwise: %s\n", score.c_str(), why.c_str());
    std::fflush(stdout);
    notice = {"The demo plays otherwise", why, score};
    return EXIT_PLAYED_OTHERWISE;
}

// The last line of a playback stopped before its end, and its status.
int ReportStopped(const DemoPlayer& player, const Run& run) {
    std::printf("score %d; the playback is stopped %s\n", run.score, player.WhereStopped().c_str());
    std::fflush(stdout);
    return EXIT_STOPPED;
}

// The keyboard, the pad and the timers as the source of play in the window,
// in a run and in practice alike. Quit on the picture of an attempt's end
// (`quit_at_picture`, which the mode's ending sets) ends the play where the
// next attempt first looks, as quit in a level does.
PassSource LiveSource(WindowKeys& keys, const bool& quit_at_picture) {
    PassSource source;
    // Nothing moves between two logic ticks (the animation clock ticks with
    // every other one), so the loop sleeps until the next is due.
    source.wait_for_tick = [] {
        while (!WaitForLogicTick(KEY_POLL_MS)) {
        }
    };
    // Only a focus lost during the level pauses it; Escape is looked at
    // from the attempt's own start.
    source.before_attempt = [&keys](Run&) {
        window_focus_lost = false;
        keys.confirmed = false;
        keys.Sample();
    };
    source.controls = [&keys] { return keys.Sample(); };
    source.leave = [&keys, &quit_at_picture] { return quit_at_picture || keys.Leave(); };
    // A machine (or a level) too slow for 60 steps a second slows the game
    // down instead of freezing it in an ever longer catch-up.
    source.most_steps = MOST_STEPS_PER_FRAME;
    ShowInWindow(source, keys);
    return source;
}

// A demo as the source of play in the window, paced at its own rate: its
// controls, its ticks and its clocks, with the window's keys looked at once a
// step and while a pass waits; `stopped` (Escape, or the game closing) ends it.
PassSource PacedDemoSource(DemoPlayer& player, DemoPace& pace, WindowKeys& keys,
                           const std::function<bool()>& stopped) {
    PassSource source;
    source.wait_for_tick = [&player, &pace, &keys, stopped] {
        int steps = player.OwePass();
        pace.Wait(steps, [&keys, &stopped] {
            keys.Sample();
            return stopped();
        });
    };
    ClocksFromDemo(source, player);
    // The ticks an attempt owes are the demo's; the pictures between
    // attempts count on the timer's.
    source.before_attempt = [&player](Run& run) {
        StopLogicClock();
        player.BeforeAttempt(run);
    };
    source.controls = [&player, &keys] {
        keys.Sample();
        return player.Controls();
    };
    source.leave = [&player, stopped] { return stopped() || player.over; };
    ShowInWindow(source, keys);
    return source;
}

} // namespace

int PlayLive(const Window& window, DemoFile* record) {
    WindowKeys keys(*window.input, window.font);
    keys.confirm = window.settings != nullptr && window.settings->confirm_quit;
    bool quit_at_picture = false;
    PassSource source = LiveSource(keys, quit_at_picture);
    long run_ticks = 0;
    PlayListeners listeners = WindowListeners(run_ticks);
    Run run(window.level_list);
    TakeChoices(run, window);
    Hints hints(HintsFor(run, window));
    Teach(run, hints, listeners);
    std::ostringstream no_demo;
    DemoRecorder recorder(record != nullptr ? static_cast<std::ostream&>(record->out) : no_demo);
    if (record != nullptr) {
        // The run starts: only now does an old demo make way for it.
        record->Open();
        recorder.Begin(run);
        record->PutInPlace(recorder.WriteFailure());
        listeners.Add(recorder.Listener());
    }
    // The levels the run reaches, and its wins that beat a level's best.
    ProgressKeeper keeper(StateFile(PROGRESS_FILE), LevelSetChecksum(window.level_list),
                          run.assets->levels);
    listeners.Add(keeper.Listener(true));
    StatisticsKeeper statistics(StateFile(STATISTICS_FILE), false);
    listeners.Add(statistics.Listener());
    // The splits, with the run timer: each level's time against the best run's.
    SplitsKeeper splits(StateFile(SPLITS_FILE), keeper.levels);
    listeners.Add(splits.Listener());
    // The run recorded, to be kept if it is the best; with `ghost = run`, the
    // best run kept races it, level by level.
    const bool racing = window.settings != nullptr && window.settings->ghost == GHOST_RUN;
    BestRunKeeper best_run(StateFile(BEST_RUN_FILE), keeper.levels, racing);
    best_run.Begin(run);
    listeners.Add(best_run.Listener());
    GhostRace race;
    race.toggled = window.ghost_toggled;
    Progress raced;
    if (racing && best_run.Raceable()) {
        raced = BestsOfDemo(best_run.kept, run, keeper.levels);
        listeners.Add(race.Listener(
            [&raced, &keeper](const Run& r) { return raced.BestOn(r.level, keeper.levels); }));
        run.behind_player = [&race](BITMAP* buffer, int x0, int y0) { race.Draw(buffer, x0, y0); };
    }
    auto splits_shown = [&window](int at_least) {
        const Settings* s = window.settings;
        return s != nullptr && s->timer && s->splits != SPLITS_OFF && s->splits >= at_least;
    };
    source.show_ending = [&](const Settled& settled) {
        std::vector<PictureLine> more;
        if (settled.ending == WIN && !settled.last && splits_shown(0)) {
            int level = settled.level;
            more.push_back({splits.LevelLine(level), WON_MORE_Y,
                            splits.HasBest(level) ? SplitColour(splits.Ahead(level)) : -1});
        }
        quit_at_picture = ShowEnding(settled, window.font, *window.input, -1,
                                     LevelTitle(run.assets->names, settled.level), more) &&
                          keys.LeaveAtPicture();
    };
    run.over_frame.push_back([&](BITMAP* buffer, FONT* font) {
        std::string live = splits_shown(SPLITS_LIVE) ? splits.LiveText(run.level) : "";
        if (!live.empty()) {
            textout_centre_ex(buffer, font, live.c_str(), FRAME_W / 2, LIVE_SPLIT_Y,
                              SplitColour(splits.LiveAhead(run.level)), -1);
        }
    });

    bool won = run.PlayLevels(window.buffer, window.font, source, listeners);
    std::string initials;
    if (won) {
        PlayMusic(Music::CLOSING);
        std::string caption = TimerCaption(window, run_ticks);
        if (!caption.empty() && splits_shown(0)) {
            caption = "Run time " + splits.TotalText();
        }
        initials = GameWon(run.score, window.font, *window.input, caption, run.assists.Any());
    }
    best_run.Finish(won, run.score, initials, run_ticks);
    if (record != nullptr) {
        recorder.Finish(run.score, initials, run_ticks);
        return record->Written(recorder.WriteFailure()) ? 0 : EXIT_NOT_RECORDED;
    }
    return 0;
}

void Practise(const Window& window) {
    // Quit goes back to the list of levels.
    WindowKeys keys(*window.input, window.font, PausedQuit::TO_LIST);
    bool quit_at_picture = false;
    PassSource source = LiveSource(keys, quit_at_picture);
    long run_ticks = 0;
    PlayListeners listeners = WindowListeners(run_ticks);
    Run run(window.level_list);
    // A practised level won shows its picture even when it is the last: no
    // closing sequence follows here.
    source.show_ending = [&](const Settled& settled) {
        Settled shown = settled;
        shown.last = false;
        quit_at_picture = ShowEnding(shown, window.font, *window.input, -1,
                                     LevelTitle(run.assets->names, settled.level)) &&
                          keys.LeaveAtPicture();
    };
    run.practising = true;
    TakeChoices(run, window);
    Hints hints(HintsFor(run, window));
    Teach(run, hints, listeners);
    // Practice reaches no level; a win that beats the best is the new best.
    ProgressKeeper keeper(StateFile(PROGRESS_FILE), LevelSetChecksum(window.level_list),
                          run.assets->levels);
    listeners.Add(keeper.Listener(false));
    StatisticsKeeper statistics(StateFile(STATISTICS_FILE), true);
    listeners.Add(statistics.Listener());
    GhostRace race;
    race.shown = window.settings == nullptr || window.settings->ghost != GHOST_OFF;
    race.toggled = window.ghost_toggled;
    // --ghost FILE: the demo's own wins are the ghosts raced, not the bests.
    Progress raced;
    if (window.race != nullptr) {
        raced = BestsOfDemo(*window.race, run, keeper.levels);
    }
    listeners.Add(race.Listener([&keeper, &raced, &window](const Run& r) {
        if (window.race != nullptr) {
            return raced.BestOn(r.level, keeper.levels);
        }
        return keeper.progress.BestOn(r.level, keeper.levels);
    }));
    run.behind_player = [&race](BITMAP* buffer, int x0, int y0) { race.Draw(buffer, x0, y0); };

    int cursor = 0;
    while (!close_requested) {
        PlayMusic(Music::TITLE);
        // The game won (the marker, as the run read it) offers every level.
        PracticeMenu menu(keeper.progress, run.assets->levels.count, run.leveltoggle,
                          keeper.levels);
        menu.cursor = std::min(cursor, std::max(0, static_cast<int>(menu.lines.size()) - 1));
        int level = ChoosePracticeLevel(menu, window.font, *window.input);
        if (level < 0) {
            return;
        }
        cursor = menu.cursor;
        quit_at_picture = false;
        // The same level again, won or lost, as a fresh start of the run's
        // score, until it is left.
        Settled settled;
        do {
            run.level = level;
            run.score = 0;
            settled = run.PlayAndSettle(window.buffer, window.font, source, listeners);
        } while (settled.ending != NOT_YET && !close_requested);
        window.input->Latch(Action::QUIT);
    }
}

bool TestPlay(const Window& window, const std::string& level_list, const Vec2f* from,
              Demo* won_run) {
    WindowKeys keys(*window.input, window.font, PausedQuit::TO_LIST);
    bool quit_at_picture = false;
    bool won = false;
    PassSource source = LiveSource(keys, quit_at_picture);
    source.show_ending = [&](const Settled& settled) {
        Settled shown = settled;
        shown.last = false;
        won = won || settled.ending == WIN;
        quit_at_picture = ShowEnding(shown, window.font, *window.input);
    };
    long run_ticks = 0;
    PlayListeners listeners = WindowListeners(run_ticks);
    Run run(level_list);
    if (from != nullptr) {
        run.start_elsewhere = true;
        run.start = *from;
    }
    // The run is written down as it goes, for the proof a win from the
    // level's start makes.
    std::ostringstream recorded;
    DemoRecorder recorder(recorded);
    recorder.Begin(run);
    listeners.Add(recorder.Listener());
    Settled settled;
    do {
        run.level = 0;
        run.score = 0;
        settled = run.PlayAndSettle(window.buffer, window.font, source, listeners);
    } while (settled.ending != NOT_YET && !close_requested);
    window.input->Latch(Action::QUIT);
    if (won && from == nullptr && won_run != nullptr) {
        recorder.Finish(run.score, "", run_ticks);
        std::istringstream in(recorded.str());
        *won_run = Demo::Read(in, "the test-play");
        auto first_win = std::find_if(won_run->attempts.begin(), won_run->attempts.end(),
                                      [](const DemoAttempt& a) { return a.end == DemoEnd::WON; });
        if (first_win != won_run->attempts.end()) {
            won_run->attempts.erase(first_win + 1, won_run->attempts.end());
        }
    }
    return won;
}

EditorPlays EditorPlaysIn(const Window& window) {
    EditorPlays plays;
    plays.test_play = [&window](const std::string& list, const Vec2f* from, Demo* won_run) {
        return TestPlay(window, list, from, won_run);
    };
    plays.show_run = [&window](const std::string& list, const Demo& run,
                               const std::string& caption) {
        ShowWonRun(window, list, run, caption);
    };
    return plays;
}

void ShowWonRun(const Window& window, const std::string& level_list, const Demo& run_won,
                const std::string& caption) {
    WindowKeys keys(*window.input, window.font, PausedQuit::TO_LIST);
    DemoPlayer player(run_won);
    DemoPace pace;
    PassSource source = PacedDemoSource(player, pace, keys, [&keys] { return keys.Quit(); });
    Run run(level_list);
    source.show_ending = [&](const Settled& settled) {
        player.CheckEnding(settled);
        StartLogicClock();
        Settled shown = settled;
        shown.last = false;
        ShowEnding(shown, window.font, *window.input, PLAYBACK_PICTURE_MS);
    };
    run.over_frame.push_back([&caption](BITMAP* buffer, FONT* font) {
        DrawHudText(buffer, font, HudText{caption, 8, FRAME_H - 2 * text_height(font)});
    });
    long run_ticks = 0;
    PlayListeners listeners = WindowListeners(run_ticks);
    TakeComfort(run, window);
    player.SetUp(run);
    for (std::size_t attempt = 0; attempt < run_won.attempts.size() && !close_requested; ++attempt) {
        run.level = 0;
        if (run.PlayAndSettle(window.buffer, window.font, source, listeners).ending == NOT_YET) {
            break;
        }
    }
    StartLogicClock();
    window.input->Latch(Action::QUIT);
}

int PlayBack(const Window& window, const Demo& demo) {
    WindowKeys keys(*window.input, window.font);
    DemoPlayer player(demo);
    DemoPace pace;
    // Escape, at a step or while a pass waits, stops the playback and the
    // game with it.
    auto stopped = [&keys] {
        if (keys.Quit()) {
            RequestClose();
        }
        return close_requested.load();
    };
    PassSource source = PacedDemoSource(player, pace, keys, stopped);
    Run run(window.level_list);
    int attempts = 0;
    source.show_ending = [&](const Settled& settled) {
        player.CheckEnding(settled);
        PrintAttempt(++attempts, settled, run.score);
        StartLogicClock();
        ShowEnding(settled, window.font, *window.input, PLAYBACK_PICTURE_MS,
                   LevelTitle(run.assets->names, settled.level));
    };

    long run_ticks = 0;
    PlayListeners listeners = WindowListeners(run_ticks);
    TakeComfort(run, window);
    player.SetUp(run);
    if (close_requested) {
        return ReportStopped(player, run);
    }

    bool won = run.PlayLevels(window.buffer, window.font, source, listeners);
    if (close_requested) {
        return ReportStopped(player, run);
    }
    if (won) {
        PlayMusic(Music::CLOSING);
        ReplayGameWon(run.score, window.font, *window.input, demo.initials,
                      TimerCaption(window, run_ticks), run.assists.Any());
        if (close_requested) {
            return ReportStopped(player, run);
        }
    }
    std::vector<std::string> notice;
    int status = ReportPlayback(player, run, won, notice);
    if (!notice.empty() && !close_requested) {
        ShowNotice(notice, window.font, *window.input, NOTICE_MS);
    }
    return status;
}

int PlayBackFast(const Demo& demo, const std::string& level_list) {
    DemoPlayer player(demo);
    Run run(level_list);
    player.SetUp(run);
    int attempts = 0;
    PlayListener printing;
    printing.settled = [&attempts](const Run& settled_run, const Settled& settled) {
        PrintAttempt(++attempts, settled, settled_run.score);
    };
    PlayListeners listeners;
    listeners.Add(printing);
    bool won = run.PlayLevels(nullptr, nullptr, DemoSource(player), listeners);
    std::vector<std::string> notice;
    return ReportPlayback(player, run, won, notice);
}
