/*
 * Runs a ghost of the level's best beside a live attempt, and gathers such bests from a demo by
 * playing it through. Each attempt start replaces the ghost, each step moves it once, and Draw
 * reads it without changing it. BestsOfDemo reuses ProgressKeeper on a copy of the run to find the
 * bests.
 */
#include "practice/race.h"

#include "core/clocks.h"
#include "levels/levels.h"
#include "playback/playback.h"
#include "practice/keeper.h"

#include <thread>

void GhostRace::AttemptStarted(const Run& run, const Best* best) {
    ghost.reset();
    if (best != nullptr && !best->demo.attempts.empty()) {
        ghost = std::make_unique<Ghost>(run.me, best->demo.attempts[0], best->start,
                                        run.assets->levels.StartPos(run.level));
    }
    // A key still down from before the attempt is no new press.
    was_held = run.held.Held(Action::GHOST);
}

void GhostRace::StepDone(const Run& run) {
    if (ghost) {
        // Stepped even while hidden, so that it is at the right place when shown again.
        ghost->Step(run.assets->levels);
    }
    bool held = run.held.Held(Action::GHOST);
    if (held && !was_held) {
        shown = !shown;
        if (toggled) {
            toggled(shown);
        }
    }
    was_held = held;
}

PlayListener GhostRace::Listener(std::function<const Best*(const Run&)> best_of) {
    PlayListener listener;
    listener.attempt_started = [this, best_of](const Run& run) { AttemptStarted(run, best_of(run)); };
    listener.step_done = [this](const Run& run) { StepDone(run); };
    return listener;
}

void GhostRace::Draw(BITMAP* buffer, int x0, int y0) const {
    if (shown && ghost) {
        ghost->Draw(buffer, x0, y0);
    }
}

Progress BestsOfDemo(const Demo& demo, const Run& run, uint32_t levels) {
    Progress bests;
    std::thread player_thread([&] {
        // The demo's clocks are this thread's own: the game's timers go on.
        // Its attempts are none of the player's: standard output, which
        // tells each of those, hears nothing of them.
        OwnClocks clocks;
        QuietSpawns quiet;
        Run played = run;
        played.level = 0;
        played.score = 0;
        // The empty path keeps the bests in memory, away from the player's progress file.
        ProgressKeeper keeper("", levels, played.assets->levels);
        PlayListeners listeners;
        listeners.Add(keeper.Listener(false));
        DemoPlayer player(demo);
        player.SetUp(played);
        played.PlayLevels(nullptr, nullptr, DemoSource(player), listeners);
        bests = keeper.progress;
    });
    // The thread uses this function's locals by reference, so it must end before they do; the
    // caller waits for the whole demo.
    player_thread.join();
    return bests;
}
