/*
 * Checks how the progress file is read, written, merged and stored, and which of its bests are
 * refused. Most cases feed text through ReadText, then compare the error's start or a one-line
 * description of the result. Progress built by OneBest goes the other way, through ProgressText,
 * MergeProgress or StoreProgress, and is read back. A best is always followed by its demo in the
 * text, so the line numbers in expected errors depend on how many lines the helpers write. Levels
 * are one-based in the file and in descriptions, but zero-based as keys of the bests.
 */
#include "state/progress.h"

#include "support.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

// A demo of one won attempt at `level` (one-based) on the level set `levels`,
// starting at `clock`.
static std::string DemoText(int level, const char* levels = "0000abcd", int score = 17,
                            int clock = 100) {
    return std::string("infamy-demo 1\nlevels ") + levels + "\nskipping no\nlevel " +
           std::to_string(level) + " clock " + std::to_string(clock) +
           " phase 0\n30 R 0\n12 RF 1 /3\nend won score " + std::to_string(score) + "\n";
}

// The same number as the "0000abcd" that DemoText writes by default, so bests read from such text
// belong to this level set.
static const uint32_t LEVELS = 0xabcd;

static ProgressRead ReadText(const std::string& text) {
    // The second argument is the name that errors begin with, as in "progress:3:".
    std::istringstream in(text);
    return ReadProgress(in, "progress");
}

// "reached N; L:SECONDS STANCE FLOOR SHOT STEPS ..." for comparing in tables.
static std::string Describe(const Progress& p) {
    // Indexed by the stance number, so a stance must be 0 to 2 here; the words are the ones the
    // file uses.
    static const char* const STANCE[] = {"stand", "crouch", "shoot"};
    std::string text = "reached " + std::to_string(p.reached);
    for (const auto& entry : p.bests) {
        const Best& b = entry.second;
        // The key is printed plus one, to match the level number in the file. A best without
        // attempts counts as 0 steps, since attempts[0] would not exist.
        text += "; " + std::to_string(entry.first + 1) + ":" + std::to_string(b.seconds) + " " +
                STANCE[b.start.stance] + " " + (b.start.on_floor ? "floor" : "air") + " " +
                std::to_string(b.start.since_shot) + " " +
                std::to_string(b.demo.attempts.empty() ? 0 : b.demo.attempts[0].StepCount());
    }
    return text;
}

static const std::string HEAD = "infamy-progress 1\n";

// The shot number is the start clock less the clock of the last shot, so it may be negative: with
// a start at clock 100, a shot of -2 means clock 102.
TEST(ProgressFile, ReadsGoodFiles) {
    struct {
        const char* what;
        std::string text;
        const char* expected;
    } cases[] = {
        {"only the header", HEAD, "reached 0"},
        {"empty file: no progress, as a missing one", "", "reached 0"},
        {"blank lines only", "\n\n  \n", "reached 0"},
        {"reached, no bests", HEAD + "reached 3\n", "reached 3"},
        {"one best", HEAD + "reached 2\nbest 1 seconds 17 stance stand floor no shot 40\n" +
                         DemoText(1),
         "reached 2; 1:17 stand air 40 42"},
        {"two bests, comments and blank lines",
         "# mine\n" + HEAD + "reached 5   # so far\n\nbest 2 seconds 0 stance crouch floor yes shot 3\n" +
             DemoText(2) + "\n# the next\nbest 5 seconds 9 stance shoot floor no shot -2\n" +
             DemoText(5),
         "reached 5; 2:0 crouch floor 3 42; 5:9 shoot air -2 42"},
        {"Windows line ends", "infamy-progress 1\r\nreached 1\r\n", "reached 1"},
    };
    for (const auto& c : cases) {
        ProgressRead read = ReadText(c.text);
        EXPECT_EQ("", read.error) << c.what;
        EXPECT_EQ(c.expected, Describe(read.progress)) << c.what;
    }
}

TEST(ProgressFile, RefusesDamagedFilesNamingTheLine) {
    const std::string BEST1 = "best 1 seconds 17 stance stand floor no shot 40\n";
    struct {
        const char* what;
        std::string text;
        const char* error; // the start of the complaint
    } cases[] = {
        {"another file", "highscores ABC 100\n", "progress:1: not the game's progress file"},
        {"another version", "infamy-progress 2\n", "progress:1: not the game's progress file"},
        {"unknown line", HEAD + "reached 1\nlevel 1\n", "progress:3: expected \"reached N\""},
        {"reached twice", HEAD + "reached 1\nreached 2\n", "progress:3: expected \"reached N\" once"},
        {"reached not a number", HEAD + "reached three\n", "progress:2: expected \"reached N\""},
        {"reached negative", HEAD + "reached -1\n", "progress:2: expected \"reached N\""},
        {"reached after a best", HEAD + "reached 1\n" + BEST1 + DemoText(1) + "reached 2\n",
         "progress:11: "},
        {"best beyond reached", HEAD + "reached 1\nbest 2 seconds 1 stance stand floor no shot 0\n" +
                                    DemoText(2),
         "progress:3: a best of level 2, which the reached line says no run has reached"},
        {"best of level 0", HEAD + "reached 1\nbest 0 seconds 1 stance stand floor no shot 0\n",
         "progress:3: expected \"best LEVEL"},
        {"negative seconds", HEAD + "reached 1\nbest 1 seconds -1 stance stand floor no shot 0\n",
         "progress:3: expected \"best LEVEL"},
        {"unknown stance", HEAD + "reached 1\nbest 1 seconds 1 stance jump floor no shot 0\n",
         "progress:3: expected \"best LEVEL"},
        {"floor maybe", HEAD + "reached 1\nbest 1 seconds 1 stance stand floor maybe shot 0\n",
         "progress:3: expected \"best LEVEL"},
        {"a word missing", HEAD + "reached 1\nbest 1 seconds 1 stance stand floor no\n",
         "progress:3: expected \"best LEVEL"},
        {"two bests of a level", HEAD + "reached 1\n" + BEST1 + DemoText(1) + BEST1 + DemoText(1),
         "progress:11: a second best of level 1"},
        {"a best with no demo at the end", HEAD + "reached 1\n" + BEST1,
         "progress:3: the best of level 1 has no demo after it"},
        {"a best with no demo before the next", HEAD + "reached 2\n" + BEST1 +
                                                    "best 2 seconds 1 stance stand floor no shot 0\n" +
                                                    DemoText(2),
         "progress:3: the best of level 1 has no demo after it"},
        {"a damaged demo names its line in this file",
         HEAD + "reached 1\n" + BEST1 + "infamy-demo 1\nlevels 0000abcd\nskipping no\n"
                                        "level 1 clock 100 phase 0\n30 X 0\nend won score 1\n",
         "progress:8: expected \"COUNT KEYS DRIFT"},
        {"a demo of only a comment names its first line", HEAD + "reached 1\n" + BEST1 + "# soon\n",
         "progress:4: empty, or not a demo of this game"},
        {"a demo of another level", HEAD + "reached 2\n" + BEST1 + DemoText(2),
         "progress:4: the best of level 1 must be a demo of one won attempt at that level"},
        {"a demo of a lost attempt",
         HEAD + "reached 1\n" + BEST1 + "infamy-demo 1\nlevels 0000abcd\nskipping no\n"
                                        "level 1 clock 100 phase 0\n30 R 0\nend time score 0\n",
         "progress:4: the best of level 1 must be a demo of one won attempt"},
        {"a demo of two attempts", HEAD + "reached 1\n" + BEST1 + DemoText(1) +
                                       "level 1 clock 900 phase 0\n3 R 0\nend won score 3\n",
         "progress:4: the best of level 1 must be a demo of one won attempt"},
        // The ghost takes up the clock of the last shot, start clock less
        // shot: these once overflowed there.
        {"a last shot after any clock",
         HEAD + "reached 1\nbest 1 seconds 17 stance stand floor no shot -2147483647\n" +
             DemoText(1, "0000abcd", 17, 1073741800),
         "progress:3: the best of level 1 last fired at clock 3221225447 (shot -2147483647 "
         "before its start at clock 1073741800), which is no clock of the game's (0 to "
         "1073741824)"},
        {"a last shot before the clock began",
         HEAD + "reached 1\nbest 1 seconds 17 stance stand floor no shot 2147483647\n" +
             DemoText(1),
         "progress:3: the best of level 1 last fired at clock -2147483547"},
        {"a demo cut off in its attempt",
         HEAD + "reached 1\n" + BEST1 + "infamy-demo 1\nlevels 0000abcd\nskipping no\n"
                                        "level 1 clock 100 phase 0\n30 R 0\n",
         "progress:4: the best of level 1 must be a demo of one won attempt"},
    };
    for (const auto& c : cases) {
        ProgressRead read = ReadText(c.text);
        // rfind from position 0 can match only at the very start, so this asks whether the error
        // begins with the expected text; the rest of the message is left free.
        EXPECT_EQ(0u, read.error.rfind(c.error, 0)) << c.what << ": " << read.error;
        // A refused file gives no progress at all, even when its reached line was read before the
        // damage.
        EXPECT_EQ("reached 0", Describe(read.progress)) << c.what;
    }
}

static Progress OneBest(int level, int seconds, uint32_t levels = LEVELS, int reached = 0) {
    Progress p;
    // The level is zero-based, so level + 1 is the least reached count that the reader accepts
    // with this best. A reached of 0 asks for that default.
    p.reached = reached > 0 ? reached : level + 1;
    Best& best = p.bests[level];
    best.seconds = seconds;
    // Stance 2 prints as "shoot"; with the floor, the shot of 5 and the 50 steps below, these
    // bests describe as "shoot floor 5 50".
    best.start.stance = 2;
    best.start.on_floor = true;
    best.start.since_shot = 5;
    best.demo.levels = levels;
    DemoAttemptBuilder built(level, 300);
    // The steps vary on purpose in keys, clock and pass ends, so that the demo has many runs to
    // write and read back. Every seventh step fires and the others run; two steps share each
    // clock, from 300 up to 324.
    for (int t = 0; t < 50; ++t) {
        DemoStep step;
        step.controls = t % 7 == 0 ? DEMO_FIRE : DEMO_RUN;
        step.clock = 300 + t / 2;
        // A pass ends at every third step, and also at step 49, which the rule of three would
        // miss, because the attempt must end with a finished pass.
        step.pass_end = t % 3 == 2 || t == 49;
        // A pass ends one clock after its last step, so step 2 at clock 301 ends at 302. The final
        // pass ends at its own clock, 324, and a step inside a pass carries 0.
        step.end_clock = t == 49 ? step.clock : step.pass_end ? step.clock + 1 : 0;
        built.Add(step);
    }
    DemoAttempt attempt = built.Attempt();
    // The reader takes only a won attempt as a best's demo, so the end must be set before the text
    // is made from it.
    attempt.end = DemoEnd::WON;
    attempt.score = seconds;
    best.demo.attempts.push_back(attempt);
    return p;
}

TEST(ProgressFile, WritesWhatItReads) {
    Progress p = OneBest(0, 12);
    Progress second = OneBest(6, 3);
    p.bests[6] = second.bests[6];
    // A level list's time limit may be the largest int.
    Progress longest = OneBest(2, INT_MAX);
    p.bests[2] = longest.bests[2];
    // The last shot as late as the clock goes (the attempt starts at 300),
    // and at its very start.
    p.bests[2].start.since_shot = 300 - MAX_DEMO_CLOCK;
    // The start clock 300 less 300 puts the last shot at clock 0, the lowest allowed; the best
    // above reaches the other end, 300 - (300 - MAX_DEMO_CLOCK) = MAX_DEMO_CLOCK.
    p.bests[6].start.since_shot = 300;
    // Copying bests in did not raise the reached count, still 1 from the first OneBest. Level 7
    // has a best, so a count below 7 would make the reader refuse the text.
    p.reached = 8;
    ProgressRead read = ReadText(ProgressText(p));
    ASSERT_EQ("", read.error);
    EXPECT_EQ(Describe(p), Describe(read.progress));
    // Describe leaves out the demo's checksum and its runs, so they are compared here level by
    // level.
    for (int level : {0, 2, 6}) {
        const Best& back = read.progress.bests[level];
        EXPECT_TRUE(back.start == p.bests[level].start);
        EXPECT_EQ(p.bests[level].demo.levels, back.demo.levels);
        EXPECT_TRUE(back.demo.attempts[0].runs == p.bests[level].demo.attempts[0].runs);
    }
    EXPECT_EQ(0u, ProgressText(Progress()).rfind("infamy-progress 1\nreached 0\n", 0));
}

// The merge takes the larger reached count and, for each level, the best with more seconds left.
// Bests of another level set do not compete: theirs with 19 seconds gives way to mine with 2, and
// mine is dropped even when nothing else is kept, though its reached count still stands.
TEST(ProgressFile, TheBetterBestIsKept) {
    const uint32_t OTHER = 0x1234;
    struct {
        const char* what;
        Progress theirs;
        Progress mine;
        const char* expected;
    } cases[] = {
        {"nothing kept yet", Progress(), OneBest(0, 10), "reached 1; 1:10 shoot floor 5 50"},
        {"mine is better", OneBest(0, 8), OneBest(0, 10), "reached 1; 1:10 shoot floor 5 50"},
        {"theirs is better", OneBest(0, 11), OneBest(0, 10), "reached 1; 1:11 shoot floor 5 50"},
        {"a tie keeps theirs", OneBest(0, 10, LEVELS, 3), OneBest(0, 10),
         "reached 3; 1:10 shoot floor 5 50"},
        {"theirs is of other levels", OneBest(0, 19, OTHER), OneBest(0, 2),
         "reached 1; 1:2 shoot floor 5 50"},
        {"mine is of other levels", Progress(), OneBest(0, 19, OTHER), "reached 1"},
        {"other levels reached", OneBest(0, 5), OneBest(2, 4),
         "reached 3; 1:5 shoot floor 5 50; 3:4 shoot floor 5 50"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, Describe(MergeProgress(c.theirs, c.mine, LEVELS))) << c.what;
    }
    Progress p = OneBest(1, 7);
    // Only more seconds beat a best, so 7 against 7 does not.
    EXPECT_FALSE(p.Beats(1, 7, LEVELS));
    EXPECT_TRUE(p.Beats(1, 8, LEVELS));
    // Level 0 has no best here, so even 0 seconds beat it; in the next check the kept 7 seconds
    // belong to another set and do not count either.
    EXPECT_TRUE(p.Beats(0, 0, LEVELS));
    EXPECT_TRUE(p.Beats(1, 0, OTHER));
    EXPECT_EQ(nullptr, p.BestOn(1, OTHER));
    ASSERT_NE(nullptr, p.BestOn(1, LEVELS));
}

TEST(ProgressFile, StoresUnderTheFileAsItIsNow) {
    TempDir dir;
    std::string path = dir / "progress";
    std::string error;
    // Missing: the first store makes it.
    ASSERT_TRUE(StoreProgress(path, OneBest(0, 5), LEVELS, error)) << error;
    EXPECT_EQ("reached 1; 1:5 shoot floor 5 50", Describe(LoadProgress(path).progress));
    // Another copy stored a better one meanwhile: it stays, and this one's
    // other level joins it.
    ASSERT_TRUE(StoreProgress(path, OneBest(0, 9), LEVELS, error));
    ASSERT_TRUE(StoreProgress(path, OneBest(3, 2), LEVELS, error));
    // The last store has 6 seconds against the 9 already in the file, so level 1 keeps 9. The
    // store of level 4 before it raised the reached count to 4 without touching level 1.
    ASSERT_TRUE(StoreProgress(path, OneBest(0, 6), LEVELS, error));
    EXPECT_EQ("reached 4; 1:9 shoot floor 5 50; 4:2 shoot floor 5 50",
              Describe(LoadProgress(path).progress));
    EXPECT_EQ(1u, FolderEntries(dir.path).size()) << "a temporary file is left beside the progress";

    // A damaged file is the player's to mend: it is neither read nor replaced.
    std::string damaged = HEAD + "reached 1\nbest 1 seconds x\n";
    dir.Write("progress", damaged);
    EXPECT_FALSE(StoreProgress(path, OneBest(0, 10), LEVELS, error));
    EXPECT_EQ(0u, error.rfind(path + ":3: expected \"best LEVEL", 0)) << error;
    EXPECT_EQ(damaged, FileText(path));
    EXPECT_FALSE(StoreProgress("", OneBest(0, 10), LEVELS, error));
}

TEST(ProgressFile, LoadsOnlyAPlainFile) {
    TempDir dir;
    EXPECT_EQ("", LoadProgress(dir / "missing").error);
    mkdir((dir / "folder").c_str(), 0700);
    EXPECT_NE(std::string::npos, LoadProgress(dir / "folder").error.find(dir / "folder"));
    // Opening a fifo to read normally waits until something opens it to write, so a load that did
    // not turn it away first could hang here.
    mkfifo((dir / "fifo").c_str(), 0600);
    EXPECT_NE("", LoadProgress(dir / "fifo").error);
    std::string path = dir.Write("progress", HEAD + "reached 2\n");
    EXPECT_EQ("reached 2", Describe(LoadProgress(path).progress));
}

TEST(ProgressFile, ABestNoPlayOfItsLevelsCanHaveMadeIsSaid) {
    ProgressRead read = ReadText(HEAD + "reached 2\n# the first\n" +
                                 "best 1 seconds 2147483647 stance stand floor no shot 0\n" +
                                 DemoText(1) + "best 2 seconds 20 stance stand floor no shot 0\n" +
                                 DemoText(2));
    // Reading knows no time limits, so the huge number of seconds passes here and is judged only
    // against a level set.
    ASSERT_EQ("", read.error);
    // The limits are listed by zero-based level, and their number is the size of the set: one
    // limit means that level 2 does not exist. A best equal to its limit is possible, as with 20
    // seconds of 20.
    struct {
        const char* what;
        uint32_t levels;
        std::vector<int> time_limits;
        std::string said;
    } cases[] = {
        {"more seconds left than the limit", LEVELS, {20, 20},
         "progress:4: the best of level 1 has 2147483647 seconds left, more than its time limit "
         "of 20"},
        {"every second of the limit is possible", LEVELS, {INT_MAX, 20}, ""},
        {"a level the set lacks", LEVELS, {INT_MAX},
         "progress:12: the best of level 2, which the level set does not have"},
        {"bests of other levels are not judged", 0x1234, {20, 20}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.said, ImpossibleBest(read.progress, c.levels, c.time_limits, "progress"))
            << c.what;
    }
}

// A store that fails says why, as the table's and the settings' do.
TEST(ProgressFile, AFailedStoreIsSaidWithTheSystemsReason) {
    TempDir dir;
    // A plain file where the path needs a folder makes the system refuse with "Not a directory",
    // whatever rights the user running the test has.
    dir.Write("file", "not a folder\n");
    std::string error;
    EXPECT_FALSE(StoreProgress(dir / "file/progress", OneBest(0, 5), LEVELS, error));
    EXPECT_EQ(dir / "file/progress" + ": cannot be written: Not a directory", error);
}
