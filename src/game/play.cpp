#include "game/play.h"

#include "core/clocks.h"
#include "core/frame.h"
#include "state/gamewon.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

// How far outside the level the player may go before the abyss takes him.
static const float ABYSS_LEFT = -100;
static const float ABYSS_RIGHT_MARGIN = 100;
static const float ABYSS_BOTTOM_MARGIN = 50;

Assets::Assets(const std::string& level_list)
    : child(CHILD_ANIM), troll(TROLL_ANIM), old(OLD_ANIM), slow(SLOW_ANIM), fast(FAST_ANIM),
      crouch(CROUCH_ANIM), shoot(SHOOT_ANIM), levels(level_list),
      level_list(level_list), names(NamesBeside(level_list, levels.count)) {}

CellKind Assets::KindOf(const Animation* walk) const {
    if (walk == &troll) {
        return TROLL;
    }
    if (walk == &child) {
        return CHILD;
    }
    return walk == &old ? OLD_MAN : EMPTY;
}

// The addresses given to `me` point into the shared Assets, which is declared first and so built
// first. A copied run holds the same Assets, so they stay good there too.
Run::Run(const std::string& level_list)
    : assets(std::make_shared<Assets>(level_list)),
      me(&assets->slow, &assets->fast, &assets->crouch, &assets->shoot),
      leveltoggle(LevelToggle()) {}

void PlayListeners::AttemptStarted(const Run& run) const {
    Tell(&PlayListener::attempt_started, run);
}

void PlayListeners::StepDone(const Run& run) const {
    Tell(&PlayListener::step_done, run);
}

void PlayListeners::FrameDrawn(const Run& run) const {
    Tell(&PlayListener::frame_drawn, run);
}

void PlayListeners::AttemptEnded(const Run& run) const {
    Tell(&PlayListener::ended, run);
}

void PlayListeners::AttemptSettled(const Run& run, const Settled& settled) const {
    Tell(&PlayListener::settled, run, settled);
}

void PlayListeners::EndingShown(const Run& run, const Settled& settled) const {
    Tell(&PlayListener::ending_shown, run, settled);
}

bool Run::PlayLevels(BITMAP* buffer, FONT* font, const PassSource& source,
                     const PlayListeners& listeners) {
    // Only Settle moves `level`, and only on a win, so a loss comes round to the same level. With
    // 3 levels, winning level 2 makes it 3 and ends the loop.
    while (level < assets->levels.count) {
        if (PlayAndSettle(buffer, font, source, listeners).ending == NOT_YET) {
            return false;
        }
    }
    return true;
}

Settled Run::PlayAndSettle(BITMAP* buffer, FONT* font, const PassSource& source,
                           const PlayListeners& listeners) {
    Ending ending = PlayAttempt(buffer, font, source, listeners);
    if (ending == NOT_YET) {
        // `ending` keeps its default NOT_YET, which is what tells PlayLevels to stop.
        Settled left;
        left.level = level;
        left.last = LastLevel();
        left.old_score = score;
        return left;
    }
    // Settled before anyone is told: after a win the run already stands at the next level, and
    // `settled.level` still names the one played.
    Settled settled = Settle(ending);
    listeners.AttemptSettled(*this, settled);
    if (source.show_ending) {
        source.show_ending(settled);
    }
    listeners.EndingShown(*this, settled);
    return settled;
}

Ending Run::PlayAttempt(BITMAP* buffer, FONT* font, const PassSource& source,
                        const PlayListeners& listeners) {
    if (source.before_attempt) {
        source.before_attempt(*this);
    }
    {
        HeldAnimClock held_clock;
        // The clock is set before StartAttempt, which copies it into `start_time`; the other way
        // round, the time limit would count from a stale clock.
        if (source.start_clock) {
            anim_time = source.start_clock();
        }
        StartAttempt();
        listeners.AttemptStarted(*this);
    }
    return PlayOn(buffer, font, source, listeners);
}

Ending Run::PlayOn(BITMAP* buffer, FONT* font, const PassSource& source,
                   const PlayListeners& listeners) {
    for (;;) {
        if (source.hold) {
            source.hold(*this);
        }
        if (source.leave && source.leave()) {
            level_end = NOT_YET;
            break;
        }
        if (Pass(buffer, font, source, listeners) != NOT_YET) {
            break;
        }
    }
    listeners.AttemptEnded(*this);
    return level_end;
}

Ending Run::Pass(BITMAP* buffer, FONT* font, const PassSource& source,
                 const PlayListeners& listeners) {
    if (source.wait_for_tick) {
        source.wait_for_tick();
    }
    // Counted, not clamped once: ticks that come due while the steps run are
    // owed too, and steps slower than the clock would owe ever more.
    for (int steps = 0; logic_pending != 0; ++steps) {
        if (source.most_steps > 0 && steps == source.most_steps) {
            logic_pending = 0;
            break;
        }
        // A level whose steps take longer than a tick would otherwise keep
        // the player from leaving for as long as the steps owed last.
        if (source.leave && source.leave()) {
            level_end = NOT_YET;
            return level_end;
        }
        // The step, and whoever watches it, read one time.
        HeldAnimClock held_clock;
        held = source.controls ? source.controls() : Actions();
        if (source.step_clock) {
            anim_time = source.step_clock();
        }
        LogicStep();
        logic_pending--;
        listeners.StepDone(*this);
        if (source.after_step) {
            source.after_step();
        }
    }
    {
        // The frame and the end tests read one time too.
        HeldAnimClock held_clock;
        if (source.end_clock) {
            anim_time = source.end_clock();
        }
        if (buffer != nullptr) {
            DrawFrame(buffer, font);
        }
        listeners.FrameDrawn(*this);
        // The end is tested on the frame just drawn, which is then not shown.
        level_end = EndTest();
    }
    if (level_end == NOT_YET && buffer != nullptr && source.present) {
        source.present(buffer);
    }
    return level_end;
}

int AddToScore(int score, int points) {
    // Added in a wider type, because the int sum could overflow before it was compared with the
    // limits.
    long long sum = static_cast<long long>(score) + points;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

Settled Run::Settle(Ending ending) {
    Settled settled;
    settled.ending = ending;
    settled.level = level;
    settled.last = LastLevel();
    settled.old_score = score;
    settled.kills = killcount;
    settled.kills_needed = assets->levels.KillsRequired(level);
    if (ending == ABYSS) {
        settled.short_cells = CellsShort();
    }
    if (ending == WIN) {
        settled.bonus = Bonus();
        score = AddToScore(score, settled.bonus);
        level++;
    }
    return settled;
}

void Run::StartAttempt() {
    level_end = NOT_YET;
    killcount = 0;
    start_time = anim_time;
    targets = assets->levels.Targets(level, &assets->troll, &assets->child, &assets->old, random);
    me.pos = start_elsewhere ? start : assets->levels.StartPos(level);
    me.vel = Vec2f(0, 0);
    logic_pending = 0;
    level_skipped = false;
    last_floor = me.pos;
    seconds_lost = 0;
    rescues = 0;
    events = StepEvents();
    floor_y = takeoff_y = me.pos.my;
    drop_x = me.pos.mx;
    seconds_left = RemainingTime();
}

Acted StepPlayer(Player& me, std::list<Bullet>& bullets, Levels& levels, int level,
                 const Actions& held, int now) {
    me.controls = ControlsOf(held);
    Acted acted = me.Control(bullets, levels, level, now);
    me.Collide(levels, level);
    return acted;
}

void Run::LogicStep() {
    step_clock = anim_time;
    events = StepEvents();
    const bool was_on_floor = me.jumpable;
    Acted acted = StepPlayer(me, bullets, assets->levels, level, held, step_clock);
    events.shot = acted.fired;
    events.jumped = acted.jumped;
    TakeFooting(was_on_floor);
    if (me.jumpable) {
        last_floor = me.pos;
    }
    // Taken back within the step it fell in, so the end tests never see the
    // fall and a demo steps through the rescue as the game did. The player
    // stands there, as it stood: no landing follows.
    if (assists.abyss_rescue && InAbyss()) {
        me.pos = last_floor;
        me.vel = Vec2f(0, 0);
        me.jumpable = true;
        floor_y = me.pos.my;
        seconds_lost = AddToScore(seconds_lost, ABYSS_RESCUE_SECONDS);
        ++rescues;
        events.rescued = true;
    }
    assets->levels.MoveTargets(targets, level);
    std::vector<const Animation*> killed;
    killcount += Kill(bullets, targets, blood, random, &killed);
    for (const Animation* walk : killed) {
        events.killed.push_back(assets->KindOf(walk));
    }
    BloodStep(blood, random);
    const int left = RemainingTime();
    events.second_gone = left != seconds_left;
    events.seconds_left = seconds_left = left;
}

void Run::TakeFooting(bool was_on_floor) {
    if (was_on_floor && !me.jumpable) {
        takeoff_y = floor_y;
    }
    if (!was_on_floor && me.jumpable) {
        // Counted in whole rows of tiles: the feet rest a fraction below a row's top.
        const int th = assets->levels.TileHeight();
        events.landed = true;
        events.fall_rows = static_cast<int>(me.pos.my) / th - static_cast<int>(takeoff_y) / th;
    }
    if (me.jumpable) {
        floor_y = me.pos.my;
    }
    if (me.jumpable || me.pos.my <= takeoff_y) {
        drop_x = me.pos.mx;
    }
}

// The feet stand on a floor anywhere along a line this far either side of them.
static const float FEET_HALF_SPAN = 50;
// A floor further ahead than this was no jump's aim.
static const int MOST_CELLS_SHORT = 20;
// Floors up to this many rows above the one left count as within reach.
static const int ROWS_REACHED = 4;

int Run::CellsShort() const {
    const Levels& set = assets->levels;
    const int tw = set.TileWidth();
    const int th = set.TileHeight();
    const int rows = (set.Height(level) - FRAME_H) / th;
    const int takeoff_row = static_cast<int>(takeoff_y) / th;
    const float front = drop_x + FEET_HALF_SPAN;
    // Columns wholly ahead of the front edge: one it reaches into would hold the feet.
    const int first = static_cast<int>(std::floor(front / tw)) + 1;
    for (int cx = std::max(0, first); cx <= first + MOST_CELLS_SHORT; ++cx) {
        for (int cy = std::max(0, takeoff_row - ROWS_REACHED); cy < rows; ++cy) {
            // A floor's top: a wall cell with room above it.
            const float px = static_cast<float>(cx * tw);
            if (set.Collide(Vec2f(px, static_cast<float>(cy * th + 1)), level) &&
                (cy == 0 || !set.Collide(Vec2f(px, static_cast<float>((cy - 1) * th + 1)), level))) {
                return std::max(1, static_cast<int>(std::ceil((px - front) / tw)));
            }
        }
    }
    return 0;
}

void Run::DrawFrame(BITMAP* buffer, FONT* font) {
    const ViewOrigin view = ViewOf(me.pos);
    const int x0 = view.x;
    const int y0 = view.y;
    assets->levels.DrawBackground(x0, y0, level, buffer);
    assets->levels.Draw(x0, y0, level, targets, buffer);
    if (behind_player) {
        behind_player(buffer, x0, y0);
    }
    me.Draw(buffer);
    Blood::DrawAll(blood, x0, y0, buffer, blood_shown);
    for (Bullet& bullet : bullets) {
        bullet.Draw(x0, y0, buffer);
    }
    DrawHud(buffer, font);
    for (const auto& draw : over_frame) {
        draw(buffer, font);
    }
}

void DrawHudText(BITMAP* dest, FONT* font, const HudText& line) {
    const int ink = makecol(HUD_INK[0], HUD_INK[1], HUD_INK[2]);
    const int rim = makecol(HUD_RIM[0], HUD_RIM[1], HUD_RIM[2]);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0) {
                textout_ex(dest, font, line.text.c_str(), line.x + dx, line.y + dy, rim, -1);
            }
        }
    }
    textout_ex(dest, font, line.text.c_str(), line.x, line.y, ink, -1);
}

std::vector<HudText> Run::HudLines(FONT* font, int width) const {
    // At the frame's own width the margins are these; narrower, in proportion.
    const int margin = 40 * width / FRAME_W;
    const int top = 20 * width / FRAME_W;
    const int GAP = 8;
    const std::array<int, 6> figures = HudFigures();
    char kills[64], where[64], seconds[64];
    std::snprintf(kills, sizeof kills, "Kill Count: %d / %d", figures[0], figures[1]);
    if (practising) {
        std::snprintf(where, sizeof where, "Level %d/%d  Practice", figures[2], figures[3]);
    } else {
        std::snprintf(where, sizeof where, "Level %d/%d  Score %d", figures[2], figures[3],
                      figures[4]);
    }
    std::snprintf(seconds, sizeof seconds, "%d seconds remain", figures[5]);
    int kills_end = margin + text_length(font, kills);
    int seconds_start = width - margin - text_length(font, seconds);
    int where_length = text_length(font, where);
    if (width < FRAME_W && kills_end + GAP + where_length + GAP > seconds_start) {
        // Narrower than the frame, row after row as they fit: the kills, the
        // seconds beside them or below, then the level and score centred.
        const int pitch = text_height(font) + 4;
        int seconds_y = kills_end + GAP > seconds_start ? top + pitch : top;
        return {{kills, margin, top},
                {where, (width - where_length) / 2, seconds_y + pitch},
                {seconds, seconds_start, seconds_y}};
    }
    // Centred in the room between the other two, which may differ in length.
    int where_x = (kills_end + seconds_start - where_length) / 2;
    return {{kills, margin, top}, {where, where_x, top}, {seconds, seconds_start, top}};
}

std::array<int, 6> Run::HudFigures() const {
    return {killcount,           assets->levels.KillsRequired(level), level + 1,
            assets->levels.count, score,                              RemainingTime()};
}

void Run::DrawHud(BITMAP* buffer, FONT* font) const {
    std::array<int, 6> figures = HudFigures();
    int depth = bitmap_color_depth(buffer);
    const int scale = std::max(1, hud_scale);
    if (figures != hud.figures || font != hud.font || buffer->w != hud.w || depth != hud.depth ||
        scale != hud.scale) {
        const int width = buffer->w / scale;
        std::vector<HudText> lines = HudLines(font, width);
        // Every line lies below the top of the frame; the strip reaches down
        // to the bottom of its rim.
        int bottom = 0;
        for (const HudText& line : lines) {
            bottom = std::max(bottom, line.y + text_height(font) + 1);
        }
        BITMAP* strip = create_bitmap_ex(depth, width, std::max(1, bottom));
        if (strip == nullptr) {
            for (const HudText& line : lines) {
                DrawHudText(buffer, font, line);
            }
            return;
        }
        clear_to_color(strip, bitmap_mask_color(strip));
        for (const HudText& line : lines) {
            DrawHudText(strip, font, line);
        }
        if (scale > 1) {
            BITMAP* large = create_bitmap_ex(depth, width * scale, strip->h * scale);
            if (large != nullptr) {
                stretch_blit(strip, large, 0, 0, strip->w, strip->h, 0, 0, large->w, large->h);
                destroy_bitmap(strip);
                strip = large;
            }
        }
        hud.sprite = Sprite(strip, false);
        destroy_bitmap(strip);
        hud.figures = figures;
        hud.font = font;
        hud.w = buffer->w;
        hud.depth = depth;
        hud.scale = scale;
    }
    hud.sprite.Draw(buffer, 0, 0);
}

int Run::TimeLimit() const {
    long long limit = static_cast<long long>(assets->levels.TimeLimit(level)) *
                      assists.time_percent / 100;
    return static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(INT_MIN, limit)));
}

int Run::RemainingTime() const {
    // Two truncated quotients: an attempt that starts at tick 29 loses its
    // first second at tick 30.
    return AddToScore(TimeLimit() - (anim_time / 30 - start_time / 30), -seconds_lost);
}

bool Run::InAbyss() const {
    return me.pos.mx < ABYSS_LEFT || me.pos.mx > assets->levels.Width(level) + ABYSS_RIGHT_MARGIN ||
           me.pos.my > assets->levels.Height(level) + ABYSS_BOTTOM_MARGIN;
}

Ending Run::EndTest() {
    if (killcount >= assets->levels.KillsRequired(level)) {
        return WIN;
    }
    if (held.Held(Action::SKIP) && leveltoggle) {
        level_skipped = true;
        return WIN;
    }
    if (RemainingTime() < 0) {
        return TIME_UP;
    }
    if (InAbyss()) {
        return ABYSS;
    }
    return NOT_YET;
}

int Run::Bonus() const {
    if (level_skipped) {
        return 0;
    }
    int left = RemainingTime();
    // A win by kills can come after the time is up, which would otherwise take points away.
    return left < 0 ? 0 : left;
}

// The skip action is not passed on to the player; EndTest reads it from `held` itself.
Controls ControlsOf(const Actions& actions) {
    Controls controls;
    controls.run = actions.Held(Action::RUN);
    controls.crouch = actions.Held(Action::CROUCH);
    controls.fire = actions.Held(Action::FIRE);
    return controls;
}
