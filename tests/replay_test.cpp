// Every shipped level can be won: its input script (assets/levels/*.moves),
// replayed through the game's own logic step on the generated data folder,
// reaches the kill count with at least a fifth of the time left. A change to
// the physics, the figures or a map that breaks a script fails here; the
// script is then found again with infamy-replay --search.
#include "support.h"

#include "harness/headless.h"
#include "proving/replayer.h"
#include "proving/tolerance.h"
#include "core/datafiles.h"
#include "paths/paths.h"
#include "state/gamewon.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string SourceDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/..";
}

// The shipped scripts, beside the map sources.
std::string ScriptFor(const std::string& map) {
    return ScriptOfMap(SourceDir() + "/assets/levels", map);
}

// The jitter's seed for this run: INFAMY_TOLERANCE_SEED when set (to replay
// a failure), else a fresh one. Either way it is printed, and named by every
// failure.
std::uint64_t JitterSeed() {
    static const std::uint64_t seed = [] {
        const char* given = std::getenv("INFAMY_TOLERANCE_SEED");
        std::uint64_t s = given != nullptr ? std::strtoull(given, nullptr, 10)
                                           : Tolerance::FreshSeed();
        std::printf("jitter seed %llu (INFAMY_TOLERANCE_SEED=%llu replays it)\n",
                    static_cast<unsigned long long>(s), static_cast<unsigned long long>(s));
        return s;
    }();
    return seed;
}

// Fewer trials than the tool's 400, to keep make test quick, and a lower
// bar, so that the test is not flaky at any seed. A level's script is
// designed to win its act's share of trials or more (the table in
// docs/modding.md, 400 trials at a seed no search saw); with p = 0.95 the
// wins in 200 trials are binomial with mean 190 and standard deviation 3.1,
// and fewer than 170 (85 %) has a chance below 1e-7 a level; with p = 0.90
// (mean 180, sd 4.2) fewer than 160 (80 %) has one below 1e-5, and with
// p = 0.85 (mean 170, sd 5.0) fewer than 150 (75 %) one below 1e-4. A script
// 10 points below its act's figure fails here about half the time.
// The acts ask more of a person's timing as they go: the first act's
// scripts are made to win 95 % of trials with every key 9 ticks off, the
// second's 90 % and the third's 85 % with keys 6 ticks off. The bars here are
// as far below each (4 standard deviations or more) as the first is: a
// script at its act's figure fails here less than once in 10,000 runs.
const int TEST_TRIALS = 200;
const int TEST_PERCENT_OF_ACT[] = {85, 85, 80, 75}; // no acts, then the acts 1 to 3

int TestPercent(const Replayer& replayer) {
    int act = replayer.run->assets->levels.acts.NumberOf(replayer.run->level);
    return TEST_PERCENT_OF_ACT[std::min(act, 3)];
}

// Whether the script wins enough trials with a person's timing: every press
// and release moved by up to the level's shift.
bool ForgivesAPersonsTiming(Replayer& replayer, const Moves& moves, int level) {
    int k = Tolerance::ShiftFor(replayer);
    const int percent = TestPercent(replayer);
    std::uint64_t seed = JitterSeed();
    int wins = Tolerance::JudgedWins(replayer, moves, k, TEST_TRIALS, seed);
    std::printf("level %d: %d of %d trials win with keys moved by up to %d ticks\n", level + 1,
                wins, TEST_TRIALS, k);
    if (100 * wins < percent * TEST_TRIALS) {
        ADD_FAILURE() << "moved by up to " << k << " ticks, only " << wins << " of "
                      << TEST_TRIALS << " trials win, below " << percent
                      << " %; jitter seed " << seed << " (INFAMY_TOLERANCE_SEED=" << seed
                      << " replays it)";
        return false;
    }
    return true;
}

using ShippedLevels = ShippedDataTest;

} // namespace

TEST_F(ShippedLevels, EveryLevelIsWonByItsScriptWithAFifthOfTheTimeLeft) {
    WorkIn in(dir.path);
    std::vector<std::string> maps = LevelMapNames();
    ASSERT_FALSE(maps.empty());
    for (size_t level = 0; level < maps.size(); ++level) {
        SCOPED_TRACE(ScriptFor(maps[level]));
        Moves moves = Moves::Load(ScriptFor(maps[level]));
        EXPECT_EQ("", moves.error);
        if (!moves.error.empty()) {
            continue;
        }
        Replayer replayer(static_cast<int>(level));
        Outcome o = replayer.Play(moves);
        EXPECT_EQ(WIN, o.ending) << o.Describe();
        EXPECT_FALSE(replayer.run->level_skipped);
        EXPECT_GE(o.kills, o.required) << o.Describe();
        EXPECT_GE(o.remaining, o.TimeNeeded()) << o.Describe();
        std::printf("level %zu: %d ticks, %d / %d kills, %d of %d s left (%d%%)\n", level + 1,
                    o.ticks, o.kills, o.required, o.remaining, o.time_limit,
                    100 * o.remaining / o.time_limit);
    }
}

// The levels rise from easy to hard, as measured: the first is won by
// holding Right and Space and by a script that forgives a fifth of a second
// either way in every key; no later level is won by holding them; every
// script forgives a person's timing (a tenth of a second, a sixth in the
// first act) in nearly every trial; the first three scripts leave 60 % of the
// time or more, the last three 25 to 50 %; no level of the third act is won
// by holding any keys at all without ever letting go.
TEST_F(ShippedLevels, TheLevelsRiseFromEasyToHardAndForgiveAPersonsTiming) {
    WorkIn in(dir.path);
    std::vector<std::string> maps = LevelMapNames();
    const int count = static_cast<int>(maps.size());
    ASSERT_GE(count, 8);
    for (int level = 0; level < count; ++level) {
        SCOPED_TRACE(ScriptFor(maps[level]));
        Moves moves = Moves::Load(ScriptFor(maps[level]));
        ASSERT_EQ("", moves.error);
        Replayer replayer(level);
        Outcome o = replayer.Play(moves);
        ASSERT_EQ(WIN, o.ending) << o.Describe();
        int percent = 100 * o.remaining / o.time_limit;
        if (level < 3) {
            EXPECT_GE(percent, 60) << o.Describe();
        }
        if (level >= count - 3) {
            EXPECT_GE(percent, 25) << o.Describe();
            EXPECT_LE(percent, 50) << o.Describe();
        }
        EXPECT_TRUE(ForgivesAPersonsTiming(replayer, moves, level));
        Moves holding = Tolerance::HoldingRightAndFire(replayer);
        replayer.Restart();
        EXPECT_EQ(level == 0, replayer.Play(holding).ending == WIN)
            << "holding Right and Space " << (level == 0 ? "loses" : "wins");
        if (replayer.run->assets->levels.acts.NumberOf(level) >= 3) {
            for (const char* keys : {"R", "C", "F", "RC", "RF", "CF", "RCF"}) {
                Moves held;
                held.Add(holding.Ticks(), keys);
                replayer.Restart();
                EXPECT_NE(WIN, replayer.Play(held).ending) << "holding " << keys << " wins";
            }
        }
    }
}

// A perfect run of the game, every level won by its script at the first
// attempt, is an evening's game and not a minute's: 5 to 8 minutes of play.
TEST_F(ShippedLevels, APerfectRunOfTheWholeGameTakesFiveToEightMinutes) {
    WorkIn in(dir.path);
    std::vector<std::string> maps = LevelMapNames();
    const int TICKS_PER_MINUTE = 60 * 60;
    int ticks = 0;
    for (size_t level = 0; level < maps.size(); ++level) {
        Moves moves = Moves::Load(ScriptFor(maps[level]));
        ASSERT_EQ("", moves.error);
        Outcome o = Replayer(static_cast<int>(level)).Play(moves);
        ASSERT_EQ(WIN, o.ending) << maps[level] << ": " << o.Describe();
        ticks += o.ticks;
    }
    std::printf("a perfect run: %d ticks, %.1f minutes of play\n", ticks,
                static_cast<double>(ticks) / TICKS_PER_MINUTE);
    EXPECT_GE(ticks, 5 * TICKS_PER_MINUTE);
    EXPECT_LE(ticks, 8 * TICKS_PER_MINUTE);
}

// A newcomer's first try is often the fire key, standing still: recoil
// pushes the player back, with nothing to slow him, for the whole time
// limit. Every start has ground enough behind it that this ends by the
// clock, never in the abyss.
TEST_F(ShippedLevels, FiringFromAStandstillForTheWholeTimeEndsByTheClock) {
    WorkIn in(dir.path);
    std::vector<std::string> maps = LevelMapNames();
    ASSERT_FALSE(maps.empty());
    for (size_t level = 0; level < maps.size(); ++level) {
        SCOPED_TRACE(maps[level]);
        Replayer replayer(static_cast<int>(level));
        const int TICKS_PER_SECOND = 60;
        Moves firing;
        firing.Add((replayer.Result().time_limit + 2) * TICKS_PER_SECOND, "F");
        float leftmost = replayer.run->me.pos.mx;
        Outcome o = replayer.Play(firing, [&leftmost](Replayer& r) {
            leftmost = std::min(leftmost, r.run->me.pos.mx);
        });
        EXPECT_EQ(TIME_UP, o.ending) << o.Describe();
        std::printf("level %zu: firing from a standstill, %s; pushed back to x %.0f\n",
                    level + 1, o.Describe().c_str(), leftmost);
    }
}

// The table of the levels in docs/modding.md is the tool's own, measured now
// at the seed it names.
TEST_F(ShippedLevels, TheGuideShowsTheLevelsFiguresAsTheyAre) {
    WorkIn in(dir.path);
    std::ifstream guide(SourceDir() + "/docs/modding.md");
    std::stringstream text;
    text << guide.rdbuf();
    size_t at = text.str().find(TABLE_SEED_WORDS);
    ASSERT_NE(std::string::npos, at) << "docs/modding.md names no seed for its table";
    std::uint64_t seed =
        std::strtoull(text.str().c_str() + at + std::strlen(TABLE_SEED_WORDS), nullptr, 10);
    std::string table;
    ASSERT_EQ("", LevelTable(SourceDir() + "/assets/levels", seed, table));
    EXPECT_NE(std::string::npos, text.str().find(table))
        << "docs/modding.md lacks the table that infamy-replay --table --seed " << seed
        << " prints now:\n"
        << table;
}

TEST_F(ShippedLevels, AScriptCutShortOfItsLastKillDoesNotWin) {
    WorkIn in(dir.path);
    Moves moves = Moves::Load(ScriptFor(LevelMapNames().at(0)));
    ASSERT_EQ("", moves.error);
    int ticks = Replayer(0).Play(moves).ticks;
    // Everything up to the tick before the winning one.
    Moves cut;
    for (const Hold& hold : moves.holds) {
        int room = ticks - 1 - cut.Ticks();
        if (room > 0) {
            cut.Add(std::min(room, hold.ticks), hold.keys);
        }
    }
    Replayer replayer(0);
    Outcome o = replayer.Play(cut);
    EXPECT_EQ(NOT_YET, o.ending);
    EXPECT_EQ(ticks - 1, o.ticks);
    EXPECT_LT(o.kills, o.required);
    EXPECT_FALSE(o.WonWithTimeToSpare());
}

TEST(ReplayScript, ReadsRunsOfKeysAndNamesTheLineOfAMistake) {
    struct {
        const char* text;
        const char* held; // every hold as "TICKS:KEYS " (the keys as held)
        const char* error;
    } cases[] = {
        {"# a comment\n\n120 R\n  30 RF   # shoots\n5 -\n1 C\n", "120:R 30:RF 5: 1:C ", ""},
        {"10 FRC\r\n", "10:FRC ", ""},
        {"10 R\n0 R\n", "", "s:2: expected a positive tick count"},
        {"-3 R\n", "", "s:1: expected a positive tick count"},
        {"R 10\n", "", "s:1: expected a positive tick count"},
        {"10\n", "", "s:1: expected one set of keys"},
        {"10 R F\n", "", "s:1: expected one set of keys"},
        {"10 RL\n", "", "s:1: unknown key 'L'"},
        {"10 R-\n", "", "s:1: unknown key '-'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        Moves moves = Moves::Read(in, "s");
        std::string held;
        for (const Hold& hold : moves.holds) {
            held += std::to_string(hold.ticks) + ":" + hold.keys + " ";
        }
        EXPECT_EQ(c.held, held);
        EXPECT_EQ(0u, moves.error.find(c.error)) << moves.error;
        EXPECT_EQ(std::string(c.error).empty(), moves.error.empty());
    }
}

TEST(ReplayScript, HoldsExactlyTheNamedKeys) {
    struct {
        const char* keys;
        bool right, up, space;
    } cases[] = {{"R", true, false, false},
                 {"CF", false, true, true},
                 {"", false, false, false},
                 {"RCF", true, true, true}};
    key[KEY_LEFT] = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        HoldKeys(c.keys);
        EXPECT_EQ(c.right, key[KEY_RIGHT] != 0);
        EXPECT_EQ(c.up, key[KEY_UP] != 0);
        EXPECT_EQ(c.space, key[KEY_SPACE] != 0);
        EXPECT_EQ(0, key[KEY_LEFT]);
    }
    HoldKeys("");
}

// A replayer holds its script's keys in key states of its own: the
// keyboard's stay as they are while it plays, and a key held on the keyboard
// does not reach its player.
TEST_F(ShippedLevels, AReplayersKeysAreItsOwn) {
    WorkIn in(dir.path);
    Replayer still(0), running(0);
    Moves stand, run;
    stand.Add(120, "");
    run.Add(120, "RF");
    HoldKeys("R");
    Outcome stood = still.Play(stand);
    HoldKeys("");
    EXPECT_EQ(0, stood.kills);
    EXPECT_FLOAT_EQ(still.run->assets->levels.StartPos(0).mx, still.run->me.pos.mx)
        << "the keyboard's Right moved the replayed player";
    running.Play(run);
    EXPECT_GT(running.run->me.pos.mx, still.run->me.pos.mx);
    EXPECT_EQ(0, key[KEY_RIGHT]);
    EXPECT_EQ(0, key[KEY_SPACE]);
}

TEST(ReplayScript, TheDataLinksLeaveOutTheGamesStateFiles) {
    TempDir data, into;
    for (const char* name : {"levels", "highscores", "gamewon", "progress", "troll.anim"}) {
        data.Write(name, "x");
    }
    ASSERT_EQ("", LinkDataFiles(data.path, into.path));
    struct {
        const char* name;
        bool linked;
    } cases[] = {{"levels", true}, {"troll.anim", true}, {"highscores", false}, {"gamewon", false},
                 {"progress", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.linked, access((into / c.name).c_str(), F_OK) == 0) << c.name;
    }
    EXPECT_NE("", LinkDataFiles(data / "missing", into.path));
}

// The tools play in the data folder itself, and a player's state there is
// neither read (the marker would unlock Tab) nor written; nothing is made.
TEST(ReplayScript, PlayInTheDataFolderKeepsNoState) {
    TempDir data;
    data.Write("gamewon", "toggle ");
    char before[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(before, sizeof before));
    const std::string state = StateFolderInUse();
    {
        InDataFolder in(data.path);
        ASSERT_EQ("", in.error);
        char here[PATH_MAX];
        ASSERT_NE(nullptr, getcwd(here, sizeof here));
        EXPECT_EQ(data.path, here);
        EXPECT_FALSE(LevelToggle());
        EXPECT_FALSE(MarkGameWon());
        EXPECT_FALSE(StoreStateFile(TABLE_FILE, "AAA 1\n", "the high scores"));
    }
    EXPECT_EQ(std::vector<std::string>{"gamewon"}, FolderEntries(data.path));
    EXPECT_EQ("toggle ", FileText(data / "gamewon"));
    char after[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(after, sizeof after));
    EXPECT_STREQ(before, after);
    EXPECT_EQ(state, StateFolderInUse());
    InDataFolder missing(data / "missing");
    EXPECT_EQ(data / "missing" + ": cannot enter the data folder: No such file or directory",
              missing.error);
    EXPECT_EQ(state, StateFolderInUse());
}

// The keys held on every tick of a script, as letters.
static std::vector<std::string> PerTick(const Moves& moves) {
    std::vector<std::string> ticks;
    for (const Hold& hold : moves.holds) {
        ticks.insert(ticks.end(), hold.ticks, hold.keys);
    }
    return ticks;
}

TEST(Tolerance, JitterMovesEveryPressAndReleaseByAtMostK) {
    struct {
        const char* script;
        int k;
    } cases[] = {
        {"30 R\n20 RF\n2 RC\n30 RF\n", 0},
        {"30 R\n20 RF\n2 RC\n30 RF\n", 6},
        {"10 -\n1 C\n40 R\n5 F\n10 -\n", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " k " + std::to_string(c.k));
        std::istringstream in(c.script);
        Moves moves = Moves::Read(in, "s");
        std::vector<std::string> before = PerTick(moves);
        for (unsigned trial = 0; trial < 50; ++trial) {
            std::mt19937 random(trial);
            const int after_end = 20;
            std::vector<std::string> after =
                PerTick(Tolerance::Jitter(moves, c.k, after_end, random));
            ASSERT_GE(after.size(), before.size() + after_end);
            for (char letter : std::string("RCF")) {
                auto held = [letter](const std::vector<std::string>& t, size_t i) {
                    return i < t.size() && t[i].find(letter) != std::string::npos;
                };
                int presses_before = 0, presses_after = 0;
                for (size_t i = 0; i < after.size(); ++i) {
                    bool was = i > 0 && held(after, i - 1), is = held(after, i);
                    presses_after += is && !was;
                    // Every edge of the jittered script has one in the
                    // script within k ticks, but for the keys held on
                    // past its end.
                    if (is != was && i < before.size()) {
                        bool near = false;
                        for (int d = -c.k; d <= c.k && !near; ++d) {
                            long j = static_cast<long>(i) + d;
                            near =
                                j >= 0 && j <= static_cast<long>(before.size()) &&
                                (j == 0 ? held(before, 0) : held(before, j) != held(before, j - 1));
                        }
                        EXPECT_TRUE(near) << letter << " changes at tick " << i;
                    }
                }
                for (size_t i = 0; i < before.size(); ++i) {
                    presses_before += held(before, i) && (i == 0 || !held(before, i - 1));
                }
                // No press is lost, though two may run into one.
                EXPECT_LE(presses_after, presses_before) << letter;
                EXPECT_EQ(presses_before > 0, presses_after > 0) << letter;
                // A key held when the script ends is held on after it.
                EXPECT_EQ(held(before, before.size() - 1), held(after, after.size() - 1)) << letter;
            }
            if (c.k == 0) {
                after.resize(before.size());
                EXPECT_EQ(before, after);
            }
        }
    }
}
