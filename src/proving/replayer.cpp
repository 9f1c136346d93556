/*
 * Plays key scripts through the game's own attempt loop and reports how the attempt stands. A
 * replayer owns a run, a stepped clock and a key array; Restart puts them at an attempt's start,
 * Play feeds the script in through the key bindings, and Result reads the ending and counts back.
 * The animation clock is shared with the game code, so it is reset along with the replayer's own
 * state.
 */
#include "proving/replayer.h"

#include "core/datafiles.h"
#include "core/fileread.h"

#include <fstream>
#include <iomanip>
#include <sstream>

std::string Outcome::Describe() const {
    // Indexed directly by `ending`, so the order must match the values of Ending.
    const char* names[] = {"not over", "won", "time up", "fell into the abyss"};
    std::ostringstream out;
    out << names[ending] << " after " << ticks << " ticks (" << std::fixed << std::setprecision(1)
        << ticks / 60.0 << " s): " << kills << " / " << required << " kills, " << remaining
        << " of " << time_limit << " seconds left (" << TimeNeeded() << " needed)";
    return out.str();
}

Replayer::Replayer(int level, unsigned seed, const std::string& level_list) {
    input.keys = keys;
    anim_time = 0;
    run = std::make_unique<Run>(level_list);
    run->level = level;
    Restart(seed);
}

Replayer::Replayer(const Run& run) : run(std::make_unique<Run>(run)) {
    // Input reads this object's own array, which is why a replayer must not be copied.
    input.keys = keys;
}

void Replayer::Restart(unsigned seed) {
    anim_time = 0;
    clock = SteppedClock();
    run->me =
        Player(&run->assets->slow, &run->assets->fast, &run->assets->crouch, &run->assets->shoot);
    run->bullets.clear();
    run->blood.clear();
    // Seeded before StartAttempt, so that what the start draws repeats for the same seed.
    run->random.Seed(seed);
    QuietSpawns quiet;
    run->StartAttempt();
}

Outcome Replayer::Result() const {
    Outcome o;
    o.ending = run->EndTest();
    o.ticks = clock.ticks;
    o.kills = run->killcount;
    o.required = run->assets->levels.KillsRequired(run->level);
    o.remaining = run->RemainingTime();
    o.time_limit = run->assets->levels.TimeLimit(run->level);
    return o;
}

Outcome Replayer::Play(const Moves& moves, const std::function<void(Replayer&)>& after_tick,
                       const PlayListeners& listeners) {
    // Local to the call: a further Play begins its script at the first hold while run and clock
    // carry on.
    size_t hold = 0;
    int held = 0;
    PassSource source = clock.Source(
        [&] {
            HoldKeys(moves.holds[hold].keys, input.bindings, keys);
            ++held;
            return input.Sample(Input::KEYS);
        },
        [&] {
            // With holds of 4 and 6 ticks, the fourth sample makes `held` 4 and this moves on to
            // the second hold; a loop, so that holds of 0 ticks are passed over too.
            while (hold < moves.holds.size() && held == moves.holds[hold].ticks) {
                ++hold;
                held = 0;
            }
            return hold == moves.holds.size();
        },
        [this, &after_tick] {
            if (after_tick) {
                after_tick(*this);
            }
        });
    run->PlayOn(nullptr, nullptr, source, listeners);
    return Result();
}

std::vector<std::string> LevelMapNames() {
    // Read as the game reads it: a list that is no regular file (a FIFO,
    // /dev/zero) or too long names no map here, and the game's own reader
    // says why when the level is loaded.
    std::string text, why;
    // The extra byte tells a file over the limit from one exactly at it.
    if (!ReadFileStart(LEVEL_LIST, MAX_TEXT_FILE_BYTES + 1, text, why) ||
        text.size() > MAX_TEXT_FILE_BYTES) {
        return {};
    }
    std::istringstream in(text);
    std::string tile;
    // Stays 0 when the header cannot be read, which gives an empty list.
    int count = 0;
    in >> tile >> tile >> tile >> count;
    std::vector<std::string> maps;
    std::string map;
    int kills, time;
    for (int i = 0; i < count && in >> map >> kills >> time; ++i) {
        maps.push_back(map);
    }
    return maps;
}

std::string ScriptOfMap(const std::string& folder, const std::string& map) {
    // A name without a dot is kept whole, as rfind then returns npos.
    return folder + "/" + map.substr(0, map.rfind('.')) + ".moves";
}
