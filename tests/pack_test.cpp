/*
 * Tests packs from their names and pack.txt up to proofs that a level can be won. The first tests
 * work on plain strings; those on PackFixture put links, pipes and oversized files into a real
 * temporary folder and check what is refused, with the exact words. Reading, saving and storing a
 * proof are each tried on a link that leads out of the folder. The last test records a win by
 * playing the level, stores it, and replays it against changed lists.
 */
#include "check/checks.h"
#include "core/datafiles.h"
#include "game/play.h"
#include "packs/pack.h"
#include "playback/playback.h"
#include "pack_fixture.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the checker reported on `pack`, its lines and summary, with the
// data folder in the working directory.
std::string CheckedPack(const Pack& pack) {
    char* text = nullptr;
    std::size_t size = 0;
    // The stream allocates the buffer itself and sets `text` and `size` when it is flushed or
    // closed. They may therefore be read only after the fclose below, and the buffer is the
    // caller's to free.
    FILE* out = open_memstream(&text, &size);
    Report report;
    report.out = out;
    // A fixed name in place of the temporary folder's, so that the expected lines can be written
    // out in full.
    report.dir = "PACK";
    Images images;
    CheckPack(report, images, pack);
    report.Summary();
    std::fclose(out);
    std::string lines(text, size);
    std::free(text);
    return lines;
}

} // namespace

TEST(PackNames, OnlyPlainNamesOfTheFolderItselfAreTaken) {
    // A '/' is reported before anything else about the name, so "../levels" gets that complaint,
    // while ".." alone gets its own. The last name is 201 bytes, one over the limit. The accented
    // name is valid UTF-8, whereas the bytes ff and fe can never occur in it.
    struct {
        std::string name;
        std::string problem;
    } cases[] = {
        {"castle.bmp", ""},
        {"ch\xc3\xa2teau.bmp", ""},
        {"with space.bmp", ""},
        {"", "is empty"},
        {"maps/castle.bmp", "holds a '/': a pack names only files of its own folder"},
        {"/etc/passwd", "holds a '/': a pack names only files of its own folder"},
        {"../levels", "holds a '/': a pack names only files of its own folder"},
        {"..", "is no file's name"},
        {".", "is no file's name"},
        {"-rf", "starts with '-'"},
        {"bell\a.bmp", "holds control characters"},
        {"line\nbreak", "holds control characters"},
        {"\xff\xfe.bmp", "is not valid UTF-8"},
        {std::string(MAX_PACK_NAME_BYTES + 1, 'a'), "is longer than 200 bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.problem, PlainNameProblem(c.name)) << c.name;
    }
}

TEST(PackInfo, FieldsAreReadAndEveryBadLineIsNamed) {
    // A bad line is skipped and reading goes on: after a description of 1001 bytes the name on the
    // next line is still taken. A name given twice keeps the later value, and a byte order mark or
    // CRLF line ends do not get into the values.
    struct {
        std::string text;
        std::string name;
        std::string description;
        std::vector<std::pair<int, std::string>> problems;
    } cases[] = {
        {"name = Castle\ndescription = Ten levels  # of pain\n", "Castle", "Ten levels", {}},
        {"\xEF\xBB\xBFname=Castle\r\nauthor = me\r\n", "Castle", "", {}},
        {"# a comment\n\nname = A\nname = B\n", "B", "", {}},
        {"name Castle\n", "", "", {{1, "expected 'name = value', found 'name Castle'"}}},
        {"\nsize = 9\n",
         "",
         "",
         {{2, "unknown name 'size' (a pack has name, author, licence, version and description)"}}},
        {"name = \xff\n", "", "", {{1, "the name is not valid UTF-8"}}},
        {"description = " + std::string(MAX_PACK_VALUE_BYTES + 1, 'x') + "\nname = ok\n",
         "ok",
         "",
         {{1, "the description is longer than 1000 bytes"}}},
        {"name = a\x01z\n", "", "", {{1, "the name holds control characters"}}},
        {"= x\n", "", "", {{1, "expected 'name = value', found '= x'"}}},
    };
    for (const auto& c : cases) {
        Pack pack;
        std::vector<LineProblem> problems;
        // The result is true exactly when no line had a problem, though the good lines fill the
        // pack either way.
        EXPECT_EQ(c.problems.empty(), ReadPackInfo(c.text, pack, problems)) << c.text;
        EXPECT_EQ(c.name, pack.name) << c.text;
        EXPECT_EQ(c.description, pack.description) << c.text;
        // The counts must agree before the loop indexes both lists, so a mismatch stops the test
        // here.
        ASSERT_EQ(c.problems.size(), problems.size()) << c.text;
        for (std::size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(c.problems[i].first, problems[i].line);
            EXPECT_EQ(c.problems[i].second, problems[i].text);
        }
    }
}

TEST(PackInfo, WrittenTextReadsBackAndKeepsWhatTheAuthorWrote) {
    Pack pack;
    // A '#' after a blank begins a comment, so this name cannot be written as it is: the blank
    // before the '#' is dropped and it reads back as "Castle# 2". In the same way the line break
    // in the description becomes a blank, since a value has only one line.
    pack.name = "Castle # 2";
    pack.author = "Me";
    pack.description = "two\nlines";
    std::string old_text = "# my pack\r\nauthor = Someone  # was\r\nwebsite = x\r\n";
    std::string text = PackInfoText(old_text, pack);
    // The author's value is replaced in its place with its comment kept, and fields the old text
    // lacked are added at the end. The new lines end in CRLF because the old ones do.
    EXPECT_EQ("# my pack\r\nauthor = Me  # was\r\nwebsite = x\r\nname = Castle# 2\r\n"
              "licence = \r\nversion = \r\ndescription = two lines\r\n",
              text);
    Pack read;
    std::vector<LineProblem> problems;
    ReadPackInfo(text, read, problems);
    EXPECT_EQ("Castle# 2", read.name);
    EXPECT_EQ("Me", read.author);
    EXPECT_EQ("two lines", read.description);
    ASSERT_EQ(1u, problems.size()); // website is the author's own line, kept as it was
    EXPECT_EQ(3, problems[0].line);
    // Writing what was just read must change nothing, or a file would alter a little more with
    // every save.
    EXPECT_EQ(PackInfoText(text, read), text);

    // A comment right after the '=' keeps a blank before it once a value is
    // written there, or it would read back as part of the value.
    Pack castle;
    castle.name = "castle";
    std::string commented = PackInfoText("name =# a pack\n", castle);
    EXPECT_EQ(0u, commented.find("name = castle # a pack\n")) << commented;
    Pack again;
    ReadPackInfo(commented, again, problems);
    EXPECT_EQ("castle", again.name);
}

TEST_F(PackFixture, FilesOutsideTheFolderOrUnboundedAreRefused) {
    Pack pack = Loaded(folder);
    ASSERT_EQ(0, symlink("map.bmp", (folder + "/inside.bmp").c_str()));
    ASSERT_EQ(0, symlink((data / "player.bmp").c_str(), (folder + "/outside.bmp").c_str()));
    // The path climbs out of the folder and comes back in. Links are judged by where they end, so
    // this one is accepted.
    ASSERT_EQ(0, symlink("../pack/map.bmp", (folder + "/round.bmp").c_str()));
    ASSERT_EQ(0, symlink("nothing.bmp", (folder + "/dangling.bmp").c_str()));
    // Opening a pipe for reading can wait without end for a writer, so it has to be recognised by
    // its type before it is opened.
    ASSERT_EQ(0, mkfifo((folder + "/fifo.bmp").c_str(), 0600));
    ASSERT_EQ(0, mkdir((folder + "/sub").c_str(), 0700));
    int big = open((folder + "/big.bmp").c_str(), O_CREAT | O_WRONLY, 0600);
    // Sets the size to one byte over the limit without writing any data.
    ASSERT_EQ(0, ftruncate(big, MAX_PACK_FILE_BYTES + 1));
    close(big);
    // What the game makes of each, and whether the editor may write it: a
    // file not there yet is made, one too large to be read is written over.
    using F = PackFileFault;
    struct {
        const char* name;
        std::string problem;
        PackFileFault fault;
        bool writable;
    } cases[] = {
        {"map.bmp", "", F::NONE, true},
        {"inside.bmp", "", F::NONE, true},
        {"round.bmp", "", F::NONE, true},
        {"outside.bmp", "is a link that leads out of the pack's folder", F::LINK, false},
        {"dangling.bmp", "is a link that leads nowhere", F::LINK, false},
        {"fifo.bmp", "is not a regular file", F::NOT_REGULAR, false},
        {"sub", "is not a regular file", F::NOT_REGULAR, false},
        {"big.bmp", "is larger than the 16777216 bytes a pack's file may be", F::TOO_LARGE, true},
        {"none.bmp", "is missing", F::MISSING, true},
        {"../player.bmp", "its name holds a '/': a pack names only files of its own folder",
         F::NAME, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.problem, PackFileProblem(pack, c.name)) << c.name;
        PackFileJudgement judged = JudgePackFile(pack, c.name);
        EXPECT_EQ(c.problem, judged.problem) << c.name;
        EXPECT_EQ(static_cast<int>(c.fault), static_cast<int>(judged.fault)) << c.name;
        // Where writing is refused, the reason is the same text as for reading. Only the missing
        // and the oversized file differ: a problem to read, none to write.
        EXPECT_EQ(c.writable ? "" : c.problem, PackWriteProblem(pack, c.name)) << c.name;
    }
    std::string why;
    // The oversized file is replaced as a whole, so nothing of its old length remains after the
    // two bytes.
    EXPECT_TRUE(SavePackFile(pack, "big.bmp", "BM", why)) << why;
    EXPECT_EQ("BM", FileText(folder + "/big.bmp"));
}

TEST_F(PackFixture, APacksOwnFilesAreSavedWholeAndNeverThroughALinkOut) {
    Pack pack = Loaded(folder);
    std::string why;
    ASSERT_TRUE(SavePackFile(pack, LEVEL_LIST, "left.bmp middle.bmp right.bmp 0\n", why)) << why;
    EXPECT_EQ("left.bmp middle.bmp right.bmp 0\n", FileText(folder + "/" + LEVEL_LIST));
    ASSERT_TRUE(SavePackFile(pack, "new.bmp", "BM", why)) << why;
    // A file beside the pack's folder, which every refused save below must leave as it is; its
    // text is compared at the very end.
    std::string outside = data.Write("outside.bmp", "theirs");
    ASSERT_EQ(0, symlink(outside.c_str(), (folder + "/linked.bmp").c_str()));
    struct {
        std::string name;
        std::string bytes;
        std::string why;
    } refused[] = {
        {"linked.bmp", "x", folder + "/linked.bmp: is a link that leads out of the pack's folder"},
        {"../outside.bmp", "x",
         folder + "/../outside.bmp: its name holds a '/': a pack names only files of its own "
                  "folder"},
        {"big.bmp", std::string(MAX_PACK_FILE_BYTES + 1, 'x'),
         folder + "/big.bmp: 16777217 bytes, more than the 16777216 a pack's file may be"},
    };
    // The same `why` serves all the cases, so each refusal must set it anew. It gives the full
    // path first, then the reason.
    for (const auto& c : refused) {
        EXPECT_FALSE(SavePackFile(pack, c.name, c.bytes, why)) << c.name;
        EXPECT_EQ(c.why, why);
    }
    // A level's proof is one of the pack's files like any other.
    ASSERT_EQ(0, symlink(outside.c_str(), (folder + "/linked.bmp" + PROOF_SUFFIX).c_str()));
    // StoreProof adds the suffix to the map's name, so what counts is the link of that longer
    // name, made just above. An empty Demo is enough, because the file is refused whatever it
    // would hold.
    EXPECT_FALSE(StoreProof(pack, "linked.bmp", Demo(), why));
    EXPECT_EQ(folder + "/linked.bmp" + PROOF_SUFFIX +
                  ": is a link that leads out of the pack's folder",
              why);
    EXPECT_EQ("theirs", FileText(outside));
}

TEST(PackMaps, SizesAreBounded) {
    // 4096 x 256 is exactly 1048576 cells, the most allowed. 4097 x 1 has few cells but too long a
    // side; 2048 x 1024 has sides within bounds but 2097152 cells.
    EXPECT_EQ("", PackMapProblem(4096, 256));
    EXPECT_EQ("is 4097 x 1 cells, more than 4096 on a side", PackMapProblem(4097, 1));
    EXPECT_EQ("is 2048 x 1024 cells, more than the 1048576 a pack's map may have",
              PackMapProblem(2048, 1024));
}

TEST_F(PackFixture, CreatedAndSavedPacksAreFoundByNameBeforeTheSystemsOnes) {
    TempDir user;
    TempDir system;
    Pack made;
    made.name = "Zebra";
    std::string why;
    ASSERT_TRUE(CreatePack(user / "zebra", made, why)) << why;
    // The folder exists by now, and creating a pack never takes over an existing one.
    EXPECT_FALSE(CreatePack(user / "zebra", made, why));
    EXPECT_FALSE(CreatePack(user / "..", made, why));
    made.name = "Aardvark";
    ASSERT_TRUE(CreatePack(system / "aardvark", made, why)) << why;
    made.name = "Shadowed";
    // It has the same folder name as the user's pack. The user's folder is searched first, so this
    // one stays hidden even though its title differs.
    ASSERT_TRUE(CreatePack(system / "zebra", made, why)) << why;
    ASSERT_EQ(0, mkdir((user / "not-a-pack").c_str(), 0700));

    std::ostringstream complaints;
    // The result is sorted by title, not by folder searched: Aardvark comes first although it is
    // in the second folder. The folder without a pack.txt is left out with a complaint and does
    // not stop the search.
    std::vector<Pack> packs = FindPacks({user.path, system.path}, complaints);
    ASSERT_EQ(2u, packs.size()) << complaints.str();
    EXPECT_EQ("Aardvark", packs[0].Title());
    EXPECT_EQ("Zebra", packs[1].Title());
    EXPECT_EQ(user / "zebra", packs[1].folder);
    EXPECT_NE(std::string::npos, complaints.str().find("not-a-pack/pack.txt: is missing"));

    Pack found;
    ASSERT_TRUE(FindPack("zebra", {user.path, system.path}, found, complaints));
    EXPECT_EQ(user / "zebra", found.folder);
    found.version = "2";
    // Saved to the folder the pack was found in, then loaded afresh, so the new version must have
    // reached the file.
    ASSERT_TRUE(SavePack(found, why)) << why;
    EXPECT_EQ("2", Loaded(user / "zebra").version);
    EXPECT_FALSE(FindPack("nothing", {user.path}, found, complaints));
    // A path finds its pack without any folders to search, and the slash at its end does not
    // become part of the id.
    EXPECT_TRUE(FindPack(system / "aardvark/", {}, found, complaints));
    EXPECT_EQ("aardvark", found.Id());
    EXPECT_EQ("/state/pack-state/aardvark", PackStateFolder("/state/", found));
    // Without a state folder there is no place for a pack's state either, and the empty result
    // says so instead of giving a path from the root.
    EXPECT_EQ("", PackStateFolder("", found));
}

TEST_F(PackFixture, PackTxtLeadingOutOfTheFolderIsNoPack) {
    TempDir elsewhere;
    std::string info = elsewhere.Write("pack.txt", "name = Stolen\n");
    // symlink fails if the name is already taken, so the fixture's own pack.txt has to go first.
    ASSERT_EQ(0, unlink((folder + "/" + PACK_INFO_FILE).c_str()));
    ASSERT_EQ(0, symlink(info.c_str(), (folder + "/" + PACK_INFO_FILE).c_str()));
    Pack pack;
    std::ostringstream complaints;
    EXPECT_FALSE(LoadPack(folder, pack, complaints));
    EXPECT_EQ("infamy: " + folder + "/pack.txt: is a link that leads out of the pack's folder\n",
              complaints.str());
}

TEST_F(PackFixture, HostileListsAreRefusedLineByLineAndNothingOutsideIsRead) {
    // CheckedPack needs the data folder as the working directory.
    WorkIn in(data.path);
    ASSERT_EQ(0, symlink((data / "player.bmp").c_str(), (folder + "/linked.bmp").c_str()));
    SaveSolid(folder + "/huge.bmp", 4097, 1, '#');
    WriteList("../pack/map.bmp 2 90\n"
              "linked.bmp 2 90\n"
              "/etc/passwd 1 1\n"
              "huge.bmp 1 90\n"
              "map.bmp 2 90\n",
              5);
    std::string report = CheckedPack(Loaded(folder));
    EXPECT_NE(std::string::npos,
              report.find("PACK/levels:2: error: level 1: map '../pack/map.bmp' its name holds a "
                          "'/': a pack names only files of its own folder"))
        << report;
    EXPECT_NE(std::string::npos,
              report.find("PACK/levels:3: error: level 2: map 'linked.bmp' is a link that leads "
                          "out of the pack's folder"))
        << report;
    EXPECT_NE(std::string::npos, report.find("PACK/levels:4: error: level 3: map '/etc/passwd'"))
        << report;
    EXPECT_NE(std::string::npos,
              report.find("PACK/levels:5: error: level 4: map 'huge.bmp' is 4097 x 1 cells, more "
                          "than 4096 on a side"))
        << report;
    EXPECT_NE(std::string::npos, report.find("PACK/linked.bmp: error: is a link that leads out"))
        << report;

    // What the game refuses to read before anything else reads the list.
    std::vector<LineProblem> problems = PackListProblems(Loaded(folder));
    // Three and not four: huge.bmp is a proper file of the folder, and its measurements are a
    // matter for the checker, not for this list of refused names.
    ASSERT_EQ(3u, problems.size());
    EXPECT_EQ(2, problems[0].line);
    EXPECT_EQ("'../pack/map.bmp' its name holds a '/': a pack names only files of its own folder",
              problems[0].text);
    EXPECT_EQ(3, problems[1].line);
    EXPECT_EQ("'linked.bmp' is a link that leads out of the pack's folder", problems[1].text);
    EXPECT_EQ(4, problems[2].line);
    WriteList("map.bmp 2 90\n");
    EXPECT_TRUE(PackListProblems(Loaded(folder)).empty());
}

// The names the game would open from a pack's list are judged where they
// stand: the tiles, and the map of each level the count holds; the levels
// the proofs go by are those the list holds whole records for.
TEST_F(PackFixture, TheListsNamesAreTakenByTheirPlaces) {
    const std::string OUT = "its name holds a '/': a pack names only files of its own folder";
    // Words are taken in order whatever the line breaks: three tiles, the count, then a map and
    // two numbers for each level. With a count of 2 the third map, ../b.bmp, is never looked at. A
    // word in a number's place, such as ../k.bmp, is not judged as a name. A count of "many" or -1
    // gives no levels at all.
    struct {
        std::string list;
        std::vector<std::pair<int, std::string>> problems;
        std::vector<std::pair<int, std::string>> levels;
    } cases[] = {
        {"../left.bmp middle.bmp\nright.bmp 1 map.bmp 2 90",
         {{1, "'../left.bmp' " + OUT}},
         {{2, "map.bmp"}}},
        {"left.bmp middle.bmp right.bmp\nmany\n../map.bmp 2 90", {}, {}},
        {"left.bmp middle.bmp right.bmp -1\n../map.bmp 2 90", {}, {}},
        {"left.bmp middle.bmp right.bmp 2\nmap.bmp 2 90\n../a.bmp 1 1\n../b.bmp 1 1",
         {{3, "'../a.bmp' " + OUT}},
         {{2, "map.bmp"}, {3, "../a.bmp"}}},
        {"left.bmp middle.bmp right.bmp 3\nmap.bmp ../k.bmp 90\n../c.bmp",
         {{3, "'../c.bmp' " + OUT}},
         {{2, "map.bmp"}, {3, "../c.bmp"}}},
        {"left.bmp", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // Written whole instead of through WriteList, whose first line is always the three good
        // tiles.
        Write(LEVEL_LIST, c.list);
        Pack pack = Loaded(folder);
        std::vector<std::pair<int, std::string>> problems, levels;
        for (const LineProblem& p : PackListProblems(pack)) {
            problems.push_back({p.line, p.text});
        }
        for (const PackLevel& l : PackLevels(pack)) {
            levels.push_back({l.line, l.map});
        }
        EXPECT_EQ(c.problems, problems);
        EXPECT_EQ(c.levels, levels);
    }
}

TEST_F(PackFixture, ALevelIsProvenByItsStoredWinAndOnlyByAWin) {
    WorkIn in(data.path);
    Pack pack = Loaded(folder);
    // Standing and firing, the recoil pushes the player back off the floor in
    // time: the level's one warning besides its proof's.
    const std::string RECOIL = "PACK/levels:2: warning: level 1: firing from a standstill";
    std::string report = CheckedPack(pack);
    // Found at 0, the recoil warning must be the very first thing in the report, with nothing
    // before it.
    EXPECT_EQ(0u, report.find(RECOIL)) << report;
    EXPECT_NE(std::string::npos,
              report.find("\nPACK/levels:2: warning: level 1 has no proof that it can be won: "
                          "no 'map.bmp.demo' holds a winning run of it\n"
                          "infamy-check: PACK is sound (2 warnings)\n"))
        << report;

    Demo win = RecordedWin();
    ASSERT_EQ("", win.error);
    std::string why;
    ASSERT_TRUE(StoreProof(pack, "map.bmp", win, why)) << why;
    report = CheckedPack(pack);
    EXPECT_EQ(0u, report.find(RECOIL)) << report;
    // With the proof stored, the count falls from two warnings to one, and the recoil warning is
    // the one that remains.
    EXPECT_NE(std::string::npos, report.find("\ninfamy-check: PACK is sound (1 warning)\n"))
        << report;

    // The same run does not win the level moved down the list with more to kill.
    SaveGrid(folder + "/first.bmp", TWO_OLD_MEN);
    // Both maps have the grid the win was recorded on; only the numbers differ. ProofProblem
    // counts levels from 0, so 0 is first.bmp, where the run still wins, and 1 is map.bmp with 3
    // in place of the 2 it was recorded with.
    WriteList("first.bmp 1 90\nmap.bmp 3 90\n", 2);
    EXPECT_EQ("", ProofProblem(folder + "/" + LEVEL_LIST, 0, win));
    std::string problem = ProofProblem(folder + "/" + LEVEL_LIST, 1, win);
    EXPECT_EQ(0u, problem.find("played again, it does not win the level")) << problem;

    // A copy of the good win with only this flag changed, so the refusal can come from nothing
    // else.
    Demo skipping = win;
    skipping.skipping = true;
    EXPECT_EQ("it was played with level skipping unlocked, which proves nothing",
              ProofProblem(folder + "/" + LEVEL_LIST, 0, skipping));
    Demo empty;
    EXPECT_EQ("it holds no attempt", ProofProblem(folder + "/" + LEVEL_LIST, 0, empty));
}
