#include "hearing/heard.h"

#include "sound/sound.h"

#include <algorithm>

StepListener::Counts StepListener::CountTargets(const Run& run) {
    Counts c;
    for (const Target& t : run.targets) {
        if (t.walk == &run.assets->troll) {
            c.troll++;
        } else if (t.walk == &run.assets->child) {
            c.child++;
        } else if (t.walk == &run.assets->old) {
            c.old++;
        }
    }
    return c;
}

void StepListener::Start(const Run& run) {
    last_shot = run.me.last_bul_add;
    targets = CountTargets(run);
    state = run.me.state;
    on_floor = run.me.jumpable;
    floor_y = takeoff = run.me.pos.my;
    seconds_left = run.RemainingTime();
}

StepSounds StepListener::Heard(const Run& run) {
    StepSounds heard;
    const Player& me = run.me;
    heard.shot = me.last_bul_add != last_shot;
    last_shot = me.last_bul_add;

    Counts now = CountTargets(run);
    heard.troll_bursts = std::max(0, targets.troll - now.troll);
    heard.child_bursts = std::max(0, targets.child - now.child);
    heard.old_bursts = std::max(0, targets.old - now.old);
    targets = now;

    // Letting go of the crouch on a floor is the jump.
    heard.jump = state == CROUCH && on_floor && me.state != CROUCH;
    state = me.state;

    // A fall is how far below the floor it left the player lands.
    if (on_floor && !me.jumpable) {
        takeoff = floor_y;
    }
    if (!on_floor && me.jumpable) {
        // Counted in whole rows of tiles: the feet rest a fraction below a row's top.
        const int th = run.assets->levels.TileHeight();
        heard.landing =
            static_cast<int>(me.pos.my) / th - static_cast<int>(takeoff) / th > LANDING_ROWS;
    }
    on_floor = me.jumpable;
    if (on_floor) {
        floor_y = me.pos.my;
    }

    int left = run.RemainingTime();
    heard.tick = left != seconds_left && left >= 0 && left <= TICKING_SECONDS;
    seconds_left = left;
    return heard;
}

void PlayStepSounds(const StepSounds& heard) {
    if (heard.shot) {
        PlayShot();
    }
    if (heard.troll_bursts > 0) {
        PlayEffect(Effect::BURST_TROLL);
    }
    if (heard.child_bursts > 0) {
        PlayEffect(Effect::BURST_CHILD);
    }
    if (heard.old_bursts > 0) {
        PlayEffect(Effect::BURST_OLD);
    }
    if (heard.jump) {
        PlayEffect(Effect::JUMP);
    }
    if (heard.landing) {
        PlayEffect(Effect::LAND);
    }
    if (heard.tick) {
        PlayEffect(Effect::TICK);
    }
}

static void PlayEndingSound(Ending ending) {
    switch (ending) {
    case NOT_YET:
        break;
    case TIME_UP:
        PlayEffect(Effect::TIME_UP);
        break;
    case ABYSS:
        PlayEffect(Effect::FALL);
        break;
    case WIN:
        PlayEffect(Effect::LEVEL_WON);
        break;
    }
}

PlayListener HearPlay(StepListener& listener, std::function<void(const StepSounds&)> play) {
    PlayListener heard;
    heard.attempt_started = [&listener](const Run& run) {
        listener.Start(run);
        PlayMusic(run.level < LATE_LEVELS_FROM ? Music::LEVEL : Music::LATE_LEVELS);
    };
    heard.step_done = [&listener, play](const Run& run) { play(listener.Heard(run)); };
    // The level's music gives way to the sound of how it ended, which rings
    // out into the quiet bed under the picture.
    heard.settled = [](const Run&, const Settled& settled) {
        PlayMusic(Music::INTERLUDE);
        PlayEndingSound(settled.ending);
    };
    return heard;
}
