// Long play headless: the run over every shipped level for many logic steps,
// with random input and the levels' own winning scripts, drawn as it goes.
// The bullet and blood lists stay within what the rules allow, and the heap
// does not grow. INFAMY_SOAK_STEPS sets the length (216000 steps are an hour
// of game time); run it under the sanitizer build to look for memory faults.
#include "game/play.h"

#include "support.h"

#include "harness/headless.h"
#include "proving/moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own count: its allocator bypasses the C library's.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Any of the play keys held for a number of logic ticks.
struct Mash {
    int ticks;
    std::vector<int> keys;
};

const int PLAY_KEYS[] = {KEY_RIGHT, KEY_LEFT, KEY_SPACE, KEY_UP, KEY_DOWN, KEY_LCONTROL};

void HoldOnly(const std::vector<int>& keys) {
    for (int k : PLAY_KEYS) {
        key[k] = std::find(keys.begin(), keys.end(), k) != keys.end();
    }
}

// A level's winning script, assets/levels/levelNN.moves, as keys held.
std::vector<Mash> ReadScript(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.moves", level + 1);
    std::string here = __FILE__;
    Moves moves = Moves::Load(here.substr(0, here.rfind('/')) + "/../assets/levels/" + name);
    EXPECT_EQ("", moves.error);
    std::vector<Mash> script;
    for (const Hold& hold : moves.holds) {
        Mash mash{hold.ticks, {}};
        for (char letter : hold.keys) {
            mash.keys.push_back(KeyOfLetter(letter));
        }
        script.push_back(mash);
    }
    return script;
}

// A player mashing keys for up to a second and a half: mostly running right
// and firing, now and then crouching, jumping or firing backwards; or, in
// place, only crouching and jumping.
Mash RandomMash(std::mt19937& random, bool in_place) {
    std::uniform_real_distribution<double> chance(0, 1);
    const double MASHING[] = {0.6, 0.15, 0.5, 0.15, 0.05, 0.1};
    // Crouching and jumping on the spot: no running, and no shots, whose
    // recoil would carry him off; the clock runs out.
    const double IN_PLACE[] = {0, 0, 0, 0.3, 0.1, 0.2};
    const double* odds = in_place ? IN_PLACE : MASHING;
    Mash mash{std::uniform_int_distribution<int>(1, 90)(random), {}};
    for (int i = 0; i < 6; ++i) {
        if (chance(random) < odds[i]) {
            mash.keys.push_back(PLAY_KEYS[i]);
        }
    }
    return mash;
}

std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// By default the run goes round every level at least once: a lap plays each
// level at most twice (a random attempt, then its script, which wins), each
// attempt within the level's time limit and the second the clock shows 0.
long SoakSteps(const Levels& levels) {
    const char* env = std::getenv("INFAMY_SOAK_STEPS");
    if (env != nullptr) {
        return std::atol(env);
    }
    const long TICKS_PER_SECOND = 60;
    long lap = 0;
    for (int l = 0; l < levels.count; ++l) {
        lap += 2 * (levels.TimeLimit(l) + 1) * TICKS_PER_SECOND;
    }
    return std::max(20000L, lap);
}

// The most drops one burst can make: a sample every 5 pixels or more in each
// direction of the largest figure image.
int MostDropsPerBurst(const Run& run) {
    int most = 0;
    for (const Animation* a : {&run.assets->child, &run.assets->troll, &run.assets->old}) {
        for (int i = 0; i < a->frame_count; ++i) {
            const Image* image = a->frame_array[i].image;
            most = std::max(most, ((image->w + 4) / 5) * ((image->h + 4) / 5));
        }
    }
    return most;
}

} // namespace

TEST(Soak, LongPlayStaysBoundedAndLeaksNothing) {
    TempDir dir;
    ASSERT_EQ("", LinkDataFiles(DATA_DIR, dir.path));
    // A player who has won the game before: Tab skips a level that keeps
    // beating him, so the run goes round all of them.
    dir.Write("gamewon", "toggle ");
    WorkIn in(dir.path);
    FakeScreen screen;
    MutedTrace muted;
    anim_time = 0;
    ::Run run;
    ASSERT_TRUE(run.leveltoggle);
    BITMAP* buffer = create_bitmap(800, 600);
    ASSERT_NE(nullptr, buffer);
    const int levels = run.assets->levels.count;
    ASSERT_GT(levels, 0);
    std::vector<std::vector<Mash>> scripts;
    for (int l = 0; l < levels; ++l) {
        scripts.push_back(ReadScript(l));
    }

    // A shot lives 16 animation ticks and the next comes 10 ticks later at
    // the soonest: two bullets at most. A drop outlives its burst by at most
    // 19 + 59 ticks; bullets alive in such a window were fired over 94 ticks,
    // at most 10 of them, each killing at most one target.
    const std::size_t MOST_BULLETS = 2;
    const std::size_t MOST_BLOOD = 10 * static_cast<std::size_t>(MostDropsPerBurst(run));
    // Between attempts a picture screen is shown: the animation clock runs on
    // with no logic step, so old shots and drops are gone by the next step.
    // The wait ends on a multiple of every cycle length (and of the second),
    // so a scripted attempt sees the clocks as the script was made with.
    const int PICTURE_WAIT = 80, CLOCK_PHASE = 480;
    // Lost attempts in a row after which the player skips the level.
    const int GIVE_UP = 3;

    const long steps = SoakSteps(run.assets->levels);
    const long warm_up = steps / 10;
    std::mt19937 random(7);
    std::vector<Mash> pending;
    enum Mode { SCRIPT, MASHING, IN_PLACE, SKIP } mode = SCRIPT;
    long attempt = 0;
    int lost_in_a_row = 0;
    std::size_t most_bullets = 0, most_blood = 0;
    long endings[4] = {0, 0, 0, 0};
    std::vector<long> played(levels, 0), killed_off(levels, 0), skipped(levels, 0);
    long laps = 0, script_played = 0, script_won = 0;
    std::size_t heap_warm = 0, heap_end = 0;
    long rss_warm = 0, rss_end = 0;
    // Two logic steps a pass, as the game takes them when a frame is slow: a
    // frame is drawn on every animation tick.
    SteppedClock clock;
    clock.steps_per_pass = 2;
    auto started = std::chrono::steady_clock::now();

    long step = 0;
    int hold_left = 0;
    bool measure = false, broken = false;
    Input input;
    auto controls = [&] {
        if (hold_left == 0) {
            Mash mash = pending.empty() ? RandomMash(random, mode == IN_PLACE) : pending.back();
            if (!pending.empty()) {
                pending.pop_back();
            }
            HoldOnly(mash.keys);
            hold_left = mash.ticks;
        }
        key[KEY_TAB] = mode == SKIP;
        --hold_left;
        return input.Sample();
    };
    auto before_attempt = [&](::Run& r) {
        // Every other attempt plays the level's script, on the random
        // sequence it was found with; the others are random, now and then
        // one that waits for the time to run out.
        mode = lost_in_a_row >= GIVE_UP ? SKIP
               : attempt % 2 == 0       ? SCRIPT
               : attempt % 16 == 7      ? IN_PLACE
                                        : MASHING;
        ++attempt;
        pending.clear();
        if (mode == SCRIPT) {
            pending.assign(scripts[r.level].rbegin(), scripts[r.level].rend());
            r.random.Seed(1);
            // The player as a fresh run has him, as the script was found: a
            // crouch left over from the last attempt would make him jump.
            r.me.state = STAND;
            r.me.jumpable = false;
            r.me.last_bul_add = anim_time;
        }
        clock.ticks = 0;
        hold_left = 0;
        played[r.level]++;
    };
    auto after_step = [&] {
        const ::Run& r = run;
        most_bullets = std::max(most_bullets, r.bullets.size());
        most_blood = std::max(most_blood, r.blood.size());
        // The heap is compared at the same moment of every attempt: after its
        // first step, when the old shots and drops are gone and the lists hold
        // just the fresh targets.
        if (measure) {
            measure = false;
            EXPECT_TRUE(r.blood.empty()) << "drops outlived the picture screen";
            std::size_t heap = HeapInUse();
            if (heap_warm == 0) {
                heap_warm = heap;
                rss_warm = ResidentKiB();
            }
            heap_end = heap;
            rss_end = ResidentKiB();
        }
        if (r.bullets.size() > MOST_BULLETS || r.blood.size() > MOST_BLOOD) {
            ADD_FAILURE() << "step " << step << ": " << r.bullets.size() << " bullets (bound "
                          << MOST_BULLETS << "), " << r.blood.size() << " drops (bound "
                          << MOST_BLOOD << ")";
            broken = true;
        }
        ++step;
    };
    PassSource source = clock.Source(
        controls, [&] { return step >= steps || broken; }, after_step);
    source.before_attempt = before_attempt;
    source.show_ending = [&](const Settled& settled) {
        endings[settled.ending]++;
        script_played += mode == SCRIPT;
        script_won += mode == SCRIPT && settled.ending == WIN;
        lost_in_a_row = settled.ending == WIN ? 0 : lost_in_a_row + 1;
        if (settled.ending == WIN) {
            (run.level_skipped ? skipped : killed_off)[settled.level]++;
        }
        int next = anim_time + PICTURE_WAIT;
        anim_time = next + (CLOCK_PHASE - next % CLOCK_PHASE) % CLOCK_PHASE;
        measure = step >= warm_up;
    };
    // As the game goes on, but after the last level the first comes again.
    while (run.PlayLevels(buffer, font, source)) {
        run.level = 0;
        ++laps;
    }
    HoldOnly({});
    key[KEY_TAB] = 0;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    destroy_bitmap(buffer);

    std::string per_level;
    long kills_won = 0;
    for (int l = 0; l < levels; ++l) {
        per_level += " " + std::to_string(killed_off[l]) + "+" + std::to_string(skipped[l]) + "/" +
                     std::to_string(played[l]);
        kills_won += killed_off[l];
    }
    std::printf("[ figures  ] %ld steps (%.1f min of game time) in %.1f s; %ld attempts: won %ld, "
                "time up %ld, abyss %ld; scripts won %ld of %ld; %ld laps; per level "
                "won+skipped/played:%s\n",
                steps, steps / 3600.0, seconds, attempt, endings[WIN], endings[TIME_UP],
                endings[ABYSS], script_won, script_played, laps, per_level.c_str());
    std::printf("[ figures  ] most bullets %zu (bound %zu), most blood drops %zu (bound %zu); "
                "heap after attempt starts %zu -> %zu bytes, resident %ld -> %ld KiB\n",
                most_bullets, MOST_BULLETS, most_blood, MOST_BLOOD, heap_warm, heap_end, rss_warm,
                rss_end);

    for (int l = 0; l < levels; ++l) {
        EXPECT_GT(played[l], 0) << "level " << l + 1 << " was never played";
    }
    EXPECT_GT(kills_won, 0) << "no level was won by its kills";
    EXPECT_GT(endings[TIME_UP], 0) << "the time never ran out";
    EXPECT_GT(endings[ABYSS], 0) << "nobody fell into the abyss";
    // The lists are the only thing that grows with play, and they are empty
    // but for the targets at each attempt start; a few kilobytes of slack for
    // the library's own buffers.
    ASSERT_GT(heap_warm, 0u) << "no attempt started after the warm-up";
    const std::size_t HEAP_SLACK = 16 * 1024;
    EXPECT_LE(heap_end, heap_warm + HEAP_SLACK);
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer holds freed memory back for a while, so there only the heap
    // count says anything.
    const long RESIDENT_SLACK_KIB = 2048;
    EXPECT_LE(rss_end, rss_warm + RESIDENT_SLACK_KIB);
#endif
}
