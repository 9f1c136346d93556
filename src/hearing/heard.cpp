/*
 * Turns the events of a logic step into sound requests and wires them into a play listener. For
 * each step done, the listener passes the run's events through SoundsOf and hands the resulting
 * plain value to `play`, so what is heard is decided apart from the playing of it. Music is chosen
 * when an attempt starts and replaced when it settles.
 */
#include "hearing/heard.h"

#include "sound/sound.h"

StepSounds SoundsOf(const StepEvents& events) {
    StepSounds heard;
    heard.shot = events.shot;
    for (CellKind kind : events.killed) {
        // The comparison adds 0 or 1, so two trolls killed in one step count 2.
        heard.troll_bursts += kind == TROLL;
        heard.child_bursts += kind == CHILD;
        heard.old_bursts += kind == OLD_MAN;
    }
    heard.jump = events.jumped;
    // With LANDING_ROWS at 3, a fall of 3 rows is silent and one of 4 is heard.
    heard.landing = events.landed && events.fall_rows > LANDING_ROWS;
    heard.tick =
        events.second_gone && events.seconds_left >= 0 && events.seconds_left <= TICKING_SECONDS;
    return heard;
}

void PlayStepSounds(const StepSounds& heard) {
    if (heard.shot) {
        PlayShot();
    }
    // However many burst in the same step, the effect is started once.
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

PlayListener HearPlay(std::function<void(const StepSounds&)> play) {
    PlayListener heard;
    heard.attempt_started = [](const Run& run) {
        const Act* act = run.assets->levels.acts.Of(run.level);
        if (act != nullptr && !act->music.empty()) {
            PlayActMusic(act->music);
        } else {
            PlayMusic(run.level < LATE_LEVELS_FROM ? Music::LEVEL : Music::LATE_LEVELS);
        }
    };
    // `play` is captured by value, so the listener can outlive this call.
    heard.step_done = [play](const Run& run) { play(SoundsOf(run.events)); };
    // The level's music gives way to the sound of how it ended, which rings
    // out into the quiet bed under the picture.
    heard.settled = [](const Run&, const Settled& settled) {
        PlayMusic(Music::INTERLUDE);
        PlayEndingSound(settled.ending);
    };
    return heard;
}
