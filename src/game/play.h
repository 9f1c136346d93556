// The run over the levels: the objects it is played with, the attempt loop
// (its 60 Hz logic step, the drawing of one frame, the end tests) and the step
// from one level to the next.
#pragma once

#include "anim/anim.h"
#include "combat/combat.h"
#include "core/datafiles.h"
#include "core/frame.h"
#include "input/input.h"
#include "levels/levels.h"
#include "levels/names.h"
#include "player/player.h"

#include <array>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

enum Ending { NOT_YET, WIN, TIME_UP, ABYSS };

class Run;

// The assists, for a player who finds the game too hard; off, the game is
// its own. The speed changes only the pace of the clocks, never a rule; the
// other two change the rules, and a demo keeps them.
class Assists {
  public:
    // The game's speed in percent, 50 to 100 (the clocks' pace).
    int speed_percent = 100;
    // The levels' time limits in percent: 100, 150 or 200.
    int time_percent = 100;
    // A fall into the abyss puts the player back where it last stood on a
    // floor, for ABYSS_RESCUE_SECONDS of the level's time, instead of
    // ending the attempt.
    bool abyss_rescue = false;

    bool ChangesRules() const { return time_percent != 100 || abyss_rescue; }
    bool Any() const { return speed_percent != 100 || ChangesRules(); }
    bool operator==(const Assists& o) const {
        return speed_percent == o.speed_percent && time_percent == o.time_percent &&
               abyss_rescue == o.abyss_rescue;
    }
};

// What a fall into the abyss costs when the assist takes the player back.
constexpr int ABYSS_RESCUE_SECONDS = 3;

// One line of the head-up display and where it is drawn.
struct HudText {
    std::string text;
    int x = 0;
    int y = 0;
    bool operator==(const HudText& o) const { return text == o.text && x == o.x && y == o.y; }
};

// Dark red text with a light rim one pixel wide, so that it reads over the
// white sky, the tiles, the figures and the black margins alike.
void DrawHudText(BITMAP* dest, FONT* font, const HudText& line);
// Its letters' colour and its rim's, as red, green and blue.
constexpr int HUD_INK[3] = {128, 0, 0};
constexpr int HUD_RIM[3] = {255, 240, 220};

// The head-up display as last drawn: its lines drawn once onto a strip as
// wide as the frame and as tall as the lines reach, kept as a sprite. The
// lines change a few times a second at most; drawing them costs many times
// what the sprite does.
class HudPicture {
  public:
    // What the lines show (Run::HudFigures), which they are made from.
    std::array<int, 6> figures{};
    FONT* font = nullptr;
    int w = 0;
    int depth = 0;
    int scale = 1;
    Sprite sprite;
};

// What a run is played with, loaded once from the data folder and never
// changed by play: the animations and the level set.
class Assets {
  public:
    // Declared in loading order, so they are released in the reverse order.
    Animation child;
    Animation troll;
    Animation old;
    Animation slow;
    Animation fast;
    Animation crouch;
    Animation shoot;
    Levels levels;
    // The file the level set was read from: the data folder's list, or a pack's.
    std::string level_list;
    // The levels' names, from the names file beside the list (none without it).
    LevelNames names;

    explicit Assets(const std::string& level_list);

    // The kind of target that walks as `walk`: TROLL, CHILD or OLD_MAN (EMPTY
    // for none of theirs). A target is told by its walk alone.
    CellKind KindOf(const Animation* walk) const;
};

// What one logic step did, as plain values, each told where the rule that
// decides it lives: the shot and the jump by the player's control, each kill
// and the kind of its target where the kill is resolved, a landing where the
// feet come onto a floor, a second of the time limit where the step reads the
// clock. What watches play reads them in `Run::events` once the step is done.
class StepEvents {
  public:
    bool shot = false;
    // The kind of each target killed, in the order they were hit.
    std::vector<CellKind> killed;
    bool jumped = false;
    // The feet came onto a floor after being off one, this many rows of tiles
    // below the floor they left (counted from the rows the feet stood in).
    bool landed = false;
    int fall_rows = 0;
    // The whole seconds left changed with this step (a second of the limit
    // went); what is left now, negative once the time is up.
    bool second_gone = false;
    int seconds_left = 0;
    // The player fell into the abyss and the assist took it back to its
    // last floor.
    bool rescued = false;
};

// The most logic steps the game runs between two frames: a sixth of a second.
constexpr int MOST_STEPS_PER_FRAME = 10;

// `score` with `points` added, held at the largest (or smallest) int rather
// than wrapping: a level list may give bonuses that add up past it.
int AddToScore(int score, int points);

// How an attempt just ended, as the step to the next attempt settled it.
class Settled {
  public:
    Ending ending = NOT_YET;
    // The level the attempt was played at, and whether it was the last.
    int level = 0;
    bool last = false;
    // The score before the attempt and what a win added to it.
    int old_score = 0;
    int bonus = 0;
    // The kills made in the attempt and those its level asks for.
    int kills = 0;
    int kills_needed = 0;
    // For a fall into the abyss, how many whole cells the feet's front edge
    // was short of the next floor when they went below the floor they left;
    // 0 when there was no floor ahead to reach.
    int short_cells = 0;
};

// Where a mode's attempts get their ticks, controls and clock, and where
// their frames go: what the attempt loop asks of whoever runs it. A mode fills
// one, once; a member left empty does nothing (and never leaves). The game
// fills it from the real timers, keyboard and window, a playback from its
// demo, the harness from scripts and stepped clocks.
class PassSource {
  public:
    // Returns once a logic tick is due (logic_pending above 0). The game
    // sleeps on the 60 Hz timer; headless callers add to logic_pending.
    std::function<void()> wait_for_tick;
    // Called before every attempt is set up, with the run at its level.
    std::function<void(Run&)> before_attempt;
    // The actions held in a logic step, asked for once before it.
    std::function<Actions()> controls;
    // The animation clock that an attempt's set-up, a logic step (asked after
    // its controls) and a frame with its end tests read, asked for while the
    // clock is held: a demo's recorded ones. Empty: the clock as it stands.
    std::function<int()> start_clock;
    std::function<int()> step_clock;
    std::function<int()> end_clock;
    // Called after every logic step and its listeners: a clock stepped by
    // hand moves on here.
    std::function<void()> after_step;
    // Shows the frame the pass drew into the back buffer, whose pixels it
    // may leave as anything: the next pass clears it. Not called for the
    // frame on which the attempt ends.
    std::function<void(BITMAP* buffer)> present;
    // Called before every pass: may hold the game (a pause) until play goes
    // on, keeping the run's clocks as it sees fit.
    std::function<void(Run&)> hold;
    // Tested before every pass, after `hold`, and before every logic step:
    // true leaves the attempt unfinished (NOT_YET).
    std::function<bool()> leave;
    // Shows how an attempt ended, once the run has settled it (the picture
    // between two attempts).
    std::function<void(const Settled&)> show_ending;
    // The most logic steps one pass takes; the ticks owed beyond it are
    // dropped. 0 takes every one.
    int most_steps = 0;
};

// What watches play (the sound, a demo being recorded, the run's timer, a
// trace, a test), told the named moments of every attempt. A moment left
// empty is not told.
class PlayListener {
  public:
    // The attempt is set up: its targets are spawned, the player is at the
    // start, the clock has started.
    std::function<void(const Run&)> attempt_started;
    // A logic step is done; the animation clock still reads what it read.
    std::function<void(const Run&)> step_done;
    // The pass's frame is drawn (or would be, without a back buffer); its end
    // tests come next and read the animation clock as it reads now.
    std::function<void(const Run&)> frame_drawn;
    // The attempt ended: `level_end` says how, NOT_YET when it was left.
    std::function<void(const Run&)> ended;
    // The run settled the attempt that ended (a win moved on a level).
    std::function<void(const Run&, const Settled&)> settled;
    // The picture of how it ended has been shown.
    std::function<void(const Run&, const Settled&)> ending_shown;
};

// The listeners of a mode's play, told every moment in the order they were
// added: adding one never replaces, reorders or silences another.
class PlayListeners {
  public:
    void Add(const PlayListener& listener) { list.push_back(listener); }

    void AttemptStarted(const Run& run) const;
    void StepDone(const Run& run) const;
    void FrameDrawn(const Run& run) const;
    void AttemptEnded(const Run& run) const;
    void AttemptSettled(const Run& run, const Settled& settled) const;
    void EndingShown(const Run& run, const Settled& settled) const;

  private:
    std::vector<PlayListener> list;

    template <typename Moment, typename... Args>
    void Tell(Moment PlayListener::*moment, const Args&... args) const {
        for (const PlayListener& listener : list) {
            if (listener.*moment) {
                (listener.*moment)(args...);
            }
        }
    }
};

class Run {
  public:
    // Shared by every copy: a copy of a run is a snapshot of its play, and
    // assigning the copy back restores it.
    std::shared_ptr<Assets> assets;
    Player me;
    std::list<Bullet> bullets;
    std::vector<Blood> blood;
    bool leveltoggle;
    // The one random sequence of the game, as an unseeded rand() gives it:
    // spawning, bursts and the blood step draw from it in their fixed order.
    Random random;
    int score = 0;
    int level = 0;

    // The attempt at `level` being played.
    Ending level_end = NOT_YET;
    int killcount = 0;
    int start_time = 0;
    std::vector<Target> targets;
    bool level_skipped = false;
    // The actions held in this logic tick, filled in before each step.
    Actions held;
    // The animation clock the last logic step moved the player at.
    int step_clock = 0;
    // What the last logic step did (StartAttempt empties it).
    StepEvents events;
    // Where the feet last stood on a floor, and where they left it for the
    // air, for the height of a landing; the seconds left at the last step.
    float floor_y = 0;
    float takeoff_y = 0;
    // Where the feet last were, across, while not below the floor they left.
    float drop_x = 0;
    int seconds_left = 0;
    // What DrawHud drew last, drawn again as it was while the lines stay the same.
    mutable HudPicture hud;
    // The head-up display drawn this many times its size (1 or 2).
    int hud_scale = 1;
    BloodShown blood_shown = BloodShown::FULL;
    // The assists this run is played with, set before its first attempt.
    Assists assists;
    // Where the player last stood on a floor in this attempt, and the seconds
    // the abyss assist has taken from it.
    Vec2f last_floor;
    int seconds_lost = 0;
    // How many times the abyss assist took the player back in this attempt.
    int rescues = 0;
    // Where an attempt starts the player instead of its map's start cell
    // (the editor's test-play from a cell of its choice).
    bool start_elsewhere = false;
    Vec2f start;
    // What a mode shows behind the player (practice's ghost): drawn after the
    // level and before the player, from the view's origin. Empty draws nothing.
    std::function<void(BITMAP* buffer, int x0, int y0)> behind_player;
    // What a mode draws over the whole frame, the head-up display included
    // (the hints, the live split), in the order they were added.
    std::vector<std::function<void(BITMAP* buffer, FONT* font)>> over_frame;
    // A level practised: the head-up display says so where the score would
    // be, as practice keeps no score.
    bool practising = false;

    explicit Run(const std::string& level_list = LEVEL_LIST);

    // Plays the levels in order from `level` until the last is won (true) or
    // an attempt is left unfinished (false); a lost attempt is played again.
    bool PlayLevels(BITMAP* buffer, FONT* font, const PassSource& source,
                    const PlayListeners& listeners = PlayListeners());
    // One attempt at `level` played, settled and its ending shown, as
    // PlayLevels plays each: how it was settled, or NOT_YET (nothing settled)
    // when it was left.
    Settled PlayAndSettle(BITMAP* buffer, FONT* font, const PassSource& source,
                          const PlayListeners& listeners = PlayListeners());
    // Starts an attempt at `level` and plays it until an end condition holds,
    // or `source.leave` says so (NOT_YET).
    Ending PlayAttempt(BITMAP* buffer, FONT* font, const PassSource& source,
                       const PlayListeners& listeners = PlayListeners());
    // Plays passes from where the attempt stands, as PlayAttempt does.
    Ending PlayOn(BITMAP* buffer, FONT* font, const PassSource& source,
                  const PlayListeners& listeners = PlayListeners());
    // One pass of the attempt loop: waits for a logic tick, runs the logic
    // steps owed, draws the frame, tests the end and, while the attempt goes
    // on, presents the frame. With no buffer nothing is drawn or presented.
    Ending Pass(BITMAP* buffer, FONT* font, const PassSource& source,
                const PlayListeners& listeners = PlayListeners());
    // The step from an ended attempt to the next: a win adds the bonus to the
    // score and moves on to the next level; a loss stays for another attempt.
    Settled Settle(Ending ending);

    // Fresh targets, the player at the start, the full time; the bullets, the
    // blood and the score carry over.
    void StartAttempt();
    void LogicStep();
    void DrawFrame(BITMAP* buffer, FONT* font);
    // The head-up display: the kills, the level and score, the seconds left,
    // drawn with DrawHudText.
    void DrawHud(BITMAP* buffer, FONT* font) const;
    // Its lines, laid out for `font` across a frame `width` pixels wide (a
    // display drawn twice its size is laid out across half the frame); the
    // level and score go on a row of their own there when the three do not
    // fit one.
    std::vector<HudText> HudLines(FONT* font, int width = FRAME_W) const;
    // The figures the lines show, in the order they show them: the lines are
    // the same as long as these are.
    std::array<int, 6> HudFigures() const;
    // Whole seconds left, from the current animation clock; negative once the
    // time is up.
    int RemainingTime() const;
    // The level's time limit in seconds, as the time assist makes it.
    int TimeLimit() const;
    // Whether the player is out of the level's bounds, where the abyss takes it.
    bool InAbyss() const;
    // How the attempt stands after a pass: the first end condition that holds.
    Ending EndTest();
    // Settles a won attempt: the seconds left, or 0 for a skipped level; the
    // caller adds them to the score.
    int Bonus() const;
    bool LastLevel() const { return level + 1 == assets->levels.count; }
    // How many whole cells short of the next floor ahead a fall came (see
    // Settled::short_cells).
    int CellsShort() const;

  private:
    // The feet's floor after the player's part of a step: a landing into
    // `events`, where the feet left a floor or stand on one.
    void TakeFooting(bool was_on_floor);
};

// The player's three controls among the actions held.
Controls ControlsOf(const Actions& actions);

// The player's part of a logic step: its controls from the actions `held`,
// its motion and shots at the animation clock `now`, its floor. The run and
// practice's ghost step the player through it alike. Returns whether it
// fired and jumped.
Acted StepPlayer(Player& me, std::list<Bullet>& bullets, Levels& levels, int level,
                 const Actions& held, int now);
