#include "screens/highscores.h"
#include "loop/page.h"
#include "core/frame.h"
#include "state/table.h"

#include "core/files.h"
#include "paths/paths.h"
#include "state/gamewon.h"
#include "support.h"

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The rows as "NAME SCORE" joined by commas; the new entry's name gets a '*'.
static std::string Describe(const std::vector<TableRow>& rows) {
    std::string text;
    for (const TableRow& row : rows) {
        text += (text.empty() ? "" : ", ") + row.name + (row.is_new ? "*" : "") + " " +
                std::to_string(row.score);
    }
    return text;
}

static std::string SEVEN = "AAA 700 \nBBB 600 \nCCC 500 \nDDD 400 \nEEE 300 \nFFF 200 \nGGG 100 \n";

TEST(HighScoreTable, QualifiesAndPlacesTheNewEntry) {
    struct {
        const char* what;
        std::string file;
        int score;
        bool qualifies;
        const char* rows;
    } cases[] = {
        {"no table", "", 0, true, "NEW* 0"},
        {"five entries, low score", "A 500 B 400 C 300 D 200 E 100", 5, true,
         "A 500, B 400, C 300, D 200, E 100, NEW* 5"},
        {"six entries, below the sixth", "A 500 B 400 C 300 D 200 E 100 F 50", 40, false, ""},
        {"six entries, equal to the sixth", "A 500 B 400 C 300 D 200 E 100 F 50", 50, false, ""},
        {"six entries, beats the sixth", "A 500 B 400 C 300 D 200 E 100 F 50", 60, true,
         "A 500, B 400, C 300, D 200, E 100, NEW* 60, F 50"},
        {"seven entries, 450", SEVEN, 450, true,
         "AAA 700, BBB 600, CCC 500, NEW* 450, DDD 400, EEE 300, FFF 200"},
        {"seven entries, equal to the last", SEVEN, 100, false, ""},
        {"seven entries, best of all", SEVEN, 900, true,
         "NEW* 900, AAA 700, BBB 600, CCC 500, DDD 400, EEE 300, FFF 200"},
        {"equal to an entry goes below it", "A 300 B 200 C 100", 200, true,
         "A 300, B 200, NEW* 200, C 100"},
        {"any white space between words", "A\n\n 300\t\tB 200", 100, true,
         "A 300, B 200, NEW* 100"},
        {"negative scores", "A -5 B -10", -7, true, "A -5, NEW* -7, B -10"},
        {"unreadable score counts 0 and ends the table", "A 300 B x C 100", 50, true,
         "A 300, NEW* 50, B 0"},
        {"name at the end without a score", "A 300 B", 0, true, "A 300, B 0, NEW* 0"},
        {"score too large to read", "A 99999999999 B 5", 1, true, "NEW* 1, A 0"},
        // The threshold is the last kept entry, not the smallest one.
        {"unsorted, below the last", "A 100 B 200 C 300 D 400 E 500 F 600", 550, false, ""},
        {"eight entries, beats only the eighth", SEVEN + "HHH 10 \n", 50, false, ""},
        {"eight entries, beats the seventh", SEVEN + "HHH 10 \n", 150, true,
         "AAA 700, BBB 600, CCC 500, DDD 400, EEE 300, FFF 200, NEW* 150"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.file);
        std::list<Score> table = ReadScores(in);
        EXPECT_EQ(c.qualifies, Qualifies(table, c.score));
        if (c.qualifies) {
            EXPECT_EQ(c.rows, Describe(TableRows(table, "NEW", c.score)));
        }
    }
}

TEST(HighScoreTable, LinesAreNameSpaceScoreSpace) {
    std::vector<TableRow> rows = {{"ABC", 1290, true}, {"XYZ", -3, false}};
    EXPECT_EQ("ABC 1290 \nXYZ -3 \n", TableText(rows));
    std::istringstream back(TableText(rows));
    std::list<Score> table = ReadScores(back);
    ASSERT_EQ(2u, table.size());
    EXPECT_EQ("XYZ", table.back().name);
    EXPECT_EQ(-3, table.back().score);
}

TEST(HighScoreTable, MissingFileIsAnEmptyTable) {
    TempDir dir;
    EXPECT_TRUE(LoadScores(dir / "highscores").empty());
    // So is what is no file: a FIFO or a device is never waited on.
    ASSERT_EQ(0, mkfifo((dir / "fifo").c_str(), 0600));
    EXPECT_TRUE(LoadScores(dir / "fifo").empty());
    EXPECT_TRUE(LoadScores("/dev/zero").empty());
}

// A 100 MB table once took 956 MB to read; only seven rows are ever used.
TEST(HighScoreTable, ReadingStopsAtTheSeventhEntry) {
    TempDir dir;
    std::string rows;
    for (int i = 0; i < 10; ++i) {
        rows += "N" + std::to_string(i) + " " + std::to_string(100 - i) + "\n";
    }
    std::string huge_name = "AAA 5 " + std::string(4 * 1024 * 1024, 'x');
    struct {
        std::string file;
        std::size_t entries;
        const char* last;
    } cases[] = {
        {rows, 7, "N6"},
        {rows + std::string(4 * 1024 * 1024, '9'), 7, "N6"},
        {huge_name, 2, "AAA"},
    };
    for (const auto& c : cases) {
        std::list<Score> table = LoadScores(dir.Write("highscores", c.file));
        EXPECT_EQ(c.entries, table.size());
        // The cut-off name scores 0 and ends the reading, as any unreadable score does.
        EXPECT_EQ(c.last, table.size() == 2 ? table.front().name : table.back().name);
    }
}

TEST(HighScoreTable, LowScoreLeavesTheFileAsItWas) {
    TempDir dir;
    WorkIn here(dir.path);
    std::string file = "A 700   B 600\nC 500 D 400 E 300 F 200 G 100";
    dir.Write("highscores", file);
    Input input;
    // The screen that tells the score did not get in waits for Enter.
    key[KEY_ENTER] = 1;
    EXPECT_EQ("", HighScores(100, font, input));
    key[KEY_ENTER] = 0;
    std::ifstream in(dir / "highscores");
    EXPECT_EQ(file, std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(HighScoreTable, LettersCycleBetweenAAndZ) {
    struct {
        char candidate;
        int scancode;
        char expected;
    } cases[] = {
        {'A', KEY_DOWN, 'Z'}, {'Z', KEY_UP, 'A'},    {'M', KEY_UP, 'N'},
        {'M', KEY_DOWN, 'L'}, {'M', KEY_ENTER, 'M'}, {'A', KEY_ESC, 'A'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, NextLetter(c.candidate, c.scancode))
            << c.candidate << " with scancode " << c.scancode;
    }
}

TEST(HighScoreFile, ReplacedWholeWithNothingLeftBeside) {
    TempDir dir;
    dir.Write("highscores", "OLD 1 \n");
    EXPECT_TRUE(ReplaceFile(dir / "highscores", "ABC 1290 \n"));
    EXPECT_EQ(std::vector<std::string>{"highscores"}, FolderEntries(dir.path));
    EXPECT_EQ("ABC 1290 \n", FileText(dir / "highscores"));
}

// Each failure keeps what was there, leaves no temporary file and says nothing.
TEST(HighScoreFile, FailedWriteKeepsTheOldTable) {
    TempDir dir;
    auto quiet_failure = [](const std::string& path) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool stored = ReplaceFile(path, "ABC 1290 \nDEF 1000 \n");
        EXPECT_EQ("", testing::internal::GetCapturedStdout());
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        return stored;
    };

    EXPECT_FALSE(quiet_failure(dir / "missing/highscores"));
    EXPECT_TRUE(FolderEntries(dir.path).empty());

    // A folder in the table's place cannot be renamed over, even by root.
    mkdir((dir / "highscores").c_str(), 0700);
    EXPECT_FALSE(quiet_failure(dir / "highscores"));
    EXPECT_EQ(std::vector<std::string>{"highscores"}, FolderEntries(dir.path));
    rmdir((dir / "highscores").c_str());

    // A full disk, as a file size limit that stops every write past 4 bytes.
    dir.Write("highscores", "OLD 1 \n");
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tiny = saved;
    tiny.rlim_cur = 4;
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    bool stored = quiet_failure(dir / "highscores");
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(stored);
    EXPECT_EQ(std::vector<std::string>{"highscores"}, FolderEntries(dir.path));
    EXPECT_EQ("OLD 1 \n", FileText(dir / "highscores"));
}

// A table or marker that cannot be stored is said in one line on stderr,
// naming the file and the system's reason (it used to be lost without a
// word); the new row is still shown, and what was there stays.
TEST(HighScoreFile, AFailedStoreIsSaidWithTheFileAndWhy) {
    struct {
        const char* what;
        const char* file;
        std::function<void(const TempDir&)> spoil;
        const char* reason;
        bool as_root; // whether the fault holds for root too
    } cases[] = {
        {"a folder in the table's place", "highscores",
         [](const TempDir& d) { mkdir((d / "state/highscores").c_str(), 0700); }, "Is a directory",
         true},
        {"a folder in the marker's place", "gamewon",
         [](const TempDir& d) { mkdir((d / "state/gamewon").c_str(), 0700); }, "Is a directory",
         true},
        {"a file in the state folder's place", "highscores",
         [](const TempDir& d) {
             rmdir((d / "state").c_str());
             d.Write("state", "");
         },
         "its folder cannot be made (File exists)", true},
        {"a state folder of mode 000", "highscores",
         [](const TempDir& d) { chmod((d / "state").c_str(), 0); }, "Permission denied", false},
        {"a state folder of mode 500", "gamewon",
         [](const TempDir& d) { chmod((d / "state").c_str(), 0500); }, "Permission denied", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.as_root && geteuid() == 0) {
            continue;
        }
        TempDir dir;
        mkdir((dir / "state").c_str(), 0700);
        UseStateFolder(dir / "state");
        c.spoil(dir);
        testing::internal::CaptureStderr();
        StoredTable stored;
        bool marked = true;
        if (std::string(c.file) == "highscores") {
            stored = StoreEntry({{"OLD", 10}}, "NEW", 20);
        } else {
            marked = MarkGameWon();
        }
        std::string said = testing::internal::GetCapturedStderr();
        chmod((dir / "state").c_str(), 0700);
        UseStateFolder(".");
        std::string name = c.file == std::string("highscores") ? "the high scores"
                                                               : "the game-won marker";
        EXPECT_EQ("infamy: cannot store " + name + " in '" + dir / "state/" + c.file +
                      "': " + c.reason + "\n",
                  said);
        EXPECT_FALSE(stored.saved);
        EXPECT_FALSE(marked && std::string(c.file) == "gamewon");
        if (std::string(c.file) == "highscores") {
            EXPECT_NE(std::string::npos, Describe(stored.rows).find("NEW* 20"))
                << "the new row is shown";
        }
    }
    // Stored, nothing is said.
    TempDir dir;
    UseStateFolder(dir / "state");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(StoreEntry({}, "NEW", 20).saved);
    EXPECT_TRUE(MarkGameWon());
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    UseStateFolder(".");
}

static bool RowHas(BITMAP* bmp, int top, int height, int colour) {
    for (int y = top; y < top + height; ++y) {
        for (int x = 0; x < bmp->w; ++x) {
            if (SameColour(getpixel(bmp, x, y), colour)) {
                return true;
            }
        }
    }
    return false;
}

TEST(HighScoreScreen, NewRowIsRedAtItsPlace) {
    FakeScreen fake;
    BITMAP* back = create_bitmap(800, 600);
    std::vector<TableRow> rows = {{"AAA", 700, false}, {"NEW", 450, true}, {"BBB", 400, false}};
    DrawTable(back, font, rows);
    int red = makecol(255, 0, 0);
    int black = makecol(0, 0, 0);
    int h = text_height(font);
    EXPECT_TRUE(RowHas(back, 20, h, black));
    EXPECT_TRUE(RowHas(back, 100, h, black));
    EXPECT_FALSE(RowHas(back, 100, h, red));
    EXPECT_TRUE(RowHas(back, 150, h, red));
    EXPECT_FALSE(RowHas(back, 150, h, black));
    EXPECT_TRUE(RowHas(back, 200, h, black));
    EXPECT_FALSE(RowHas(back, 250, h, black));
    destroy_bitmap(back);
}

// Below a full table, a line says when it could not be saved, and only then.
TEST(HighScoreScreen, AnUnsavedTableSaysSo) {
    FakeScreen fake;
    BITMAP* back = create_bitmap(800, 600);
    std::istringstream seven(SEVEN);
    std::vector<TableRow> rows = TableRows(ReadScores(seven), "NEW", 650);
    ASSERT_EQ(7u, rows.size());
    int black = makecol(0, 0, 0);
    int h = text_height(font);
    for (bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "not saved");
        DrawTable(back, font, rows, saved);
        EXPECT_TRUE(RowHas(back, 400, h, black)) << "the last row";
        EXPECT_EQ(!saved, RowHas(back, UNSAVED_NOTE_Y, h, black));
        EXPECT_FALSE(RowHas(back, 400 + h, UNSAVED_NOTE_Y - 400 - h, black)) << "apart from the rows";
    }
    destroy_bitmap(back);
}

// A symlinked table or marker once became a plain file: the rename landed on the link.
TEST(HighScoreFile, LinksAreKeptAndTheirTargetReplaced) {
    TempDir dir;
    mkdir((dir / "keep").c_str(), 0700);
    dir.Write("keep/table", "OLD 1 \n");
    struct {
        const char* link;
        std::string target;
        const char* leads_to;
    } cases[] = {
        {"relative", "keep/table", "keep/table"},
        {"absolute", dir / "keep/table", "keep/table"},
        {"chain", "relative", "keep/table"},
        {"dangling", "keep/new", "keep/new"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, symlink(c.target.c_str(), (dir / c.link).c_str())) << c.link;
        std::string text = std::string(c.link) + " 5 \n";
        EXPECT_TRUE(ReplaceFile(dir / c.link, text)) << c.link;
        struct stat st;
        ASSERT_EQ(0, lstat((dir / c.link).c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.link;
        EXPECT_EQ(text, FileText(dir / c.leads_to)) << c.link;
    }
    EXPECT_EQ(2u, FolderEntries(dir / "keep").size());
}

// A writer killed half-way leaves NAME.PID.tmp; the next writer removes it,
// but not one of a writer that still runs.
TEST(HighScoreFile, TemporaryFilesOfDeadWritersAreRemoved) {
    TempDir dir;
    pid_t dead = fork();
    if (dead == 0) {
        _exit(0);
    }
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    std::string left = "highscores." + std::to_string(dead) + ".tmp";
    std::string live = "highscores." + std::to_string(getppid()) + ".tmp";
    for (const std::string& name : {left, live, std::string("highscores.x1.tmp"),
                                    std::string("gamewon.") + std::to_string(dead) + ".tmp"}) {
        dir.Write(name, "");
    }
    EXPECT_TRUE(ReplaceFile(dir / "highscores", "ABC 1 \n"));
    std::vector<std::string> names = FolderEntries(dir.path);
    std::sort(names.begin(), names.end());
    std::vector<std::string> kept = {"gamewon." + std::to_string(dead) + ".tmp", "highscores", live,
                                     "highscores.x1.tmp"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, names);
}

// Under a file-size limit (ulimit -f) the write fails instead of the game
// being killed by SIGXFSZ: the old table stays and nothing is left beside it.
TEST(HighScoreFileDeathTest, AFileSizeLimitFailsTheWriteQuietly) {
    TempDir dir;
    dir.Write("highscores", "OLD 1 \n");
    EXPECT_EXIT(
        {
            IgnoreFileSizeLimitSignal();
            rlimit none = {};
            setrlimit(RLIMIT_FSIZE, &none);
            std::exit(ReplaceFile(dir / "highscores", "ABC 1290 \n") ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ("OLD 1 \n", FileText(dir / "highscores"));
    EXPECT_EQ(std::vector<std::string>{"highscores"}, FolderEntries(dir.path));
}

// Two copies of the game both read the table before either stored its entry:
// the second once wrote the table it had read, and the first entry was lost.
TEST(HighScoreFile, TwoCopiesKeepBothEntries) {
    TempDir dir;
    WorkIn here(dir.path);
    UseStateFolder(dir.path);
    dir.Write("highscores", "CCC 50 \n");
    std::list<Score> read_by_both = LoadScores(dir / "highscores");
    std::vector<TableRow> first = StoreEntry(read_by_both, "AAA", 500).rows;
    std::vector<TableRow> second = StoreEntry(read_by_both, "BBB", 400).rows;
    EXPECT_EQ(2u, first.size());
    EXPECT_EQ("AAA 500 \nBBB 400 \nCCC 50 \n", FileText(dir / "highscores"));
    ASSERT_EQ(3u, second.size());
    EXPECT_TRUE(second[1].is_new);
    UseStateFolder(".");
}

// The lock is the folder's: a second holder gets it once the first lets go.
TEST(HighScoreFile, TheFolderLockIsHeldByOneAtATime) {
    TempDir dir;
    std::string path = dir / "highscores";
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    pid_t holder = fork();
    if (holder == 0) {
        FolderLock lock(path);
        char held = lock.held ? 'y' : 'n';
        (void)!write(ready[1], &held, 1);
        // Held while the parent tries; then marked and released by the exit.
        usleep(300000);
        std::ofstream(path + ".released") << "released";
        _exit(0);
    }
    char held = 0;
    ASSERT_EQ(1, read(ready[0], &held, 1));
    EXPECT_EQ('y', held);
    {
        FolderLock lock(path);
        EXPECT_TRUE(lock.held);
        // Only after the holder let go.
        EXPECT_EQ("released", FileText(path + ".released"));
    }
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

// The initials screen names the keys in force: the game's own lines with
// its own keys, the keys bound instead otherwise, and only the first of
// each when all of them would not fit the screen in the game's font.
TEST(HighScoreScreen, TheHelpNamesTheKeysInForce) {
    GameFont loaded;
    ASSERT_NE(nullptr, loaded.font);
    FONT* game_font = loaded.font;
    struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> lines;
        const char* accept;
        const char* change;
    } cases[] = {
        {"the game's own keys", {}, "(press ENTER to accept a letter)",
         "(UP/DOWN to change the letter selection)"},
        {"Esc no longer quits, so it takes a letter", {{"bind.quit", "Q"}},
         "(press ENTER or ESC to accept a letter)", "(UP/DOWN to change the letter selection)"},
        {"Enter quits, so only Esc takes a letter", {{"bind.quit", "Enter"}},
         "(press ESC to accept a letter)", "(UP/DOWN to change the letter selection)"},
        {"other keys",
         {{"bind.accept", "Space, Enter"}, {"bind.letter_up", "W"}, {"bind.letter_down", "S"}},
         "(press SPACE or ENTER to accept a letter)", "(W/S to change the letter selection)"},
        {"two keys for a letter", {{"bind.letter_up", "W, Up"}},
         "(press ENTER to accept a letter)", "(W or UP / DOWN to change the letter selection)"},
        {"too many long names for the screen",
         {{"bind.accept", "Enter Pad, Backspace, Capslock, Numlock"},
          {"bind.letter_up", "Scrlock, Insert, PgUp, Home"},
          {"bind.letter_down", "PgDn, End, Del Pad, Menu"}},
         "(press ENTER PAD to accept a letter)", "(SCRLOCK/PGDN to change the letter selection)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> help = InitialsHelp(BoundBy(c.lines), game_font);
        ASSERT_EQ(2u, help.size());
        EXPECT_EQ(c.accept, help[0]);
        EXPECT_EQ(c.change, help[1]);
        for (const std::string& line : help) {
            EXPECT_LE(text_length(game_font, line.c_str()), 800) << line;
        }
    }
    // The last case is one only because all of its names would not fit.
    EXPECT_GT(text_length(game_font, "(SCRLOCK or INSERT or PGUP or HOME / PGDN or END or DEL PAD "
                                     "or MENU to change the letter selection)"),
              800);
}

TEST(HighScoreTable, AScoreThatDoesNotGetInIsToldTheLowestKeptRow) {
    struct {
        std::list<Score> table;
        int score;
        int lowest;
        bool qualifies;
    } cases[] = {
        {{}, 0, 0, true},
        {{{"AAA", 700}, {"BBB", 600}, {"CCC", 500}, {"DDD", 400}, {"EEE", 300}, {"FFF", 200}},
         200, 200, false},
        {{{"AAA", 700}, {"BBB", 600}, {"CCC", 500}, {"DDD", 400}, {"EEE", 300}, {"FFF", 200}},
         201, 200, true},
        // A hand-made table of nine rows is judged on the seven it keeps.
        {{{"A", 9}, {"B", 8}, {"C", 7}, {"D", 6}, {"E", 5}, {"F", 4}, {"G", 3}, {"H", 2}, {"I", 1}},
         3, 3, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.lowest, LowestKept(c.table));
        EXPECT_EQ(c.qualifies, Qualifies(c.table, c.score));
        EXPECT_EQ("Score " + std::to_string(c.score) + ": the Hall's lowest is " +
                      std::to_string(c.lowest),
                  NotInTheHall(c.table, c.score));
    }
}

TEST(Initials, BackspaceTakesTheLastAcceptedLetterBackAsTheCandidate) {
    struct {
        std::string accepted;
        char candidate;
        int scancode;
        bool taken;
        std::string accepted_after;
        char candidate_after;
    } cases[] = {
        {"AB", 'Q', KEY_BACKSPACE, true, "A", 'B'},
        {"Z", 'A', KEY_BACKSPACE, true, "", 'Z'},
        {"", 'K', KEY_BACKSPACE, false, "", 'K'},
        {"AB", 'Q', KEY_DEL, false, "AB", 'Q'},
        {"AB", 'Q', KEY_UP, false, "AB", 'Q'},
    };
    for (auto c : cases) {
        EXPECT_EQ(c.taken, TakeLetterBack(c.accepted, c.candidate, c.scancode));
        EXPECT_EQ(c.accepted_after, c.accepted);
        EXPECT_EQ(c.candidate_after, c.candidate);
    }
}

TEST(Page, AFolderWithoutThePagePictureDrawsThePagesWhite) {
    TempDir dir;
    WorkIn here(dir.path);
    BITMAP* back = create_bitmap(FRAME_W, FRAME_H);
    ASSERT_NE(nullptr, back);
    clear_to_color(back, makecol(0, 0, 0));
    DrawPage(back);
    EXPECT_EQ(makecol(255, 255, 255), getpixel(back, 9, 300));
    EXPECT_EQ(makecol(255, 255, 255), getpixel(back, 400, 300));
    destroy_bitmap(back);
}
