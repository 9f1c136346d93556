// The whole game played in one run from the levels' scripts, and recorded as
// a demo: the run goes from level to level as the game does, each attempt
// playing its level's script from the start (a lost attempt plays it again,
// on the targets the run's random sequence now spawns), and it ends with the
// initials AAA.
#pragma once

#include "proving/replayer.h"
#include "playback/playback.h"

#include <ostream>
#include <string>
#include <vector>

// Gives up on a level no script wins this many times in a row.
const int WHOLE_GAME_MOST_ATTEMPTS = 20;

// Writes the demo to `out`; returns what went wrong, or "" when every level
// was won. The data folder is the working directory, as for the replays.
inline std::string RecordWholeGame(const std::string& scripts, std::ostream& out) {
    std::vector<Moves> moves;
    for (const std::string& map : LevelMapNames()) {
        moves.push_back(Moves::Load(ScriptOfMap(scripts, map)));
        if (!moves.back().error.empty()) {
            return moves.back().error;
        }
    }
    anim_time = 0;
    std::streambuf* trace = std::cout.rdbuf(nullptr);
    Run run;
    Input input;
    DemoRecorder recorder(out);
    recorder.Begin(run);
    size_t hold = 0;
    int held = 0;
    int lost = 0;
    // The animation clock goes on at half the logic rate, as the real timers do.
    SteppedClock clock;
    PassSource source = clock.Source(
        [&] {
            const std::vector<Hold>& holds = moves[run.level].holds;
            while (hold < holds.size() && held == holds[hold].ticks) {
                ++hold;
                held = 0;
            }
            HoldKeys(hold < holds.size() ? holds[hold].keys : "", input.bindings);
            ++held;
            return input.Sample();
        },
        [&] { return lost == WHOLE_GAME_MOST_ATTEMPTS; });
    source.before_attempt = [&](Run&) {
        hold = 0;
        held = 0;
    };
    source.show_ending = [&](const Settled& settled) {
        lost = settled.ending == WIN ? 0 : lost + 1;
    };
    PlayListeners listeners;
    listeners.Add(recorder.Listener());
    bool won = run.PlayLevels(nullptr, nullptr, source, listeners);
    HoldKeys("", input.bindings);
    recorder.Finish(run.score, won ? "AAA" : "", clock.ticks);
    std::cout.rdbuf(trace);
    if (!won) {
        return "level " + std::to_string(run.level + 1) + " was lost " +
               std::to_string(WHOLE_GAME_MOST_ATTEMPTS) + " times in a row";
    }
    return "";
}
