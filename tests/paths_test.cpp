/*
 * Checks where the game looks for its data and where it keeps its own files. The two choices,
 * ChooseDataFolder and StateFolder, are tested with tables of made-up surroundings passed in as
 * arguments, while the other tests work on real temporary folders. UseStateFolder sets a place for
 * the whole process, which StateFile, MakeStateFolder and the marker of a won game then follow.
 * Tests that call it therefore set "." again before they end.
 */
#include "paths/paths.h"

#include "core/datafiles.h"
#include "state/gamewon.h"
#include "support.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

// The flag comes before the variable, the variable before the folder fixed in the build, and that
// before "data/" next to the executable. An empty string at any stage passes the choice on to the
// next.
TEST(Paths, DataFolderFromFlagEnvironmentBuildOrExecutable) {
    struct {
        const char* what;
        const char* flag;
        const char* env; // nullptr: unset
        const char* built_in;
        const char* expected;
    } cases[] = {
        {"beside the executable", "", nullptr, "", "/opt/game/data/"},
        {"an empty variable counts as unset", "", "", "", "/opt/game/data/"},
        {"fixed at build time", "", nullptr, "/usr/share/games/infamy", "/usr/share/games/infamy"},
        {"the variable over the build", "", "/srv/mod", "/usr/share/games/infamy", "/srv/mod"},
        {"the flag over both", "/home/p/mod", "/srv/mod", "/usr/share/games/infamy", "/home/p/mod"},
        {"a relative flag from the working directory", "mod", nullptr, "", "/run/here/mod"},
        {"a relative variable from the working directory", "", "mod/", "", "/run/here/mod/"},
    };
    TempDir dir;
    // mkdir makes one level at a time, so "run" has to be there before "run/here".
    mkdir((dir / "run").c_str(), 0700);
    mkdir((dir / "run/here").c_str(), 0700);
    WorkIn here(dir / "run/here");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected = c.expected;
        // The table can't know the temporary folder's name, so "/run/here/mod" stands for that
        // path below it. The other expected paths are compared as written.
        if (expected.rfind("/run/here", 0) == 0) {
            expected = dir.path + expected;
        }
        EXPECT_EQ(expected, ChooseDataFolder(c.flag, c.env, c.built_in, "/opt/game/infamy"));
    }
}

// Data found at run time takes the state as well if it can be written to; data fixed by the build
// never does, even for root. Next comes XDG_DATA_HOME, then HOME, each only if it is an absolute
// path, and with neither the result is empty.
TEST(Paths, StateFolderForEachKindOfInstall) {
    const char* const XDG = "/home/p/.xdg";
    struct {
        const char* what;
        bool fixed_data;
        bool data_writable;
        const char* xdg_data_home;
        const char* home;
        const char* expected;
    } cases[] = {
        {"package, defaults", true, false, nullptr, "/home/p", "/home/p/.local/share/infamy"},
        {"package run by root: never the data folder", true, true, nullptr, "/root",
         "/root/.local/share/infamy"},
        {"package, XDG_DATA_HOME set", true, false, XDG, "/home/p", "/home/p/.xdg/infamy"},
        {"package, XDG_DATA_HOME relative", true, false, "xdg", "/home/p",
         "/home/p/.local/share/infamy"},
        {"package, XDG_DATA_HOME empty", true, false, "", "/home/p", "/home/p/.local/share/infamy"},
        {"package, HOME unset", true, false, nullptr, nullptr, ""},
        {"package, HOME unset, XDG_DATA_HOME set", true, false, XDG, nullptr,
         "/home/p/.xdg/infamy"},
        {"package, HOME relative", true, false, nullptr, "p", ""},
        {"found data, writable", false, true, XDG, "/home/p", "/opt/game/data/"},
        {"found data, writable, HOME unset", false, true, nullptr, nullptr, "/opt/game/data/"},
        {"found data, read-only", false, false, nullptr, "/home/p", "/home/p/.local/share/infamy"},
        {"found data, read-only, XDG_DATA_HOME set", false, false, XDG, "/home/p",
         "/home/p/.xdg/infamy"},
        {"found data, read-only, XDG_DATA_HOME relative", false, false, "xdg", "/home/p",
         "/home/p/.local/share/infamy"},
        {"found data, read-only, HOME unset", false, false, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled in by position. The two flags are both bool, so swapping them would compile and
        // quietly test other cases than the table names.
        StatePlace place = {c.fixed_data, "/opt/game/data/", c.data_writable, c.xdg_data_home,
                            c.home};
        EXPECT_EQ(c.expected, StateFolder(place));
    }
}

// The first write makes the folder and the missing ones above it private;
// folders that were there keep their mode.
TEST(Paths, StateFolderMadeOnFirstWrite) {
    TempDir dir;
    // Gives the existing folder a mode other than 0700, so that a change to it would show in the
    // last check.
    chmod(dir.path.c_str(), 0755);
    std::string folder = dir / "share/infamy";
    UseStateFolder(folder);
    EXPECT_EQ(folder + "/highscores", StateFile("highscores"));
    EXPECT_TRUE(MakeStateFolder());
    // The second call finds the folder already made, which must count as success.
    EXPECT_TRUE(MakeStateFolder());
    for (const std::string& made : {dir / "share", folder}) {
        struct stat st;
        ASSERT_EQ(0, stat(made.c_str(), &st)) << made;
        // The mask drops the file type bits that st_mode also holds.
        EXPECT_EQ(0700u, st.st_mode & 0777) << made;
    }
    struct stat st;
    ASSERT_EQ(0, stat(dir.path.c_str(), &st));
    EXPECT_EQ(0755u, st.st_mode & 0777);

    dir.Write("file", "");
    // An ordinary file in the folder's place must make the call fail.
    UseStateFolder(dir / "file");
    EXPECT_FALSE(MakeStateFolder());
    UseStateFolder("");
    // Without a state folder the name must come back empty and not as "/gamewon", which would
    // point at the root of the file system.
    EXPECT_EQ("", StateFile("gamewon"));
    EXPECT_FALSE(MakeStateFolder());
    UseStateFolder(".");
}

// The marker is read and written in the state folder, never in the data
// folder the game works in; with no state folder nothing is written at all.
TEST(Paths, MarkerLivesInTheStateFolder) {
    TempDir data, state;
    WorkIn here(data.path);
    // This folder does not exist yet, so marking the win has to make it before writing the marker.
    UseStateFolder(state / "infamy");
    EXPECT_FALSE(LevelToggle());
    EXPECT_TRUE(MarkGameWon());
    EXPECT_TRUE(LevelToggle());
    EXPECT_EQ(0, access((state / "infamy/gamewon").c_str(), F_OK));

    UseStateFolder("");
    // The marker written above is still on disk, but with no state folder set it must not be
    // found.
    EXPECT_FALSE(LevelToggle());
    EXPECT_FALSE(MarkGameWon());
    UseStateFolder(".");
    EXPECT_TRUE(std::filesystem::is_empty(data.path)) << "something was written in the data folder";
}

// A data folder named on the command line is judged before any window: what
// keeps it from being one, or nothing for a folder with every named file.
TEST(Paths, DataFolderProblems) {
    TempDir dir;
    dir.Write("file", "");
    mkdir((dir / "empty").c_str(), 0700);
    std::vector<const char*> names = NamedDataFiles();
    // All three folders get every named file, each of them empty. As "whole" is accepted, it is
    // the presence of the files that is judged and not what is in them.
    for (const char* folder : {"whole", "partial", "nearly"}) {
        mkdir((dir / folder).c_str(), 0700);
        for (const char* name : names) {
            dir.Write(std::string(folder) + "/" + name, "");
        }
    }
    // Five files go, but the message names the first three and counts the rest, hence "and 2
    // more". With a single file missing, as in "nearly", there is no count.
    for (const char* gone : {FONT_FILE, LEVEL_LIST, TITLE_PICTURE, MUSIC_FILES[0], MUSIC_FILES[1]}) {
        std::remove((dir / "partial/" + gone).c_str());
    }
    std::remove((dir / "nearly/" + MUSIC_FILES[3]).c_str());
    struct {
        // Held as std::string because dir / "whole" makes a temporary, and a char pointer into it
        // would dangle once the table is built.
        std::string folder;
        std::string problem;
    } cases[] = {
        {dir / "whole", ""},
        {dir / "whole/", ""},
        {dir / "none", "cannot be found (No such file or directory)"},
        {dir / "file", "is not a folder"},
        {dir / "file/data", "cannot be found (Not a directory)"},
        {dir / "empty", "holds none of the game's data files (font.dat, levels, ...)"},
        {dir / "partial", "lacks font.dat, levels, splash.bmp and 2 more of the game's data files"},
        {dir / "nearly", "lacks closing.wav of the game's data files"},
    };
    for (const auto& c : cases) {
        // The reason in brackets is the system's own: a path that leads through a file,
        // "file/data", gives "Not a directory", and one that is simply absent gives "No such file
        // or directory".
        EXPECT_EQ(c.problem, DataFolderProblem(c.folder)) << c.folder;
    }
}
