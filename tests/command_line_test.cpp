/*
 * Checks the game's command line from both ends. Tables of arguments go through ParseCommandLine
 * into a new Options for each row, and the error text is compared along with the fields the flags
 * set. ReadOptions is run on argument arrays like those of main, since it also reads the settings
 * file and may end the process. The usage text and the manual page are searched for what Flags()
 * lists, so a flag added there without being documented fails here. Options holds two sets of
 * settings: `settings` is what this run uses, and `saved` is what the file said.
 */
#include "settings/command_line.h"

#include "support.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

// Flags apply from left to right and the last one wins, so "--scale 1 --scale 3" gives 3. A value
// may follow as the next argument or after "=". The first mistake decides the error: "--windowed
// --bogus --fullscreen" is refused for "--bogus".
TEST(CommandLine, FlagsLieOverTheSettings) {
    struct {
        std::vector<std::string> args;
        bool parsed;
        bool fullscreen;
        int scale;
        const char* error;
    } cases[] = {
        {{}, true, false, 2, ""},
        {{"--fullscreen"}, true, true, 2, ""},
        {{"--fullscreen", "--windowed"}, true, false, 2, ""},
        {{"--windowed", "--fullscreen"}, true, true, 2, ""},
        {{"--scale", "3"}, true, false, 3, ""},
        {{"--scale=4", "--fullscreen"}, true, true, 4, ""},
        {{"--scale", "1", "--scale", "3"}, true, false, 3, ""},
        {{"--scale", "5"}, false, false, 2, "bad value '5' for --scale"},
        {{"--scale", "0"}, false, false, 2, "bad value '0' for --scale"},
        {{"--scale", "two"}, false, false, 2, "bad value 'two' for --scale"},
        {{"--scale="}, false, false, 2, "bad value '' for --scale"},
        {{"--scale"}, false, false, 2, "--scale needs a value (N)"},
        {{"--fullscreen=yes"}, false, true, 2, "--fullscreen takes no value"},
        {{"--full"}, false, false, 2, "unknown option '--full'"},
        {{"-h"}, false, false, 2, "unknown option '-h'"},
        {{"level3"}, false, false, 2, "unexpected argument 'level3'"},
        {{"--windowed", "--bogus", "--fullscreen"}, false, false, 2, "unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) {
            joined += a + " ";
        }
        SCOPED_TRACE(joined);
        Options o;
        // Stands for a setting made before the flags are read, so a row without --scale expects 2
        // to come through.
        o.settings.scale = 2;
        std::string error;
        EXPECT_EQ(c.parsed, ParseCommandLine(c.args, o, error));
        EXPECT_EQ(c.error, error);
        // After a refused line only the error is compared; the fullscreen and scale columns of
        // those rows are not checked.
        if (c.parsed) {
            EXPECT_EQ(c.fullscreen, o.settings.fullscreen);
            EXPECT_EQ(c.scale, o.settings.scale);
        }
    }
}

TEST(CommandLine, TheUsageListsEveryFlagKeyAndFile) {
    std::string usage =
        Usage("/conf/infamy/settings.cfg", {"/games/infamy/", "/p/.local/share/infamy"});
    for (const Flag& flag : Flags()) {
        // The spaces on both sides make the whole name match at the start of an entry, so a longer
        // flag that begins with the same letters does not count.
        EXPECT_NE(std::string::npos, usage.find(std::string("  ") + flag.name + " "))
            << flag.name;
        EXPECT_NE(std::string::npos, usage.find(flag.help)) << flag.name;
    }
    for (const KeyHelp& key : KeysHelp()) {
        EXPECT_NE(std::string::npos, usage.find(key.keys)) << key.keys;
    }
    // The newline pins each folder to the end of its line with exactly one slash: the first is
    // passed with its slash, the second without, and both must print with it.
    for (const char* file : {"/conf/infamy/settings.cfg", "/games/infamy/\n",
                             "/p/.local/share/infamy/\n", "highscores", "gamewon", "progress"}) {
        EXPECT_NE(std::string::npos, usage.find(file)) << file;
    }
    EXPECT_NE(std::string::npos, Usage("", {"/games/infamy/", ""}).find("not kept"));
    // Found at 0 means the text begins with it, so a new major version has to be changed here too.
    EXPECT_EQ(0u, VersionText().find("infamy 1."));
    // Every key of one letter the game listens to starts a line of its own,
    // the title's and practice's as much as play's.
    Bindings defaults;
    for (int a = 0; a < ACTION_COUNT; ++a) {
        for (int k : defaults[static_cast<Action>(a)].keys) {
            std::string name = KeyName(k);
            // Keys with longer names are passed over here.
            if (name.size() == 1) {
                EXPECT_NE(std::string::npos, usage.find("\n  " + name + " "))
                    << ActionName(static_cast<Action>(a)) << "'s key " << name;
            }
        }
    }
}

// The real command line: help and version print and end the process before
// anything else; a bad one ends it with 2, the mistake and a pointer to the
// help on standard error.
TEST(CommandLine, EndsTheProcessForHelpVersionAndMistakes) {
    char name[] = "infamy";
    char help[] = "--help";
    char version[] = "--version";
    char bad[] = "--bogus";
    char* help_args[] = {name, help, nullptr};
    char* version_args[] = {name, version, nullptr};
    char* bad_args[] = {name, bad, nullptr};
    // The death test runs this in a child process and matches only its standard error, so the
    // child first points standard output there to make the printed text visible.
    EXPECT_EXIT((dup2(2, 1), ReadOptions(2, help_args)), ::testing::ExitedWithCode(0),
                "Usage: infamy");
    EXPECT_EXIT((dup2(2, 1), ReadOptions(2, version_args)), ::testing::ExitedWithCode(0),
                "infamy 1");
    // The mistake and where the help is, not the whole help.
    EXPECT_EXIT((close(1), ReadOptions(2, bad_args)), ::testing::ExitedWithCode(2),
                ::testing::AllOf(
                    ::testing::HasSubstr("infamy: unknown option '--bogus'\nTry 'infamy --help'\n"),
                    ::testing::Not(::testing::HasSubstr("Usage"))));
}

TEST(CommandLine, FlagsHoldForTheRunAndTheFileKeepsItsOwn) {
    TempDir dir;
    mkdir((dir / "infamy").c_str(), 0700);
    dir.Write("infamy/settings.cfg", "scale = 2\nfullscreen = yes\n");
    const char* saved_xdg = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the pointer from getenv may not outlive the setenv below.
    std::string restore = saved_xdg ? saved_xdg : "";
    setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
    char name[] = "infamy";
    char windowed[] = "--windowed";
    char* args[] = {name, windowed, nullptr};
    Options o = ReadOptions(2, args);
    // Later tests in this process need the environment as it was; a variable that was not set is
    // removed again, as an empty one is not the same.
    saved_xdg ? setenv("XDG_CONFIG_HOME", restore.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    EXPECT_FALSE(o.settings.fullscreen);
    EXPECT_EQ(2, o.settings.scale);
    EXPECT_TRUE(o.saved.fullscreen);
    EXPECT_EQ(2, o.saved.scale);
}

TEST(CommandLine, DataDirNamesAnotherDataFolder) {
    struct {
        std::vector<std::string> args;
        const char* data_dir;
        const char* error;
    } cases[] = {
        {{}, "", ""},
        {{"--data-dir", "mods/dark"}, "mods/dark", ""},
        {{"--data-dir=/srv/é data"}, "/srv/é data", ""},
        {{"--data-dir", "a", "--data-dir", "b"}, "b", ""},
        {{"--data-dir"}, "", "--data-dir needs a value (DIR)"},
        {{"--data-dir="}, "", "bad value '' for --data-dir"},
    };
    for (const auto& c : cases) {
        // back() on an empty vector is undefined, so the row without arguments is named by hand.
        SCOPED_TRACE(c.args.empty() ? "no flags" : c.args.back());
        Options o;
        std::string error;
        EXPECT_EQ(*c.error == '\0', ParseCommandLine(c.args, o, error));
        EXPECT_EQ(c.error, error);
        // Compared on refused rows as well: a missing or empty value leaves the folder unset.
        EXPECT_EQ(c.data_dir, o.data_dir);
    }
}

// The manual page documents every flag of the command line.
TEST(CommandLine, TheManualPageListsEveryFlag) {
    // SOURCE_DIR must be a string literal, as the compiler joins it to the path.
    std::ifstream in(SOURCE_DIR "/dist/infamy.6.in");
    ASSERT_TRUE(in) << "no dist/infamy.6.in";
    std::string page(std::istreambuf_iterator<char>(in), {});
    // In the page's source a minus is written "\-".
    for (std::string::size_type at; (at = page.find("\\-")) != std::string::npos;) {
        // Drops only the backslash, so "\-\-fast" becomes "--fast"; each pass removes one match,
        // which ends the loop.
        page.erase(at, 1);
    }
    for (const Flag& flag : Flags()) {
        std::string name = flag.name;
        // A flag without a value stands alone on a .B line, one with a value is followed by it on
        // a .BI line.
        EXPECT_TRUE(page.find("\n.B " + name + "\n") != std::string::npos ||
                    page.find("\n.BI " + name + " ") != std::string::npos)
            << name;
    }
}

TEST(CommandLine, NoSoundSilencesThisRunOnly) {
    struct {
        std::vector<std::string> args;
        bool sound;
        const char* error;
    } cases[] = {
        {{}, true, ""},
        {{"--nosound"}, false, ""},
        {{"--nosound", "--scale", "2"}, false, ""},
        {{"--nosound=yes"}, true, "--nosound takes no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no flags" : c.args.back());
        Options o;
        std::string error;
        EXPECT_EQ(*c.error == '\0', ParseCommandLine(c.args, o, error));
        EXPECT_EQ(c.error, error);
        EXPECT_EQ(c.sound, o.settings.sound);
        EXPECT_TRUE(o.saved.sound) << "the flag is not the file's choice";
    }
}

// A refused combination still leaves its values in the options, as "--record a --play b" shows,
// while a missing or empty value stores nothing.
TEST(CommandLine, DemoFlagsGoTogetherOnlyAsTheyCan) {
    struct {
        std::vector<std::string> args;
        const char* record;
        const char* play;
        bool fast;
        const char* error;
    } cases[] = {
        {{"--record", "run.demo"}, "run.demo", "", false, ""},
        {{"--play", "run.demo"}, "", "run.demo", false, ""},
        {{"--play=run.demo", "--fast"}, "", "run.demo", true, ""},
        {{"--fast"}, "", "", true, "--fast goes with --play"},
        {{"--record", "a", "--play", "b"}, "a", "b", false, "--play and --record cannot go together"},
        {{"--record"}, "", "", false, "--record needs a value (FILE)"},
        {{"--play="}, "", "", false, "bad value '' for --play"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        Options o;
        std::string error;
        EXPECT_EQ(*c.error == '\0', ParseCommandLine(c.args, o, error));
        EXPECT_EQ(c.error, error);
        EXPECT_EQ(c.record, o.record);
        EXPECT_EQ(c.play, o.play);
        EXPECT_EQ(c.fast, o.fast);
    }
    Options timed;
    std::string error;
    EXPECT_TRUE(ParseCommandLine({"--timer"}, timed, error));
    EXPECT_TRUE(timed.settings.timer);
}
