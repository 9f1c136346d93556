// The level editor's model, headless: the tools, undo and redo, the mark for
// unsaved work, resizing, the level's record and name, the pack's list,
// saving and opening again, and the checker's findings with their cells.
#include "support.h"

#include "check/checks.h"
#include "core/files.h"
#include "editor/model.h"
#include "harness/headless.h"
#include "proving/proof.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A new pack made by the editor in a temporary folder, with the shipped data
// folder as the working directory (its tiles and figures).
class EditorTest : public ShippedDataTest {
  protected:
    // The fixture's members are destroyed in reverse order: the editor first, then the
    // working-directory guard, then the folder of packs. The data folder, dir, belongs to the base
    // class and outlives all three.
    TempDir packs;
    // Held by pointer because it needs dir.path and is made in SetUp after the base's own SetUp
    // has run, not when the fixture is constructed.
    std::unique_ptr<WorkIn> in;
    Editor editor;

    // The order matters: the base's SetUp first, then the move into the data folder, then Create,
    // which takes the tiles from there. A failed ASSERT here keeps the test's body from running,
    // so the tests may count on a pack with one saved level.
    void SetUp() override {
        ShippedDataTest::SetUp();
        in = std::make_unique<WorkIn>(dir.path);
        Pack info;
        info.name = "Test pack";
        std::string why;
        ASSERT_TRUE(editor.Create(packs / "mine", info, why)) << why;
    }

    // The level's cells as rows of the legend's characters.
    static std::vector<std::string> Rows(const EditLevel& level) {
        // Row 0 is the top of the map, as in the drawings given to Draw, so the two can be
        // compared as they stand. A cell's value is itself the index of its entry in LEGEND.
        std::vector<std::string> rows;
        for (int y = 0; y < level.h; ++y) {
            std::string row;
            for (int x = 0; x < level.w; ++x) {
                row += LEGEND[level.At(x, y)].symbol;
            }
            rows.push_back(row);
        }
        return rows;
    }

    // A level of the given rows made current, as one change.
    void Draw(const std::vector<std::string>& rows) {
        // The first row gives the width, so a drawing needs at least one row. Cells past that
        // width would fall outside the map, where Paint refuses them. A failed ASSERT in this
        // helper leaves the helper alone, and the test that called it goes on.
        ASSERT_TRUE(editor.Resize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
        for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
            for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
                // The entry is used without a check, so a drawing may hold only characters of the
                // legend.
                const LegendEntry* e = LegendOf(rows[y][x]);
                // Whatever is not one of the five kinds named here becomes ERASE. That is what
                // clears cells kept from the level drawn before: a drawing without an 'S' really
                // ends up with no start, because the old one is erased.
                Tool tool = e->kind == WALL      ? Tool::WALL
                            : e->kind == START   ? Tool::START
                            : e->kind == TROLL   ? Tool::TROLL
                            : e->kind == CHILD   ? Tool::CHILD
                            : e->kind == OLD_MAN ? Tool::OLD_MAN
                                                 : Tool::ERASE;
                // The result is not looked at, since many cells already hold what is painted and
                // repainting them changes nothing.
                editor.Paint(x, y, tool);
            }
        }
    }
};

} // namespace

// Shows what Create leaves both in memory and on disk. Several later tests lean on this state: one
// level named level01.bmp, with a start, asking for 1 kill.
TEST_F(EditorTest, ANewPackHasOneBlankLevelSavedWithTheDataFoldersTiles) {
    EXPECT_FALSE(editor.Dirty());
    ASSERT_EQ(1u, editor.levels.size());
    const EditLevel& level = editor.Level();
    EXPECT_EQ("level01.bmp", level.map);
    EXPECT_EQ(NEW_LEVEL_W, level.w);
    EXPECT_EQ(NEW_LEVEL_H, level.h);
    int sx, sy;
    ASSERT_TRUE(level.Start(sx, sy));
    // The bottom row is floor below the start, so the blank level can be stood on at once.
    EXPECT_EQ(WALL, level.At(sx, level.h - 1));
    EXPECT_EQ(32, editor.tile_w);
    std::vector<std::string> files = FolderEntries(packs / "mine");
    // A folder's entries come in no promised order, so they are sorted before they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{"left.bmp", "level01.bmp", "levels", "middle.bmp",
                                        "pack.txt", "right.bmp"}),
              files)
        << "nothing but the pack's own files, no temporary one";
    // The list's form: the three tile names, the number of levels, then for each level its map,
    // kill count and time limit. Here that is one level with 1 kill in 30 seconds.
    EXPECT_EQ("left.bmp middle.bmp right.bmp\n1\nlevel01.bmp 1 30\n",
              FileText(packs / "mine/levels"));
}

TEST_F(EditorTest, TheToolsPaintTheirKindAndTheStartMoves) {
    // The cases run in order on the same level: the first ERASE at (5, 3) takes away the wall the
    // first case put there, and the other erases the bottom left corner. A new level already has a
    // start, so the START case has an old one to move.
    struct {
        Tool tool;
        int x, y;
        CellKind painted;
    } cases[] = {{Tool::WALL, 5, 3, WALL},       {Tool::TROLL, 6, 3, TROLL},
                 {Tool::CHILD, 7, 3, CHILD},     {Tool::OLD_MAN, 8, 3, OLD_MAN},
                 {Tool::ERASE, 5, 3, EMPTY},     {Tool::ERASE, 0, NEW_LEVEL_H - 1, EMPTY},
                 {Tool::START, 10, 2, START}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToolName(c.tool));
        EXPECT_TRUE(editor.Paint(c.x, c.y, c.tool));
        EXPECT_EQ(c.painted, editor.Level().At(c.x, c.y));
    }
    int sx, sy;
    ASSERT_TRUE(editor.Level().Start(sx, sy));
    EXPECT_EQ(10, sx);
    EXPECT_EQ(2, sy);
    EXPECT_EQ(1, static_cast<int>(std::count(editor.Level().cells.begin(),
                                             editor.Level().cells.end(), START)))
        << "one start";
    // The troll, the child and the old man painted above count as targets; walls and the start do
    // not.
    EXPECT_EQ(3, editor.Level().Targets());
    // One cell beyond each of the four sides, the nearest places that must be refused. Width and
    // height are themselves outside, as cells are counted from 0.
    for (auto [x, y] : {std::pair<int, int>{-1, 0}, {0, -1}, {NEW_LEVEL_W, 0}, {0, NEW_LEVEL_H}}) {
        EXPECT_FALSE(editor.Paint(x, y, Tool::WALL)) << x << ", " << y;
    }
}

TEST_F(EditorTest, EveryChangeIsUndoneAndRedoneAndAStrokeIsOneStep) {
    // states[i] is the level after i changes. Six changes follow, the stroke of 16 cells counting
    // as one, so there are seven states and exactly six undos lead back to the first.
    std::vector<EditLevel> states = {editor.Level()};
    editor.Paint(3, 3, Tool::WALL);
    states.push_back(editor.Level());
    // Were this a step, the six undos below would be one too few: the last of them would undo this
    // paint and stop at states[1], and the comparison with states[0] would fail.
    editor.Paint(3, 3, Tool::WALL); // the same again: no step
    editor.BeginStroke();
    for (int x = 4; x < 20; ++x) {
        editor.Paint(x, 4, Tool::WALL);
    }
    editor.EndStroke();
    states.push_back(editor.Level());
    editor.SetKills(3);
    states.push_back(editor.Level());
    editor.SetTime(45);
    states.push_back(editor.Level());
    editor.Resize(60, 25);
    states.push_back(editor.Level());
    // Rename answers with the reason for a refusal, so an empty string means the name was
    // accepted. SetName answers in the same way.
    ASSERT_EQ("", editor.Rename("castle.bmp"));
    states.push_back(editor.Level());

    // The index is unsigned, so the loop ends before 0, and the first state is compared after it,
    // when no undo is left.
    for (size_t i = states.size() - 1; i > 0; --i) {
        EXPECT_EQ(states[i], editor.Level()) << "before undo " << i;
        ASSERT_TRUE(editor.Undo());
    }
    EXPECT_EQ(states[0], editor.Level());
    EXPECT_FALSE(editor.Undo()) << "nothing left to undo";
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(editor.Redo());
        EXPECT_EQ(states[i], editor.Level()) << "after redo " << i;
    }
    EXPECT_FALSE(editor.Redo());
    // One step is undone first so that there is something to redo; without it CanRedo would be
    // false whether or not the paint dropped anything.
    editor.Undo();
    editor.Paint(1, 1, Tool::TROLL);
    EXPECT_FALSE(editor.CanRedo()) << "a new change drops what was undone";
}

// Dirty depends on where the level stands in its history relative to the last save, not on whether
// something was ever changed. Undo can therefore clear the mark before a save and set it after
// one.
TEST_F(EditorTest, TheMarkForUnsavedWorkFollowsTheSavedState) {
    EXPECT_FALSE(editor.Dirty());
    editor.Paint(3, 3, Tool::WALL);
    EXPECT_TRUE(editor.Dirty());
    editor.Undo();
    EXPECT_FALSE(editor.Dirty()) << "undone back to the saved state";
    editor.Redo();
    EXPECT_TRUE(editor.Dirty());
    std::string why;
    ASSERT_TRUE(editor.Save(why)) << why;
    EXPECT_FALSE(editor.Dirty());
    editor.Undo();
    EXPECT_TRUE(editor.Dirty()) << "undone past the save";
    // Choosing a level is not a change: the step undone just before must still be there for the
    // redo to bring back the saved state.
    editor.Choose(0);
    editor.Redo();
    EXPECT_FALSE(editor.Dirty());
}

TEST_F(EditorTest, ResizingKeepsTheBottomLeftAndItsBounds) {
    Draw({"......", "..T...", "S....O", "######"});
    // From 6 x 4 to 4 x 6: two columns go at the right, and the old man in column 5 with them,
    // while two empty rows come in at the top. The troll at (2, 1) is therefore found at (2, 3),
    // still two rows above the floor's bottom edge.
    editor.Resize(4, 6);
    EXPECT_EQ((std::vector<std::string>{"....", "....", "....", "..T.", "S...", "####"}),
              EditorTest::Rows(editor.Level()));
    // Now the rows are cut from the top: of six, the lowest two stay, so the troll's row is lost
    // and the start and floor remain.
    editor.Resize(3, 2);
    EXPECT_EQ((std::vector<std::string>{"S..", "###"}), EditorTest::Rows(editor.Level()));
    for (auto [w, h] : {std::pair<int, int>{0, 5}, {5, 0}, {MAX_PACK_MAP_SIDE + 1, 5}}) {
        EXPECT_FALSE(editor.Resize(w, h)) << w << " x " << h;
    }
    // The refused sizes have left the map at the 3 columns of the last good one.
    EXPECT_EQ(3, editor.Level().w);
}

TEST_F(EditorTest, TheRecordAndTheNameHaveTheirBounds) {
    // Zero kills is allowed, whereas the shortest time is 1. Each upper limit is tried one past
    // its end.
    EXPECT_TRUE(editor.SetKills(0));
    EXPECT_FALSE(editor.SetKills(-1));
    EXPECT_FALSE(editor.SetKills(MAX_EDIT_KILLS + 1));
    EXPECT_TRUE(editor.SetTime(1));
    EXPECT_FALSE(editor.SetTime(0));
    EXPECT_FALSE(editor.SetTime(MAX_EDIT_TIME + 1));
    // The new level becomes the current one, so "level01.bmp" below is the name of another level
    // and must be refused, as "middle.bmp" is for being one of the pack's tiles.
    editor.AddLevel();
    struct {
        const char* name;
        // True where the editor accepts the name, not where the name is already in use.
        bool taken;
    } names[] = {{"castle.bmp", true}, {"level01.bmp", false}, {"middle.bmp", false},
                 {"../out.bmp", false}, {"castle.png", false}, {".bmp", false},
                 {"-x.bmp", false},    {"", false}};
    for (const auto& n : names) {
        // The second call to Rename is part of the failure message, which the test library
        // evaluates only when the comparison fails, so a passing case renames once.
        EXPECT_EQ(n.taken, editor.Rename(n.name).empty()) << n.name << ": " << editor.Rename(n.name);
    }
    EXPECT_EQ("castle.bmp", editor.Level().map);
}

TEST_F(EditorTest, TheListsLevelsAreAddedCopiedRemovedAndReordered) {
    // Reads the names afresh at each call, so one lambda serves after every change to the list.
    auto maps = [&] {
        std::vector<std::string> names;
        for (const EditLevel& l : editor.levels) {
            names.push_back(l.map);
        }
        return names;
    };
    editor.Paint(5, 5, Tool::TROLL);
    editor.AddLevel();
    EXPECT_EQ(1, editor.current);
    editor.Choose(0);
    // The copy goes right behind its original, ahead of level02.bmp, and becomes the current
    // level. The move by one below therefore takes it from place 1 to place 2, and current follows
    // it.
    editor.DuplicateLevel();
    EXPECT_EQ((std::vector<std::string>{"level01.bmp", "level01-01.bmp", "level02.bmp"}), maps());
    EXPECT_EQ(TROLL, editor.Level().At(5, 5)) << "the copy has the original's cells";
    EXPECT_TRUE(editor.MoveLevel(+1));
    EXPECT_EQ((std::vector<std::string>{"level01.bmp", "level02.bmp", "level01-01.bmp"}), maps());
    EXPECT_EQ(2, editor.current);
    EXPECT_FALSE(editor.MoveLevel(+1)) << "already last";
    EXPECT_TRUE(editor.RemoveLevel());
    EXPECT_EQ((std::vector<std::string>{"level01.bmp", "level02.bmp"}), maps());
    // Removing the last level in the list leaves no level at place 2, so the one before it becomes
    // current.
    EXPECT_EQ(1, editor.current);
    editor.Undo();
    EXPECT_EQ(3u, editor.levels.size());
    EXPECT_EQ(2, editor.current) << "undo goes back to the level it changed";
    // Three levels are back after the undo: two removals leave one, and the third is refused, so a
    // pack always keeps a level to edit.
    editor.RemoveLevel();
    editor.RemoveLevel();
    EXPECT_FALSE(editor.RemoveLevel()) << "the last level stays";
    EXPECT_EQ(1u, editor.levels.size());
}

TEST_F(EditorTest, WhatIsSavedOpensAgainAsItWasAndPlaysInTheChecker) {
    Draw({"..............................", "..............................",
          "...........T......O...........", "S.......###########............",
          "##############################"});
    // Kills and time are set before the level is duplicated, so the copy carries them too. The
    // child painted afterwards makes the two levels differ, and a reader that mixed them up would
    // fail the comparison below.
    editor.SetKills(2);
    editor.SetTime(20);
    editor.DuplicateLevel();
    editor.Paint(20, 2, Tool::CHILD);
    std::string why;
    ASSERT_TRUE(editor.Save(why)) << why;

    // The pack is loaded afresh from disk and opened in a second editor, so nothing compared below
    // can come from the first editor's memory.
    Pack pack;
    std::ostringstream complaints;
    ASSERT_TRUE(LoadPack(packs / "mine", pack, complaints)) << complaints.str();
    Editor again;
    ASSERT_TRUE(again.Open(pack, why)) << why;
    ASSERT_EQ(editor.levels.size(), again.levels.size());
    for (size_t i = 0; i < editor.levels.size(); ++i) {
        EXPECT_EQ(editor.levels[i], again.levels[i]) << "level " << i + 1;
    }
    EXPECT_FALSE(again.Dirty());

    Report report;
    // A temporary file takes the checker's text to keep it out of the test's own output. The
    // system removes it when it is closed.
    report.out = std::tmpfile();
    Images images;
    CheckPackToPlay(report, images, pack);
    std::fclose(report.out);
    // This test looks at the count of errors alone; a finding that is no error would not fail it.
    EXPECT_EQ(0, report.errors);
}

TEST_F(EditorTest, AProofGoesWithTheLevelsChangeAndStaysWithoutOne) {
    editor.AddLevel();
    std::string why;
    ASSERT_TRUE(editor.Save(why)) << why;
    for (const char* map : {"level01.bmp", "level02.bmp"}) {
        // The text is no real run. Whether a proof stays is decided by the change to its level,
        // not by what the proof holds.
        packs.Write("mine/" + ProofName(map), "# a stand-in\n");
    }
    editor.Choose(0);
    editor.Paint(4, 4, Tool::WALL);
    ASSERT_TRUE(editor.Save(why)) << why;
    EXPECT_FALSE(IsFile(packs / "mine/level01.bmp.demo")) << "the changed level's proof";
    EXPECT_TRUE(IsFile(packs / "mine/level02.bmp.demo")) << "the unchanged level's proof";
}

TEST_F(EditorTest, SavingNeverWritesThroughALinkOutOfThePackMadeSinceItOpened) {
    std::string outside = packs.Write("outside.bmp", "theirs");
    // Both kinds of file that a save writes here are tried, a map and the list. The link is put in
    // place after the pack was opened, so a check made at opening would not catch it.
    for (const char* file : {"level01.bmp", "levels"}) {
        SCOPED_TRACE(file);
        std::string theirs = packs / ("mine/" + std::string(file));
        // Read before the file is unlinked, as it is put back at the end of the pass.
        std::string kept = FileText(theirs);
        ASSERT_EQ(0, unlink(theirs.c_str()));
        ASSERT_EQ(0, symlink(outside.c_str(), theirs.c_str()));
        // The cell is switched between wall and empty so that each pass makes a change, whatever
        // the pass before left: the save was refused, but the edit is still in the editor.
        editor.Paint(4, 4, editor.Level().At(4, 4) == WALL ? Tool::ERASE : Tool::WALL);
        std::string why;
        EXPECT_FALSE(editor.Save(why));
        EXPECT_EQ(theirs + ": is a link that leads out of the pack's folder", why);
        EXPECT_EQ("theirs", FileText(outside));
        // The link goes before the content comes back, so that the name is a plain file again.
        // Left in place, the first pass's link would make the second pass fail over the map
        // instead of the list.
        ASSERT_EQ(0, unlink(theirs.c_str()));
        packs.Write("mine/" + std::string(file), kept);
    }
}

TEST_F(EditorTest, AMapTooLargeForAPackIsAFindingAndIsNotSaved) {
    // The longest side is accepted by Resize, so it is the two sides together that make this map
    // too large. That is found by Findings and again by Save.
    ASSERT_TRUE(editor.Resize(MAX_PACK_MAP_SIDE, 300));
    std::vector<Finding> findings = editor.Findings();
    // Nothing else is reported about such a map, although it is nearly all empty space.
    ASSERT_EQ(1u, findings.size());
    EXPECT_TRUE(findings[0].error);
    EXPECT_EQ(0u, findings[0].text.find("the map ")) << findings[0].text;
    std::string why;
    EXPECT_FALSE(editor.Save(why));
    EXPECT_NE(std::string::npos, why.find("level01.bmp")) << why;
    // The list is still the one Create wrote: a refused save does not leave a list that speaks of
    // the new size or state.
    EXPECT_EQ("left.bmp middle.bmp right.bmp\n1\nlevel01.bmp 1 30\n",
              FileText(packs / "mine/levels"));
}

// Each of the checker's findings for a level, with the cell it is about, as
// the level changes; and the same texts the checker tells of the saved pack.
TEST_F(EditorTest, TheCheckersFindingsComeWithTheirCells) {
    // The old man stands 13 rows (416 px) above the player's floor: in view
    // of it, above the highest shot of a jump (250 + 165 px).
    std::vector<std::string> out_of_reach(16, std::string(30, '.'));
    // The old man in row 1 stands on the three walls of row 2; the start is in row 14 on the floor
    // of row 15. The 13 rows between them make 416 px against a highest shot of 415, so he is out
    // of reach by a single pixel.
    out_of_reach[1][12] = 'O';
    out_of_reach[2] = "...........###................";
    out_of_reach[14][2] = 'S';
    out_of_reach[15] = std::string(30, '#');
    struct {
        const char* what;
        std::vector<std::string> rows;
        int kills;
        bool error;
        // The cell the finding is about, or (-1, -1) when it concerns the level as a whole, as
        // with a missing start or too many kills.
        int cx, cy;
        const char* says;
    } cases[] = {
        {"no start", {"......", ".T....", "######"}, 1, true, -1, -1, "has no start"},
        {"no floor under the start", {"S.....", "......", "..T...", "..####"}, 1, false, 0, 0,
         "the start at cell (0, 0) has no wall anywhere below it"},
        {"a target with no floor", {"......", "S...T.", "###..."}, 1, true, 4, 1,
         "troll at cell (4, 1) has no wall below it"},
        {"kills beyond the targets", {"......", "S..T..", "######"}, 2, true, -1, -1,
         "level 1 needs 2 kills but map 'level01.bmp' has only 1 target"},
        {"a target out of reach", out_of_reach, 1, false, 12, 1,
         "old man at cell (12, 1) is in view of floors the player can reach but can be shot"},
        {"no floor behind the start", {"......", "S..T..", "######"}, 1, false, 0, 1,
         "recoil can push the player off the start's floor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases follow one another in the same editor, so Draw must wipe out the level before.
        // Two neighbours are both 6 x 3, so Resize has to answer true for the size the map already
        // has.
        Draw(c.rows);
        editor.SetKills(c.kills);
        std::vector<Finding> findings = editor.Findings();
        // A level may have several findings, so the one meant is looked for by a part of its text
        // and not by its place. The ASSERT below must come before found is used, since it may be
        // the end of the list.
        auto found = std::find_if(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.text.find(c.says) != std::string::npos;
        });
        ASSERT_NE(findings.end(), found);
        EXPECT_EQ(c.error, found->error);
        EXPECT_EQ(c.cx, found->cx);
        EXPECT_EQ(c.cy, found->cy);

        std::string why;
        // Even findings that are errors, such as a missing start, do not stop a save: unfinished
        // levels can be kept and worked on later.
        ASSERT_TRUE(editor.Save(why)) << why;
        Pack pack;
        std::ostringstream complaints;
        ASSERT_TRUE(LoadPack(packs / "mine", pack, complaints));
        Report report;
        report.out = std::tmpfile();
        Images images;
        CheckPackToPlay(report, images, pack);
        // Going back to the beginning is needed for reading what was just written, and the C
        // library also requires a repositioning between writing and reading the same stream.
        std::rewind(report.out);
        std::string told;
        // An int, because EOF must stay distinct from every byte that can be read.
        for (int ch; (ch = std::fgetc(report.out)) != EOF;) {
            told += static_cast<char>(ch);
        }
        std::fclose(report.out);
        // Compared in one direction: whatever the editor finds must be in the checker's output,
        // while the checker may say more.
        for (const Finding& f : findings) {
            EXPECT_NE(std::string::npos, told.find(f.text)) << "the checker does not say: "
                                                            << f.text << "\n" << told;
        }
    }
}

namespace {

// A file-size limit that lets no pack's tile be written, as a full disk
// would, for the object's life.
class FullDisk {
  public:
    // Writing past the limit raises a signal that would end the process by default. With it
    // ignored, the write fails instead with "File too large", the reason the tests look for. The
    // signal has to be dealt with before the limit is lowered.
    explicit FullDisk(rlim_t bytes) {
        IgnoreFileSizeLimitSignal();
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit tiny = saved;
        // Only the soft limit is lowered. The hard one stays as it was, so the destructor can
        // raise the soft limit again without special rights.
        tiny.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    // The limit holds for the whole process, the test library's own output files included, so
    // these objects are kept in blocks that end before results are checked.
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &saved); }

  private:
    rlimit saved;
};

} // namespace

// A pack that cannot be made whole is not made at all: no folder of it, no
// hidden folder it was built in, and the reason said, naming the pack's place.
TEST_F(ShippedDataTest, APackThatCannotBeMadeWholeLeavesNothingBehind) {
    WorkIn in(dir.path);
    struct Case {
        // More than a label: the text "a full disk" is compared below to decide whether the
        // file-size limit is set, so the two must be changed together.
        const char* what;
        std::function<void(const TempDir& packs)> before;
        const char* why;
    } cases[] = {
        {"a full disk", nullptr, "File too large"},
        {"a tile the data folder lacks",
         [&](const TempDir&) { unlink((dir / "middle.bmp").c_str()); }, "middle.bmp"},
        {"the packs' folder is a file", [](const TempDir& packs) { packs.Write("packs", "x"); },
         "cannot make"},
        {"a folder that takes no files",
         [](const TempDir& packs) {
             mkdir((packs / "packs").c_str(), 0555);
         },
         geteuid() == 0 ? "" : "Permission denied"},
    };
    // The data folder is shared by the cases, and the tile deleted by the second is not put back.
    // The cases after it must therefore fail over the packs' folder before the missing tile is
    // noticed, or their reasons would not match.
    for (const Case& c : cases) {
        TempDir packs;
        // An empty std::function throws when called, and the full disk case has nothing to
        // prepare.
        if (c.before) {
            c.before(packs);
        }
        if (std::string(c.why).empty()) {
            continue; // a folder's mode does not hold the superuser back
        }
        Editor editor;
        Pack info;
        std::string why;
        // Declared outside the block so that the limit is lifted before the checks run.
        bool made;
        {
            // A null pointer stands for no limit. The 100 bytes are too few for a tile, so the
            // first case fails while files are being written, not when folders are made.
            std::unique_ptr<FullDisk> full =
                std::string(c.what) == "a full disk" ? std::make_unique<FullDisk>(100) : nullptr;
            made = editor.Create(packs / "packs/mine", info, why);
        }
        EXPECT_FALSE(made) << c.what;
        EXPECT_NE(std::string::npos, why.find(c.why)) << c.what << ": " << why;
        // The hidden folder is a detail of how the pack is built; its name would mean nothing to
        // someone told that the pack could not be made.
        EXPECT_EQ(std::string::npos, why.find(".making")) << c.what << ": " << why;
        // The list must also be empty when "packs" was never made or is a plain file, as in the
        // third case, so FolderEntries is relied on to give nothing for those.
        std::vector<std::string> left = FolderEntries(packs / "packs");
        EXPECT_TRUE(left.empty()) << c.what << ": " << (left.empty() ? "" : left[0]);
        chmod((packs / "packs").c_str(), 0755);
    }
}

// A shipped pack copied for editing: its files whole in the copy, or, on a
// full disk, no copy at all.
TEST_F(EditorTest, AShippedPackIsCopiedWholeOrNotAtAll) {
    TempDir mine;
    std::string why;
    {
        FullDisk full(100);
        EXPECT_FALSE(CopyPackToEdit(editor.pack, mine / "copy", why));
    }
    EXPECT_NE(std::string::npos, why.find("File too large")) << why;
    EXPECT_TRUE(FolderEntries(mine.path).empty());
    // The same destination as in the failed attempt, which must have left nothing in the way of a
    // second try.
    ASSERT_TRUE(CopyPackToEdit(editor.pack, mine / "copy", why)) << why;
    std::vector<std::string> files = FolderEntries(mine / "copy");
    std::vector<std::string> shipped = FolderEntries(editor.pack.folder);
    std::sort(files.begin(), files.end());
    std::sort(shipped.begin(), shipped.end());
    EXPECT_EQ(shipped, files);
    // The copy is the sole entry, so whatever was used to build it is gone or has been renamed
    // into place.
    EXPECT_EQ(FolderEntries(mine.path), std::vector<std::string>{"copy"});
    EXPECT_FALSE(CopyPackToEdit(editor.pack, mine / "copy", why)) << "a copy there already";
}

// Every tile the list names is loaded as it opens, as the preview and the
// game load them: one that is no image, or a middle tile too narrow for the
// game, is told by its file, never found later by the game's own loader,
// which would end the editor with its edits.
TEST_F(EditorTest, TilesThatTheGameCannotLoadAreToldAsThePackOpens) {
    struct {
        // An index into the editor's tiles, in the list's order: 0 left, 1 middle, 2 right.
        int tile;
        bool narrow; // a middle tile one pixel wide, else bytes that are no image
        const char* why;
    } cases[] = {
        {0, false, ""},
        {2, false, ""},
        {1, true, "the middle tile is 1 pixel wide; it must be at least 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        const std::string file = editor.pack.File(editor.tiles[c.tile]);
        std::string kept;
        std::string why;
        ASSERT_TRUE(ReadWholeFile(file, 1 << 20, kept, why)) << why;
        if (c.narrow) {
            // Colour depth, width and height in that order: 24 bits, 1 pixel wide, 8 high. It is a
            // proper image, so it is refused for its width and not for being unreadable.
            BITMAP* thin = create_bitmap_ex(24, 1, 8);
            clear_to_color(thin, makecol24(10, 200, 10));
            ASSERT_EQ(0, save_bitmap(file.c_str(), thin, nullptr));
            destroy_bitmap(thin);
        } else {
            ASSERT_TRUE(ReplaceFile(file, "no image at all\n", why)) << why;
        }
        Editor opened;
        EXPECT_FALSE(opened.Open(editor.pack, why));
        // Found at position 0, so the message begins with the file's path. The rows with an empty
        // reason are checked by this line alone, as an empty string is found in any text.
        EXPECT_EQ(0u, why.find(file + ": ")) << why;
        EXPECT_NE(std::string::npos, why.find(c.why)) << why;
        ASSERT_TRUE(ReplaceFile(file, kept, why)) << why;
        // The same editor object is used again after the refusal, so a failed Open must leave it
        // able to open the pack once the tile is mended.
        EXPECT_TRUE(opened.Open(editor.pack, why)) << why;
    }
}

// A pack's list that does not open says where and why, by the list's line.
TEST_F(EditorTest, AListThatDoesNotOpenIsToldByItsLine) {
    const std::string tiles = "left.bmp middle.bmp right.bmp";
    // A map that exists, so that the cases using it fail over the list's own text and not over a
    // missing file.
    const std::string map = editor.levels[0].map;
    struct {
        std::string list;
        std::string why; // after "LIST:"
    } cases[] = {
        {"", "1: left tile name is missing"},
        {"left.bmp\nmiddle.bmp\n", "2: right tile name is missing"},
        {"left.bmp ../middle.bmp right.bmp 1",
         "1: middle tile '../middle.bmp' its name holds a '/': a pack names only files of its "
         "own folder"},
        {tiles + "\n", "1: the level count must be a number from 1 to 1000"},
        {tiles + "\n\nnone\n", "3: the level count must be a number from 1 to 1000"},
        {tiles + "\n0\n", "2: the level count must be a number from 1 to 1000"},
        {tiles + "\n1001\n", "2: the level count must be a number from 1 to 1000"},
        {tiles + "\n2\n" + map + " 1 20\n", "3: level 2 is missing"},
        {tiles + "\n1\nnone.bmp 1 20\n", "3: map 'none.bmp' is missing"},
        {tiles + "\n1\n" + map + "\n", "3: level 1: kill count is not a number"},
        {tiles + "\n1\n" + map + " 1\n20x\n", "4: level 1: time limit is not a number"},
    };
    const std::string list = packs / ("mine/" + std::string(LEVEL_LIST));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        {
            std::FILE* f = std::fopen(list.c_str(), "wb");
            ASSERT_NE(nullptr, f);
            std::fputs(c.list.c_str(), f);
            // Closed before the pack is loaded, since the text may still be in the stream's buffer
            // until then.
            std::fclose(f);
        }
        Pack pack;
        std::ostringstream complaints;
        // Loading the pack succeeds even with a broken list. The list is read when the editor
        // opens the pack, and the complaint comes from there.
        ASSERT_TRUE(LoadPack(packs / "mine", pack, complaints)) << complaints.str();
        Editor opened;
        std::string why;
        EXPECT_FALSE(opened.Open(pack, why));
        EXPECT_EQ(list + ":" + c.why, why);
    }
}

TEST_F(EditorTest, AWonRunIsKeptAsTheLevelsProofOnceTheLevelIsSavedAsItWon) {
    // The second level of the pack: a new level with a troll on its floor.
    editor.AddLevel();
    int sx, sy;
    ASSERT_TRUE(editor.Level().Start(sx, sy));
    // On the start's own row, eight cells to the right, so the troll shares the floor the player
    // begins on.
    ASSERT_TRUE(editor.Paint(sx + 8, sy, Tool::TROLL));
    const std::string map = editor.Level().map;
    const std::string proof = packs / ("mine/" + ProofName(map));
    TempDir trial;
    std::string why, said;
    // The run won in the editor's trial folder, found by the search as the
    // editor finds it; the painting below never changes how it plays.
    ASSERT_TRUE(editor.WriteTrial(trial.path, why)) << why;
    // Declared outside the block because the run is copied out of the search, which is gone when
    // the block ends.
    Demo run_won;
    {
        MutedTrace muted;
        ::Run run(trial / LEVEL_LIST);
        // Made after the run it works on and so destroyed before it, which keeps the search from
        // outliving what it uses.
        ProvingSearch search(run, 0, 2, 1);
        // The search works on its own while this loop waits in steps of 10 ms, at most 30000 of
        // them, about five minutes. The ASSERT after the loop tells a search that ended from one
        // that ran out of time.
        for (int waited_ms = 0; waited_ms < 300000 && !search.Done(); waited_ms += 10) {
            usleep(10000);
        }
        ASSERT_TRUE(search.Done());
        ASSERT_TRUE(search.Answer().won);
        run_won = search.Answer().run;
    }
    // Gives a fresh copy each time, as the one run found is offered to the editor three times.
    auto won = [&] { return run_won; };
    auto proven = [&] {
        MutedTrace muted;
        // The file is looked for first, so a missing proof gives false without being loaded. The
        // level number counts from 0: 1 is the second level, the one added above. An empty answer
        // from ProofProblem means the proof holds against the saved list.
        return IsFile(proof) &&
               ProofProblem(packs / ("mine/" + std::string(LEVEL_LIST)), 1,
                            Demo::Load(proof)) == "";
    };

    // Won before the level is saved: kept by the save.
    ASSERT_TRUE(editor.Prove(won(), said));
    EXPECT_EQ("the proof is kept when the level is saved", said);
    EXPECT_FALSE(IsFile(proof));
    // A name given meanwhile changes nothing in play.
    EXPECT_EQ("", editor.SetName("Troll hall"));
    ASSERT_TRUE(editor.Save(why)) << why;
    EXPECT_EQ("", why);
    EXPECT_TRUE(proven());
    // A kept proof no longer waits, so a later save does not handle it again.
    EXPECT_EQ(0u, editor.ProofsWaiting());

    // Won as saved: kept at once, made again against the pack's list.
    ASSERT_EQ(0, unlink(proof.c_str()));
    // The level has not changed since the save, so no further save is needed and the proof is
    // written during this call.
    ASSERT_TRUE(editor.Prove(won(), said));
    EXPECT_EQ("proof kept in " + ProofName(map), said);
    EXPECT_TRUE(proven());

    // Won, then changed: the save removes the old proof and keeps none;
    // changed back, the next save keeps the run won.
    editor.Paint(20, 0, Tool::WALL);
    ASSERT_TRUE(editor.Prove(won(), said));
    // The run was won with the wall at (20, 0) alone. This second wall makes the level saved next
    // differ from the level won, so the run stays waiting.
    editor.Paint(21, 0, Tool::WALL);
    ASSERT_TRUE(editor.Save(why)) << why;
    EXPECT_FALSE(IsFile(proof));
    EXPECT_EQ(1u, editor.ProofsWaiting());
    // Takes back the wall at (21, 0) but leaves the one at (20, 0), which is just the level the
    // run was won on.
    ASSERT_TRUE(editor.Undo());
    ASSERT_TRUE(editor.Save(why)) << why;
    EXPECT_TRUE(proven());

    // A level removed from the list takes its proof with it.
    ASSERT_TRUE(editor.RemoveLevel());
    ASSERT_TRUE(editor.Save(why)) << why;
    EXPECT_FALSE(IsFile(proof));
}

// A level's name: its bounds, one step to undo, written to the pack's names
// file by the levels' places in the list, read again when the pack opens,
// and written beside the trial list the editor shows and test-plays.
TEST_F(EditorTest, ALevelsNameIsSavedInTheNamesFileByItsPlace) {
    struct Case {
        const char* wanted;
        bool taken;
        // The name the level has afterwards when the wanted one is accepted: spaces around it are
        // dropped, 40 characters are allowed and 41 are not. It is not used for a refused name.
        const char* name;
    } cases[] = {
        {"  The long hall ", true, "The long hall"},
        {"1234567890123456789012345678901234567890", true,
         "1234567890123456789012345678901234567890"},
        {"12345678901234567890123456789012345678901", false, ""},
        {"tab\there", false, ""},
        {"caf\xc3\xa9", false, ""},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        // A known name is set first, so a refusal shows by leaving "before" in place.
        editor.SetName("before");
        EXPECT_EQ(c.taken, editor.SetName(c.wanted).empty()) << c.wanted;
        EXPECT_EQ(c.taken ? c.name : "before", editor.Level().name) << c.wanted;
    }
    std::string why;
    ASSERT_TRUE(editor.Save(why)) << why;
    // The last case has set the name to nothing, so there is none to write; another case added
    // after it would change what this save does.
    EXPECT_FALSE(IsFile(packs / "mine/names")) << "no names, no names file";

    EXPECT_EQ("", editor.SetName("Hall"));
    EXPECT_TRUE(editor.Dirty());
    editor.Undo();
    EXPECT_EQ("", editor.Level().name);
    EXPECT_FALSE(editor.Dirty());
    editor.Redo();
    editor.AddLevel();
    editor.AddLevel();
    EXPECT_EQ("", editor.SetName("Stairs"));
    // From place 2 to place 0: "Stairs" comes first, "Hall" second, and the level without a name
    // is third. The numbers in the file follow this new order, and the third level gets no line.
    editor.MoveLevel(-2);
    ASSERT_TRUE(editor.Save(why)) << why;
    EXPECT_EQ("# The levels' names: a level's number in the list, then its name.\n"
              "1 Stairs\n2 Hall\n",
              FileText(packs / "mine/names"));

    Pack pack;
    std::ostringstream complaints;
    ASSERT_TRUE(LoadPack(packs / "mine", pack, complaints)) << complaints.str();
    Editor again;
    ASSERT_TRUE(again.Open(pack, why)) << why;
    EXPECT_EQ("Stairs", again.levels[0].name);
    EXPECT_EQ("Hall", again.levels[1].name);
    EXPECT_EQ("", again.levels[2].name);

    TempDir trial;
    ASSERT_TRUE(again.WriteTrial(trial.path, why)) << why;
    // The trial holds the current level alone, so its name is written under number 1, whatever its
    // place in the pack.
    EXPECT_EQ("# The levels' names: a level's number in the list, then its name.\n1 Stairs\n",
              FileText(trial / "names"));
    again.Choose(2);
    // The same trial folder as before, so the names file left by "Stairs" has to be removed, not
    // merely left unwritten.
    ASSERT_TRUE(again.WriteTrial(trial.path, why)) << why;
    EXPECT_FALSE(IsFile(trial / "names"))
        << "a level without a name has no names file beside its trial";

    again.Choose(0);
    again.SetName("");
    again.Choose(1);
    again.SetName("");
    ASSERT_TRUE(again.Save(why)) << why;
    EXPECT_EQ("# The levels' names: a level's number in the list, then its name.\n",
              FileText(packs / "mine/names"))
        << "a file there is written again, with no name left in it";
}

// A names file that does not read is the author's to mend: the pack opens,
// names are refused with the file's complaint, and saving leaves it as it was.
TEST_F(EditorTest, ANamesFileThatDoesNotReadIsLeftAsItWas) {
    // The pack has one level, so the second line names a level that is not there, while the first
    // line is good.
    const std::string broken = "1 Hall\n9 Nowhere\n";
    packs.Write("mine/names", broken);
    Pack pack;
    std::ostringstream complaints;
    ASSERT_TRUE(LoadPack(packs / "mine", pack, complaints)) << complaints.str();
    Editor again;
    std::string why;
    ASSERT_TRUE(again.Open(pack, why)) << why;
    EXPECT_NE(std::string::npos, again.names_problem.find("names:2:")) << again.names_problem;
    // The good first line is not used either: a names file with a fault in it gives no names at
    // all.
    EXPECT_EQ("", again.levels[0].name);
    EXPECT_NE(std::string::npos, again.SetName("Hall").find("names:2:"));
    // A real change, so that the save has work to do and leaving the names file alone is not just
    // the result of an idle save.
    again.Paint(3, 3, Tool::WALL);
    ASSERT_TRUE(again.Save(why)) << why;
    EXPECT_EQ(broken, FileText(packs / "mine/names"));
}

// A name is no change to the level in play: its proof stays.
TEST_F(EditorTest, NamingALevelKeepsItsProof) {
    // Not a run that could be played, so it stays only if the save judges by the level's change
    // and does not read the proof.
    packs.Write("mine/level01.bmp.demo", "a proof");
    EXPECT_EQ("", editor.SetName("Hall"));
    std::string why;
    ASSERT_TRUE(editor.Save(why)) << why;
    EXPECT_EQ("a proof", FileText(packs / "mine/level01.bmp.demo"));
}
