/*
 * Loads level lists from temporary folders and checks what a loaded set answers about sizes,
 * limits, walls and starting positions, then how loading fails. A test writes its images and list,
 * enters the folder and constructs Levels, which reads the tiles and maps the list names. Problems
 * with the list or its images end the process with code 1, so those tests match the exit code and
 * a message pattern. Problems in the acts, names and hints files cost one line on standard error,
 * and the levels stay playable. Calls count levels from 0, while messages and the files beside the
 * list count from 1.
 */
#include "levels/levels.h"
#include "levels/names.h"
#include "levels_fixture.h"
#include "support.h"
#include "teaching/hints.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

// This is matched as a regular expression, which is why the dots are escaped.
const char* const NO_LEVEL = "I can't draw a level which does not exist!  And yet I'm asked to "
                             "do it \\.\\.\\. so I die\\.";

} // namespace

// Any white space separates the fields, be it tabs, blank lines or spaces, and a record may run
// over a line end. Words after the last counted record are ignored.
TEST(Levels, ReadsTheListWhateverItsLayout) {
    TempDir dir;
    WorkIn in(dir.path);
    SaveSolid(dir / "l.bmp", 8, 8, 'b');
    SaveSolid(dir / "m.bmp", 16, 24, 'x');
    SaveSolid(dir / "r.bmp", 8, 40, 'S');
    SaveGrid(dir / "a.bmp", {"S...", "####"});
    SaveGrid(dir / "b.bmp", {"S.", "##", ".."});
    Levels set(dir.Write("list", "l.bmp\tm.bmp\n\n  r.bmp 2 a.bmp 10\n90 b.bmp 25 120 more words"));
    ASSERT_EQ(2, set.count);
    // The three tiles differ in size on purpose: 16 x 24 is the middle image's, so that image
    // alone sets the size of a cell.
    EXPECT_EQ(16, set.TileWidth());
    EXPECT_EQ(24, set.TileHeight());
    EXPECT_EQ(10, set.KillsRequired(0));
    EXPECT_EQ(90, set.TimeLimit(0));
    EXPECT_EQ(25, set.KillsRequired(1));
    EXPECT_EQ(120, set.TimeLimit(1));
    EXPECT_EQ(2, set.levels[1].content->w);
    EXPECT_EQ(40, set.right->h);
}

// An empty set loads without complaint; even index 0 is then outside it, and the failure comes
// only when a level is asked for.
TEST(Levels, ACountOfZeroGivesASetWithoutLevels) {
    TempDir dir;
    WorkIn in(dir.path);
    Levels set(WriteLevelSet(dir, {}));
    EXPECT_EQ(0, set.count);
    EXPECT_FATAL(set.Verify(0), 1, NO_LEVEL);
}

// The middle tile is 16 pixels high and its neighbours 32, so a height taken from the wrong image
// would show. The 800 and 600 are the size of the screen that FakeScreen stands in for.
TEST(Levels, SizesAddTheScreenToTheMap) {
    TempDir dir;
    WorkIn in(dir.path);
    FakeScreen screen;
    Levels set(WriteLevelSet(dir,
                             {std::vector<std::string>(20, std::string(100, '.')),
                              std::vector<std::string>(3, std::string(7, '.'))},
                             {32, 32, 'b'}, {32, 16, 'x'}, {32, 32, 'S'}));
    // Level 0 gives 100 * 32 + 800 = 4000 by 20 * 16 + 600 = 920.
    EXPECT_EQ(100 * 32 + 800, set.Width(0));
    EXPECT_EQ(20 * 16 + 600, set.Height(0));
    EXPECT_EQ(7 * 32 + 800, set.Width(1));
    EXPECT_EQ(3 * 16 + 600, set.Height(1));
    EXPECT_EQ(20, set.KillsRequired(1));
    EXPECT_EQ(120, set.TimeLimit(1));
}

TEST(Levels, CollideFindsWallsBelowTheTopRowOfEachCellRow) {
    TempDir dir;
    WorkIn in(dir.path);
    // 32 x 32 tiles; walls at (0, 0), (0, 2) and (3, 2).
    Levels set(WriteLevelSet(dir, {{"#.....", "......", "#..#..", "......"}}));
    // Coordinates lose their fraction toward zero before the cell is found. So y = 95.9 is still
    // row 2, y = -0.5 counts as 0, which is a top row and no wall, and x = -31.9 falls in column 0
    // while -32 is outside. Points outside the map are no walls.
    struct {
        float x, y;
        bool wall;
    } cases[] = {
        {100, 64, false},   {100, 65, true},  {100, 95.9f, true}, {100, 96, false},
        {127.9f, 70, true}, {128, 70, false}, {95.9f, 70, false}, {1000, 70, false},
        {100, 1000, false}, {-5, 70, true},   {-31.9f, 70, true}, {-32, 70, false},
        {10, 1, true},      {10, 0, false},   {10, -0.5f, false}, {10, -1, true},
        {10, -31.9f, true}, {10, -32, false}, {10, -33, false},   {-5, -5, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.wall, set.Collide(Vec2f(c.x, c.y), 0)) << "at (" << c.x << ", " << c.y << ")";
    }
}

TEST(Levels, NearBlackPixelsAreWalls) {
    TempDir dir;
    WorkIn in(dir.path);
    // Called for the three tile images; its own map and list are not used.
    WriteLevelSet(dir, {{"...."}});
    // Stored in 24 bits, the first cell converts to black in 16 bits, the
    // second does not.
    BITMAP* map = create_bitmap_ex(24, 2, 2);
    // The colours are made for 24 bits explicitly, since makecol would pack them for the current
    // colour depth.
    clear_to_color(map, makecol_depth(24, 255, 255, 255));
    // A 16-bit pixel keeps 5, 6 and 5 bits of red, green and blue: 7 >> 3, 3 >> 2 and 7 >> 3 are
    // all 0, but a green of 8 gives 8 >> 2 = 2.
    putpixel(map, 0, 1, makecol_depth(24, 7, 3, 7));
    putpixel(map, 1, 1, makecol_depth(24, 0, 8, 0));
    save_bitmap((dir / "near.bmp").c_str(), map, nullptr);
    destroy_bitmap(map);
    Levels set(dir.Write("near", "left.bmp middle.bmp right.bmp 1 near.bmp 1 1"));
    // Both points have y = 40, which is row 1, where the two pixels were put; x = 10 and x = 40
    // pick columns 0 and 1.
    EXPECT_TRUE(set.Collide(Vec2f(10, 40), 0));
    EXPECT_FALSE(set.Collide(Vec2f(40, 40), 0));
}

// Level 0 has a second red cell lower down but further left, so a search by columns would find the
// wrong one. Level 1 has two in the same row, where the left one wins.
TEST(Levels, StartPosIsTheFirstRedCellInRowOrder) {
    TempDir dir;
    WorkIn in(dir.path);
    std::vector<std::string> upper(12, std::string(8, '.'));
    upper[9][5] = 'S';
    upper[10][2] = 'S';
    std::vector<std::string> leftmost(12, std::string(8, '.'));
    leftmost[9][5] = 'S';
    leftmost[9][2] = 'S';
    Levels set(WriteLevelSet(dir, {upper, leftmost, {"....", "...."}}));
    // The position is the cell's top-left corner, without the half tile that targets get: column 5
    // of row 9 is (160, 288).
    struct {
        int level;
        float x, y;
    } cases[] = {{0, 160, 288}, {1, 64, 288}};
    for (const auto& c : cases) {
        Vec2f start = set.StartPos(c.level);
        EXPECT_EQ(c.x, start.mx) << "level " << c.level;
        EXPECT_EQ(c.y, start.my) << "level " << c.level;
    }
    EXPECT_FATAL(set.StartPos(2), 1, "Level is missing starting position; cannot play!");
}

TEST(LevelsDeathTest, EveryOperationRejectsALevelOutsideTheSet) {
    TempDir dir;
    WorkIn in(dir.path);
    FakeScreen screen;
    Levels set(WriteLevelSet(dir, {{"S.", "##"}, {"S.", "##"}}));
    // Both valid indices must return normally, or the test process itself would end here.
    set.Verify(1);
    set.Verify(0);
    std::vector<Target> none;
    Random random;
    BITMAP* dest = create_bitmap(8, 8);
    // Each entry wraps one call that takes a level, so a new operation of that kind belongs in
    // this table. The other arguments are mere fillers: a bad level must be noticed before the
    // null animations or the tiny buffer matter.
    std::function<void(int)> operations[] = {
        [&](int l) { set.Verify(l); },
        [&](int l) { set.Width(l); },
        [&](int l) { set.Height(l); },
        [&](int l) { set.KillsRequired(l); },
        [&](int l) { set.TimeLimit(l); },
        [&](int l) { set.Collide(Vec2f(0, 40), l); },
        [&](int l) { set.StartPos(l); },
        [&](int l) { set.Targets(l, nullptr, nullptr, nullptr, random); },
        [&](int l) { set.MoveTargets(none, l); },
        [&](int l) { set.Draw(0, 0, l, none, dest); },
    };
    // Index 2 is the first one past a set of two, which catches a bound that is off by one.
    for (size_t i = 0; i < std::size(operations); ++i) {
        EXPECT_FATAL(operations[i](2), 1, NO_LEVEL) << "operation " << i;
    }
    EXPECT_FATAL(set.Verify(-1), 1, NO_LEVEL);
    destroy_bitmap(dest);
}

TEST(LevelsDeathTest, AMalformedListStopsTheGame) {
    TempDir dir;
    WorkIn in(dir.path);
    WriteLevelSet(dir, {{"S.", "##"}});
    // These endings cut or spoil the list at successive fields: the count, a whole record, the
    // kills and the time. The "2 map0.bmp 10 60" case has a good first record, so the message must
    // name the second.
    struct {
        const char* after_tiles;
        const char* detail;
    } cases[] = {
        {"", "level count"},
        {"two map0.bmp 1 1", "level count"},
        {"-1", "level count"},
        {"2 map0.bmp 10 60", "level record 2 of 2 is missing"},
        {"1 map0.bmp", "level record 1"},
        {"1 map0.bmp ten 60", "level record 1"},
        {"1 map0.bmp 10", "level record 1"},
        {"1 map0.bmp 10 sixty", "level record 1"},
    };
    std::string many_levels = "1001";
    // All 1001 records are really there, so the list can only be refused for its count and not for
    // a missing record.
    for (int i = 0; i < 1001; ++i) {
        many_levels += " map0.bmp 1 1";
    }
    // The record itself is valid; the spaces after it push the file past the size limit.
    std::string long_list = "1 map0.bmp 1 1" + std::string(MAX_TEXT_FILE_BYTES, ' ');
    // A map of 320 x 320 targets over a floor: one logic step of it took longer than a tick.
    BITMAP* crowd = create_bitmap(320, 320);
    // Green cells spawn targets. Of 320 * 320 = 102400 cells the black floor takes 320 and the red
    // start one, which leaves the 102079 named in the message.
    clear_to_color(crowd, makecol(0, 255, 0));
    hline(crowd, 0, 319, 319, makecol(0, 0, 0));
    putpixel(crowd, 0, 0, makecol(255, 0, 0));
    save_bitmap((dir / "crowd.bmp").c_str(), crowd, nullptr);
    destroy_bitmap(crowd);
    struct {
        std::string after_tiles;
        const char* detail;
    } bounds[] = {
        {many_levels, "more than 1000 levels"},
        {long_list, "the level list is larger than 1048576 bytes"},
        {"2 map0.bmp 1 1 crowd.bmp 1 1", "level 2's map 'crowd.bmp' has 102079 targets, more than 100000"},
    };
    for (const auto& c : bounds) {
        // The same file is rewritten for each case, so the path in the message always ends in
        // "/bad".
        std::string list = dir.Write("bad", "left.bmp middle.bmp right.bmp " + c.after_tiles);
        // Here the detail must follow the path directly, while the loop below lets other words
        // stand between them.
        EXPECT_FATAL(Levels set(list), 1,
                     std::string("infamy: .*/bad: ") + c.detail + "(.|\n)*Level list is malformed!")
            << c.detail;
    }
    for (const auto& c : cases) {
        std::string list =
            dir.Write("bad", std::string("left.bmp middle.bmp right.bmp ") + c.after_tiles);
        EXPECT_FATAL(Levels set(list), 1,
                     std::string("infamy: .*/bad: .*") + c.detail +
                         "(.|\n)*Level list is malformed!")
            << "list ends: " << c.after_tiles;
    }
}

TEST(LevelsDeathTest, ImageFailuresStopTheGame) {
    TempDir dir;
    WorkIn in(dir.path);
    WriteLevelSet(dir, {{"S.", "##"}});
    // One pixel less than the smallest width allowed; its height is normal, so only the width can
    // be the reason.
    SaveSolid(dir / "thin.bmp", 1, 32, 'x');
    struct {
        const char* list;
        const char* message;
    } cases[] = {
        {"left.bmp thin.bmp right.bmp 1 map0.bmp 1 1",
         "middle tile 'thin.bmp'(.|\n)*Tile images must be at least 2 pixels wide!"},
        {"left.bmp middle.bmp right.bmp 1 absent.bmp 1 1", "absent.bmp(.|\n)*Bitmap load failed!"},
    };
    for (const auto& c : cases) {
        EXPECT_FATAL(Levels set(dir.Write("list", c.list)), 1, c.message) << c.list;
    }
    // A missing list fails as the loader would, naming the list.
    EXPECT_FATAL(Levels set("absent-list"), 1, "absent-list(.|\n)*Bitmap load failed!");
    // So does one that is no file, without waiting on it.
    ASSERT_EQ(0, mkfifo((dir / "fifo").c_str(), 0600));
    EXPECT_FATAL(Levels set(dir / "fifo"), 1,
                 "fifo: the level list is not a regular file(.|\n)*Bitmap load failed!");
}

// Headless (the tools, the fast playback), the frame's size comes from a
// stand-in driver with no graphics mode behind it: an image failure said
// there once crashed leaving a mode that was never set.
TEST(LevelsDeathTest, ImageFailuresAreSaidHeadless) {
    TempDir dir;
    WorkIn in(dir.path);
    WriteLevelSet(dir, {{"S.", "##"}});
    // An animation of one frame whose image does not exist, so the failure comes from the image
    // and not from the animation file.
    dir.Write("anim", "1 absent.bmp 1\n");
    ASSERT_EQ(0, mkfifo((dir / "fifo").c_str(), 0600));
    struct {
        std::function<void()> load;
        const char* message;
    } cases[] = {
        {[] { Levels set("absent-list"); }, "absent-list(.|\n)*Bitmap load failed!"},
        {[&] { Levels set(dir / "fifo"); }, "fifo: the level list is not a regular file"},
        {[&] { Levels set(dir.Write("list", "left.bmp middle.bmp right.bmp 1 absent.bmp 1 1")); },
         "absent.bmp(.|\n)*Bitmap load failed!"},
        {[] { Animation anim("anim"); }, "absent.bmp(.|\n)*Bitmap load failed!"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                FakeScreen screen;
                dup2(2, 1);
                c.load();
            },
            ::testing::ExitedWithCode(1), c.message)
            << c.message;
    }
}

// The acts, names and hints beside the list only add to the levels: one that
// does not read is one line on standard error, saying what the game does
// without it, and nothing is said of one that is not there.
TEST(FilesBesideTheList, OneThatDoesNotReadIsOneLineAndTheLevelsPlayOn) {
    struct {
        const char* file;
        std::string text; // "/" makes a folder of it
        std::string said; // after "infamy: DIR/"
    } cases[] = {
        {"names", "1 First\n1 Again\n",
         "names:2: level 1 is named a second time; the levels are told by their numbers alone"},
        {"names", "/",
         "names:0: is not a regular file; the levels are told by their numbers alone"},
        {"hints", "# places\n9 1 2 jump Jump!\n",
         "hints:2: '9' is no level number from 1 to 1; the game gives no hints"},
        {"acts", "act 2\n",
         "acts:1: first level '2' is not a level from 1 to 1; the levels are played without "
         "their acts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh folder for each case keeps the previous case's file from being read again.
        TempDir dir;
        WorkIn in(dir.path);
        std::string list = WriteLevelSet(dir, {{"S.", "##"}});
        ::testing::internal::CaptureStderr();
        {
            // With nothing beside the list yet, this first pass must be silent. Levels brings in
            // the acts itself, while names and hints are read by their own calls with the level
            // count as their upper bound.
            Levels levels(list);
            NamesBeside(list, levels.count);
            HintsBeside(list, levels.count);
        }
        EXPECT_EQ("", ::testing::internal::GetCapturedStderr()) << "nothing beside the list";
        if (c.text == "/") {
            // A folder in the file's place exists but cannot be read as text, so it must be
            // reported and not taken for an absent file.
            ASSERT_EQ(0, mkdir((dir / c.file).c_str(), 0700));
        } else {
            dir.Write(c.file, c.text);
        }
        ::testing::internal::CaptureStderr();
        Levels levels(list);
        LevelNames names = NamesBeside(list, levels.count);
        HintPlaces hints = HintsBeside(list, levels.count);
        EXPECT_EQ("infamy: " + dir / c.said + "\n", ::testing::internal::GetCapturedStderr());
        EXPECT_TRUE(levels.acts.acts.empty());
        // A bad file is dropped as a whole: "1 First" reads well, yet level 1, index 0 here, has
        // no name after the second line fails.
        EXPECT_EQ("", names.Of(0));
        EXPECT_TRUE(hints.places.empty());
    }
}
