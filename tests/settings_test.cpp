/*
 * Checks how settings text is parsed, how a change is merged into the player's text and how the
 * result is loaded from and stored on disk. Most tests walk a table of cases: ReadText parses a
 * string into fresh settings, a describing helper turns the fields of interest into one string,
 * and SettingsText writes them out again. The disk tests work in a temporary folder and compare
 * the bytes, the permissions and the reason given for a refusal. Complaints are mostly matched to
 * the letter, so rewording one in the reader or the writer means changing the tables here.
 */
#include "settings/settings.h"

#include "support.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

// What a text read as the settings file "F" gives, and what it complained of.
struct SettingsRead {
    // Starts at the defaults, so a field that no accepted line names still shows its default
    // value.
    Settings settings;
    // One line of text for each refused line, in file order; empty when nothing was refused.
    std::string complaints;
};

// Each call starts from new settings, so nothing carries over between cases. The "F" given as the
// file's name is what stands before the line number in the expected complaints, as in "infamy:
// F:2:".
static SettingsRead ReadText(const std::string& text) {
    std::istringstream in(text);
    std::ostringstream complaints;
    SettingsRead read;
    ReadSettings(in, "F", read.settings, complaints);
    read.complaints = complaints.str();
    return read;
}

// Only these two settings are shown, so a case compared by this string says nothing about the
// others. The different spellings of a yes, such as "on", "true" and "1", all come out as "yes".
static std::string Describe(const Settings& s) {
    return std::string("fullscreen=") + YesNo(s.fullscreen) + " scale=" + std::to_string(s.scale);
}

TEST(SettingsFile, ReadsNamesAndValuesAndComplainsByLine) {
    struct {
        const char* what;
        // A std::string because one case holds a NUL byte, at which a plain C string would end.
        // That case gives the length as sizeof less one, which keeps the inner NUL and drops the
        // literal's own terminator.
        std::string text;
        // The first '=' splits a line, so "scale = 2 = 3" has the value "2 = 3", which is refused.
        // A '#' starts a comment only at the start of the line or value or after white space: "2
        // # two" reads as 2, while "2#3" is one bad value.
        const char* settings;
        const char* complaints;
    } cases[] = {
        {"empty", "", "fullscreen=no scale=1", ""},
        {"both names", "fullscreen = yes\nscale = 3\n", "fullscreen=yes scale=3", ""},
        {"no spaces, tabs, CRLF, no last line end", "fullscreen=on\r\n\tscale\t=\t2",
         "fullscreen=yes scale=2", ""},
        {"every spelling of yes and no", "fullscreen = true\nfullscreen = 0\nfullscreen = 1",
         "fullscreen=yes scale=1", ""},
        {"comments and blank lines", "# scale = 4\n\n   \n  # fullscreen = yes\nscale = 2\n",
         "fullscreen=no scale=2", ""},
        {"a later line wins", "scale = 2\nscale = 4\n", "fullscreen=no scale=4", ""},
        {"unknown name", "scale = 2\nvolume = 11\n", "fullscreen=no scale=2",
         "infamy: F:2: unknown setting 'volume'\n"},
        {"a name is matched whole", "full = yes\nscale2 = 1\n", "fullscreen=no scale=1",
         "infamy: F:1: unknown setting 'full'\ninfamy: F:2: unknown setting 'scale2'\n"},
        {"names are case-sensitive", "Scale = 2\n", "fullscreen=no scale=1",
         "infamy: F:1: unknown setting 'Scale'\n"},
        {"bad values keep what was there",
         "scale = 3\nscale = 0\nscale = 5\nscale = 2.5\nscale = \nscale = -1\n"
         "scale = 99999999999\nfullscreen = maybe\nfullscreen = YES\n",
         "fullscreen=no scale=3",
         "infamy: F:2: bad value '0' for scale (expected a whole number from 1 to 4)\n"
         "infamy: F:3: bad value '5' for scale (expected a whole number from 1 to 4)\n"
         "infamy: F:4: bad value '2.5' for scale (expected a whole number from 1 to 4)\n"
         "infamy: F:5: bad value '' for scale (expected a whole number from 1 to 4)\n"
         "infamy: F:6: bad value '-1' for scale (expected a whole number from 1 to 4)\n"
         "infamy: F:7: bad value '99999999999' for scale (expected a whole number from 1 to 4)\n"
         "infamy: F:8: bad value 'maybe' for fullscreen (expected yes or no)\n"
         "infamy: F:9: bad value 'YES' for fullscreen (expected yes or no)\n"},
        {"lines that are no setting", "scale 2\n= 3\nfullscreen = yes\n",
         "fullscreen=yes scale=1",
         "infamy: F:1: expected 'name = value', found 'scale 2'\n"
         "infamy: F:2: expected 'name = value', found '= 3'\n"},
        {"a value may hold '='", "scale = 2 = 3\n", "fullscreen=no scale=1",
         "infamy: F:1: bad value '2 = 3' for scale (expected a whole number from 1 to 4)\n"},
        {"binary junk, its control bytes shown escaped", "\x01\xff=\x7f\n\x80scale=2",
         "fullscreen=no scale=1",
         "infamy: F:1: unknown setting '\\x01\xff'\ninfamy: F:2: unknown setting '\x80scale'\n"},
        {"a comment after a value", "scale = 2   # two\nfullscreen = yes\t# at home\n",
         "fullscreen=yes scale=2", ""},
        {"a '#' inside a value is no comment", "scale = 2#3\n", "fullscreen=no scale=1",
         "infamy: F:1: bad value '2#3' for scale (expected a whole number from 1 to 4)\n"},
        {"a value that is all comment", "scale = # none\n", "fullscreen=no scale=1",
         "infamy: F:1: bad value '' for scale (expected a whole number from 1 to 4)\n"},
        {"CR line ends", "fullscreen = yes\rscale = 3\rscale = 9\r", "fullscreen=yes scale=3",
         "infamy: F:3: bad value '9' for scale (expected a whole number from 1 to 4)\n"},
        {"CR LF counts as one line end", "scale = 3\r\n\r\nscale = 9\r\n",
         "fullscreen=no scale=3",
         "infamy: F:3: bad value '9' for scale (expected a whole number from 1 to 4)\n"},
        {"a byte-order mark first", "\xEF\xBB\xBF" "scale = 2\n", "fullscreen=no scale=2", ""},
        {"a byte-order mark elsewhere is no mark", "scale = 2\n\xEF\xBB\xBF" "fullscreen = yes\n",
         "fullscreen=no scale=2",
         "infamy: F:2: unknown setting '\xEF\xBB\xBF" "fullscreen'\n"},
        {"NUL, escape and CR bytes shown escaped",
         std::string("scale = 2\0\x1b[2J\n", sizeof "scale = 2\0\x1b[2J\n" - 1) + "bind.fire = F\x1b[1A\n",
         "fullscreen=no scale=1",
         "infamy: F:1: bad value '2\\x00\\x1b[2J' for scale (expected a whole number from 1 "
         "to 4)\ninfamy: F:2: bind.fire: no key 'F\\x1b[1A'; fire stays SPACE, LEFT\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRead read = ReadText(c.text);
        EXPECT_EQ(c.settings, Describe(read.settings));
        // An empty expected text matters as much as a full one: it shows that an accepted line
        // draws no complaint.
        EXPECT_EQ(c.complaints, read.complaints);
    }
}

// XDG_CONFIG_HOME comes first and takes "infamy" directly; HOME is used when the first is not
// absolute, and takes ".config/infamy". So "relative/conf" with "/home/p" gives
// "/home/p/.config/infamy/settings.cfg", while "/x" with a relative home gives
// "/x/infamy/settings.cfg", the home playing no part.
TEST(SettingsFile, LivesInTheConfigFolderOfAnAbsolutePath) {
    struct {
        // A null pointer stands for a variable that is not set and "" for one set to nothing. Both
        // must be passed over in the same way.
        const char* xdg;
        const char* home;
        // Empty when neither folder is absolute. A relative path is never built, as it would
        // depend on the folder the game was started from.
        const char* path;
    } cases[] = {
        {"/x/conf", "/home/p", "/x/conf/infamy/settings.cfg"},
        {nullptr, "/home/p", "/home/p/.config/infamy/settings.cfg"},
        {"", "/home/p", "/home/p/.config/infamy/settings.cfg"},
        {"relative/conf", "/home/p", "/home/p/.config/infamy/settings.cfg"},
        {"./conf", nullptr, ""},
        {nullptr, "", ""},
        {nullptr, "home/p", ""},
        {"/x", "relative", "/x/infamy/settings.cfg"},
    };
    for (const auto& c : cases) {
        // A std::string must not be made from a null pointer, so an unset variable is replaced by
        // a word before the label is put together.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + ", " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(c.path, SettingsPath(c.xdg, c.home));
    }
}

// With no list of names, the writer puts in both chosen values and the four sound names even at
// their defaults. Other settings at their defaults, such as the ghost, are not added.
TEST(SettingsFile, WritingKeepsWhatThePlayerWrote) {
    Settings chosen;
    chosen.fullscreen = true;
    chosen.scale = 2;
    // The names a text without them gets at its end.
    const std::string SOUND = "sound = on\neffects_volume = 100\nmusic_volume = 100\nmuted = no\n";
    struct {
        const char* what;
        // Only an empty text gets the heading line. One that holds just a comment counts as the
        // player's file, and the missing names go after it.
        const char* old_text;
        std::string text;
    } cases[] = {
        {"a fresh file", "",
         "# infamy's settings, one 'name = value' a line.\nfullscreen = yes\nscale = 2\n" +
             SOUND},
        {"values replaced where they stand, with their comments",
         "# mine\nscale=4\n\nfullscreen = no # off\n",
         "# mine\nscale = 2\n\nfullscreen = yes # off\n" + SOUND},
        {"unknown and broken lines stay, a repeated name's earlier line too; the last, which "
         "wins, takes the value",
         "colour = blue\nscale = 1\nnonsense\nscale = 3\n",
         "colour = blue\nscale = 1\nnonsense\nscale = 2\nfullscreen = yes\n" + SOUND},
        {"missing names are added", "# only a comment\n",
         "# only a comment\nfullscreen = yes\nscale = 2\n" + SOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // In the case of the repeated name, "scale = 1" stays and only the last line, "scale = 3",
        // becomes "scale = 2". Changing the first alone would have no effect, since the last line
        // wins on reading.
        std::string text = SettingsText(c.old_text, chosen);
        EXPECT_EQ(c.text, text);
        // What is written reads back as what was chosen.
        EXPECT_EQ(Describe(chosen), Describe(ReadText(text).settings));
    }
}

// The counterpart of Describe for the four sound settings, used both for the expected values and
// to compare settings before and after a round trip.
static std::string DescribeSound(const Settings& s) {
    return std::string("sound=") + YesNo(s.sound) + " effects=" + std::to_string(s.effects_volume) +
           " music=" + std::to_string(s.music_volume) + " muted=" + YesNo(s.muted);
}

// The volumes take both ends of their range, 0 and 100. A refused value is not brought to the
// nearest end: 101 and -1 are both complained of, and -1 leaves the music at its default of 100,
// not at 0.
TEST(SettingsFile, SoundNamesReadTheirValuesAndWriteThemBack) {
    struct {
        const char* text;
        const char* settings;
        const char* complaints;
    } cases[] = {
        {"", "sound=yes effects=100 music=100 muted=no", ""},
        {"sound = off\nmuted = yes\n", "sound=no effects=100 music=100 muted=yes", ""},
        {"effects_volume = 0\nmusic_volume = 35\n", "sound=yes effects=0 music=35 muted=no", ""},
        {"sound = quiet\neffects_volume = 101\nmusic_volume = -1\nmuted = perhaps\n",
         "sound=yes effects=100 music=100 muted=no",
         "infamy: F:1: bad value 'quiet' for sound (expected on or off)\n"
         "infamy: F:2: bad value '101' for effects_volume (expected a whole number from 0 to 100)\n"
         "infamy: F:3: bad value '-1' for music_volume (expected a whole number from 0 to 100)\n"
         "infamy: F:4: bad value 'perhaps' for muted (expected yes or no)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsRead read = ReadText(c.text);
        EXPECT_EQ(c.settings, DescribeSound(read.settings));
        EXPECT_EQ(c.complaints, read.complaints);
        // The settings go out into a fresh text and are read again. The comparison is between two
        // descriptions, so it checks that nothing is lost on the way, not how the lines are
        // spelled.
        EXPECT_EQ(DescribeSound(read.settings),
                  DescribeSound(ReadText(SettingsText("", read.settings)).settings));
    }
}

// A file that cannot be opened gives an empty string, the same as an empty file, so comparing with
// "" would not tell whether the file is there.
static std::string Contents(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SettingsFile, SavingMakesTheFolderAndReplacesTheFile) {
    TempDir dir;
    // Neither "conf" nor "infamy" exists yet, so the save has two levels of folders to make.
    std::string path = dir / "conf/infamy/settings.cfg";
    Settings chosen;
    chosen.scale = 3;
    std::string why;
    ASSERT_TRUE(SaveSettings(path, chosen, {"scale"}, why)) << why;
    struct stat st;
    ASSERT_EQ(0, stat((dir / "conf/infamy").c_str(), &st));
    // Only the permission bits are compared; the file type in st_mode is masked off.
    EXPECT_EQ(0700u, st.st_mode & 0777u) << "a new per-user folder is the user's own";
    chosen.fullscreen = true;
    // This second save names fullscreen alone, so the scale read back below has to come from the
    // line the first save left in the file.
    ASSERT_TRUE(SaveSettings(path, chosen, {"fullscreen"}, why)) << why;
    std::ostringstream complaints;
    // New settings, so that the values compared can only have come from the file or the defaults.
    Settings back;
    LoadSettings(path, back, complaints);
    EXPECT_EQ("fullscreen=yes scale=3", Describe(back));
    EXPECT_EQ("", complaints.str());
    // Two scale lines in a row would mean that the second save added to the file instead of
    // merging into it.
    EXPECT_EQ(std::string::npos, Contents(path).find("scale = 3\nscale")) << Contents(path);
}

// What the game did not take stays in the file as the player wrote it, and
// the file keeps its line ends, whichever they are.
TEST(SettingsFile, WritingBackLosesNoLineOfThePlayers) {
    struct {
        const char* what;
        // The cases differ in whether a line is replaced or added. A replaced last line without an
        // end still has none afterwards, but when a name has to be added, the line before it gets
        // an end first, or the two would run together.
        std::string old_text;
        std::string text; // '|' for the file's own line end
    } cases[] = {
        {"LF", "scale = 1\nfullscreen = no\n", "scale = 1|fullscreen = yes|"},
        {"CR LF", "scale = 1\r\nfullscreen = no\r\n", "scale = 1|fullscreen = yes|"},
        {"CR", "scale = 1\rfullscreen = no\r", "scale = 1|fullscreen = yes|"},
        {"no line end on the last line", "scale = 1\nfullscreen = no",
         "scale = 1|fullscreen = yes"},
        {"a last line without its end, then the added name", "# mine\nscale = 1",
         "# mine|scale = 1|fullscreen = yes|"},
        {"refused lines of other names byte for byte; the name's own last one, refused, takes "
         "the value",
         "bind.fire = Spcae  # typo\nscale = 9\nbind.jump = Up\nfullscreen = maybe\n",
         "bind.fire = Spcae  # typo|scale = 9|bind.jump = Up|fullscreen = yes|"},
        {"unknown and malformed lines byte for byte", "colour =  blue \nnonsense\t\n= 3\n",
         "colour =  blue |nonsense\t|= 3|fullscreen = yes|"},
        {"a taken binding with a comment stays", "bind.fire = F   # my fire key\n",
         "bind.fire = F   # my fire key|fullscreen = yes|"},
        {"a line whose value stays is kept whole", "fullscreen=yes\t#keep\nscale  =  1 # one\n",
         "fullscreen=yes\t#keep|scale  =  1 # one|"},
        {"a changed value keeps its comment", "fullscreen = no\t\t# at home\n",
         "fullscreen = yes\t\t# at home|"},
        {"a '#' that starts no comment is part of the refused value replaced",
         "fullscreen = no#\n", "fullscreen = yes|"},
        {"a byte-order mark stays first", "\xEF\xBB\xBF" "fullscreen = no\n",
         "\xEF\xBB\xBF" "fullscreen = yes|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // As the game does it: the file read, then full screen chosen.
        Settings chosen = ReadText(c.old_text).settings;
        // Where the text already says "fullscreen=yes" this changes nothing, and the line must
        // then keep its own spacing and not be rewritten as "fullscreen = yes".
        chosen.fullscreen = true;
        // The first line end found stands for the whole text, so each case must use one kind
        // throughout.
        std::string::size_type end_at = c.old_text.find_first_of("\r\n");
        // For "scale = 1\r\nfullscreen = no\r\n" the search stops at index 9, where both
        // characters match and CR LF is taken. A lone CR or LF is taken as the single character
        // found, and a text without one falls back to LF.
        std::string end = end_at == std::string::npos ? "\n"
                          : c.old_text.compare(end_at, 2, "\r\n") == 0
                              ? "\r\n"
                              : c.old_text.substr(end_at, 1);
        std::string expected;
        for (char ch : c.text) {
            // Every '|' is turned into a line end, so an expected text cannot hold one as an
            // ordinary character.
            expected += ch == '|' ? end : std::string(1, ch);
        }
        // Only fullscreen is named, so the sound names are not added and a refused line such as
        // "scale = 9" is left alone, although the settings hold a scale of 1.
        EXPECT_EQ(expected, SettingsText(c.old_text, chosen, {"fullscreen"}));
    }
}

// The file's permissions are the player's: a private file stays private.
TEST(SettingsFile, SavingKeepsTheFilesMode) {
    TempDir dir;
    std::string path = dir / "settings.cfg";
    // Modes with and without access for the group and for others, so that neither a fixed mode nor
    // one derived from the umask would pass for all four.
    for (mode_t mode : {0600, 0640, 0604, 0644}) {
        SCOPED_TRACE(mode);
        dir.Write("settings.cfg", "scale = 1\n");
        // chmod sets the mode exactly, whereas a mode given when a file is created is cut down by
        // the umask.
        ASSERT_EQ(0, chmod(path.c_str(), mode));
        Settings chosen;
        chosen.scale = 2;
        std::string why;
        ASSERT_TRUE(SaveSettings(path, chosen, {"scale"}, why)) << why;
        struct stat st;
        ASSERT_EQ(0, stat(path.c_str(), &st));
        // The wider mask also takes in the set-user, set-group and sticky bits, so a save that
        // added one would be noticed.
        EXPECT_EQ(mode, st.st_mode & 07777);
        // Finding the new line at position 0 shows that the save took place; without this, a save
        // that wrote nothing would keep the mode as well.
        EXPECT_EQ(0u, Contents(path).find("scale = 2\n"));
    }
}

TEST(SettingsFile, TroubleIsOneComplaintAndNeverFatal) {
    TempDir dir;
    // The same settings go through every failed load below, and the last check finds them still at
    // their defaults. A load that let one value through would show there.
    Settings s;
    std::ostringstream missing;
    LoadSettings(dir / "none/settings.cfg", s, missing);
    EXPECT_EQ("", missing.str()) << "a missing file is just the defaults";
    // An empty path is what SettingsPath gives when there is no usable folder, so loading it has
    // to be as quiet as loading a missing file.
    LoadSettings("", s, missing);
    EXPECT_EQ("", missing.str());

    // What stands in the file's place is refused at once, as every file of
    // the game is (never opened and read to find out, never waited on), and
    // the file is not written over.
    mkdir((dir / "folder.cfg").c_str(), 0700);
    std::string fifo = dir / "fifo.cfg";
    // An ordinary open for reading waits until something opens the pipe for writing. Nothing does
    // so here, so a loader that opened it that way would hang the test.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    std::string loop = dir / "loop.cfg";
    // The two links point at each other, so following either never reaches a file and the system
    // gives up with the error named in the table.
    ASSERT_EQ(0, symlink("loop2.cfg", loop.c_str()));
    ASSERT_EQ(0, symlink("loop.cfg", (dir / "loop2.cfg").c_str()));
    // 10 bytes of a valid line and 2097152 of comment, about twice the limit of 1048576. Because
    // the valid line comes first, a loader that took in the start of the file before refusing it
    // would leave scale at 2.
    std::string huge = dir.Write("huge.cfg", "scale = 2\n" + std::string(2 << 20, '#'));
    struct {
        std::string path;
        // The bare reason. Loading wraps it in a full complaint with the path, while saving hands
        // back exactly this text.
        std::string why;
    } cases[] = {
        {dir / "folder.cfg", "is not a regular file"},
        {fifo, "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {loop, "cannot be opened: Too many levels of symbolic links"},
        {huge, "is larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::ostringstream complaints;
        LoadSettings(c.path, s, complaints);
        EXPECT_EQ("infamy: " + c.path + ": " + c.why + "; playing with the default settings\n",
                  complaints.str());
        std::string why;
        // Saving is not tried on the device, which belongs to the machine and not to the temporary
        // folder: a save that went ahead would act on it.
        if (c.path != "/dev/zero") {
            EXPECT_FALSE(SaveSettings(c.path, s, {"scale"}, why));
            EXPECT_EQ(c.why, why);
        }
    }
    // The whole content is compared, as a refused save must neither cut the file short nor change
    // its first line.
    EXPECT_EQ("scale = 2\n" + std::string(2 << 20, '#'), Contents(huge));

    // A file standing where the folder should be.
    dir.Write("infamy", "not a folder");
    std::string why;
    EXPECT_FALSE(SaveSettings(dir / "infamy/settings.cfg", s, {"scale"}, why));
    // Making the folder must not remove or replace the file that has its name.
    EXPECT_EQ("not a folder", Contents(dir / "infamy"));
    EXPECT_EQ("fullscreen=no scale=1", Describe(s));
}

// A choice that cannot be kept is one line saying so: the file, or, with no
// folder for it at all, why there is none (never "in ''").
TEST(SettingsFile, AChoiceNotStoredIsSaidOnce) {
    TempDir dir;
    dir.Write("file", "not a folder");
    struct {
        // The first path lies in a folder that does not exist, which is no trouble since storing
        // makes it. The second goes through a regular file, where no folder can be made. The third
        // is empty, for a player with no folder at all.
        std::string path;
        bool stored;
        std::string said;
    } cases[] = {
        {dir / "conf/settings.cfg", true, ""},
        {dir / "file/settings.cfg", false,
         "infamy: cannot store the settings in '" + dir / "file/settings.cfg" +
             "': something that is no folder stands where its folder goes\n"},
        {"", false,
         "infamy: neither XDG_CONFIG_HOME nor HOME is an absolute folder: the settings are not "
         "kept\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::ostringstream said;
        // The return value and the message must agree: true goes with no output, false with
        // exactly one line.
        EXPECT_EQ(c.stored, StoreSettings(c.path, Settings(), {"fullscreen"}, said));
        EXPECT_EQ(c.said, said.str());
    }
}

TEST(SettingsFile, AFileTooLargeToBeSettingsIsNotReadOn) {
    TempDir dir;
    // A long comment, and one line of 10 MB with no line end.
    for (const std::string& tail : {std::string(2 << 20, '#'), std::string(10 << 20, 'x')}) {
        // Both rounds use the same name, so the second text takes the place of the first. Each
        // starts with a valid line, which must not be taken over from a file refused for its size.
        std::string path = dir.Write("settings.cfg", "scale = 2\n" + tail);
        Settings s;
        std::ostringstream complaints;
        LoadSettings(path, s, complaints);
        EXPECT_EQ("fullscreen=no scale=1", Describe(s));
        EXPECT_NE(std::string::npos, complaints.str().find("is larger than 1048576 bytes"));
        // The limit leaves room for the path and the reason, but not for a copy of a line of
        // megabytes.
        EXPECT_LT(complaints.str().size(), 300u) << "the complaint repeats the file";
        std::string why;
        EXPECT_FALSE(SaveSettings(path, s, {"scale"}, why))
            << "a file it did not read is not written over";
        EXPECT_EQ("is larger than 1048576 bytes", why);
        // After the refused save the file must still hold every byte, including the part beyond
        // the size limit.
        EXPECT_EQ("scale = 2\n" + tail, Contents(path));
    }
}

// Bindings are read by the same reader: a bad line is one complaint with the
// file, the line and the reason, and the action keeps what it had.
TEST(SettingsFile, BindingLinesRebindOrAreRefusedByLine) {
    struct {
        const char* what;
        // Each binding is checked against those made by the lines before it. With "bind.run = F"
        // then "bind.fire = F", run has the key by the time fire asks for it, so the second line
        // is refused and fire stays at SPACE, LEFT.
        std::string text;
        const char* fire; // fire's keys afterwards
        // The complaint ends with the keys that stay in force. They are those of the last accepted
        // line, not always the defaults: after "bind.fire = F" a misspelt key leaves fire at F.
        const char* complaints;
    } cases[] = {
        {"keys and buttons", "bind.fire = Space, LControl\npad.fire = 2\n", "SPACE, LCONTROL", ""},
        {"an unknown key", "bind.fire = F\nbind.fire = Spcae\n", "F",
         "infamy: F:2: bind.fire: no key 'Spcae'; fire stays F\n"},
        {"an empty list", "bind.fire =\n", "SPACE, LEFT",
         "infamy: F:1: bind.fire: no keys given; fire stays SPACE, LEFT\n"},
        {"an unknown action", "bind.jump = Up\n", "SPACE, LEFT",
         "infamy: F:1: bind.jump: no action 'jump' (the actions are run, crouch, fire, quit, "
         "skip, pause, ghost, fullscreen, mute, accept, options, letter_up, letter_down, "
         "practice, packs, statistics, edit)\n"},
        {"a binding that would lock the initials", "bind.accept = Esc\n", "SPACE, LEFT",
         "infamy: F:1: bind.accept: no accept key would be left that does not also quit (accept "
         "ESC, quit ESC): the initials take a letter only with one; accept stays ENTER, ESC\n"},
        {"M is the mute key", "bind.fire = M\n", "SPACE, LEFT",
         "infamy: F:1: bind.fire: M is mute's only key; bind mute to another key first; fire "
         "stays SPACE, LEFT\n"},
        {"a key an earlier line took", "bind.run = F\nbind.fire = F\n", "SPACE, LEFT",
         "infamy: F:2: bind.fire: F is bound to run by an earlier line; fire stays SPACE, LEFT\n"},
        {"nothing after the dot", "bind. = F\n", "SPACE, LEFT",
         "infamy: F:1: unknown setting 'bind.'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRead read = ReadText(c.text);
        // The false asks for the keys and not the pad's buttons: the first case also sets pad.fire
        // to 2, and no button appears in its expected list.
        EXPECT_EQ(c.fire, read.settings.bindings.List(Action::FIRE, false));
        EXPECT_EQ(c.complaints, read.complaints);
    }
}

// Only the bindings a line chose are written back, where they stood, and a
// refused line stays as it was; the game's own defaults never land in the file.
TEST(SettingsFile, WritingKeepsTheChosenBindingsOnly) {
    // One line of each kind: a key in lower case, which is written back as D, an unknown action,
    // which is refused but kept, and a pad binding that stays as it is.
    const std::string OLD_TEXT = "# keys\nbind.run = d\nbind.jump = Up\npad.fire = 3, 2\n";
    // The complaint about the unknown action is dropped here; only the settings matter to this
    // test.
    Settings chosen = ReadText(OLD_TEXT).settings;
    std::string text = SettingsText(OLD_TEXT, chosen);
    // The other names follow with their values, and no other binding.
    std::string start = "# keys\nbind.run = D\nbind.jump = Up\npad.fire = 3, 2\n";
    EXPECT_EQ(start, text.substr(0, start.size()));
    // The search starts behind the player's own lines, where a binding would be one that the
    // writer added by itself.
    EXPECT_EQ(std::string::npos, text.find("bind.", start.size())) << text;
    EXPECT_EQ(std::string::npos, text.find("pad.", start.size())) << text;
    // Compares the bindings as a whole, so a change to an action that no line names would show as
    // well.
    EXPECT_EQ(chosen.bindings.Describe(), ReadText(text).settings.bindings.Describe());
}

// The ghost of practice is on unless the file turns it off, the wait for the
// library's retrace and the quick count off unless the file turns them on, and only a choice other
// than the default is written back: a fresh file stays as short as it was.
TEST(SettingsFile, TheGhostAndTheRetraceWaitAreWrittenOnlyWhenChanged) {
    // Covers the words for on and off alone. The ghost's third choice does not fit a bool and has
    // a test of its own.
    struct {
        const char* name;
        const char* text;
        bool on;
        const char* complaints;
        const char* written; // the name's line in a fresh file, or ""
    } cases[] = {
        {"ghost", "", true, "", ""},
        {"ghost", "ghost = off\n", false, "", "ghost = off\n"},
        {"ghost", "ghost = no\nghost = on\n", true, "", ""},
        {"ghost", "ghost = faint\n", true,
         "infamy: F:1: bad value 'faint' for ghost (expected on, off or run)\n", ""},
        {"vsync", "", false, "", ""},
        {"vsync", "vsync = yes\n", true, "", "vsync = on\n"},
        {"vsync", "vsync = on\nvsync = off\n", false, "", ""},
        {"vsync", "vsync = 60\n", false,
         "infamy: F:1: bad value '60' for vsync (expected on or off)\n", ""},
        {"quick_count", "", false, "", ""},
        {"quick_count", "quick_count = on\n", true, "", "quick_count = on\n"},
        {"quick_count", "quick_count = fast\n", false,
         "infamy: F:1: bad value 'fast' for quick_count (expected on or off)\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsRead read = ReadText(c.text);
        const std::string name = c.name;
        // A name other than the first two falls through to quick_count, so a row for a further
        // setting needs its own branch here.
        EXPECT_EQ(c.on, name == "ghost"   ? read.settings.ghost
                        : name == "vsync" ? read.settings.vsync
                                          : read.settings.quick_count);
        EXPECT_EQ(c.complaints, read.complaints);
        std::string text = SettingsText("", read.settings);
        size_t at = text.find(c.name);
        // Cuts out the line together with its line end: for "ghost = off\n" the end lies 11
        // characters on, and the added 1 makes the length 12. A name that is not in the text gives
        // "", the expected value for a default.
        EXPECT_EQ(c.written, at == std::string::npos ? "" : text.substr(at, text.find('\n', at) + 1 - at));
    }
}

// The ghost is off, on (practice's) or run (a run's too); the words an on or
// off choice takes read as they always did, and only a choice other than
// practice's ghost is written.
TEST(SettingsFile, TheGhostIsOffOnOrRunAndTheOlderWordsReadAsBefore) {
    struct {
        const char* text;
        // A number and not a bool, since there are three choices and on and run have to be told
        // apart.
        int ghost;
        const char* complaints;
        const char* written;
    } cases[] = {
        {"", GHOST_ON, "", ""},
        {"ghost = run\n", GHOST_RUN, "", "ghost = run\n"},
        {"ghost = off\n", GHOST_OFF, "", "ghost = off\n"},
        {"ghost = no\n", GHOST_OFF, "", "ghost = off\n"},
        {"ghost = yes\n", GHOST_ON, "", ""},
        {"ghost = run\nghost = 1\n", GHOST_ON, "", ""},
        {"ghost = Run\n", GHOST_ON,
         "infamy: F:1: bad value 'Run' for ghost (expected on, off or run)\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsRead read = ReadText(c.text);
        // For "ghost = run" followed by "ghost = 1" this must be plain on: the later line replaces
        // the choice and does not combine with it.
        EXPECT_EQ(c.ghost, read.settings.ghost);
        EXPECT_EQ(c.complaints, read.complaints);
        std::string text = SettingsText("", read.settings);
        size_t at = text.find("ghost");
        EXPECT_EQ(c.written, at == std::string::npos ? "" : text.substr(at, text.find('\n', at) + 1 - at));
    }
}

// A store merges its one change into the file as it stands now: lines
// written by hand while the game ran, lines at a default with their
// comments and repeated lines all stay byte for byte, whatever the game read
// when it started. `game` is what the game holds, `names` what it stores.
TEST(SettingsFile, AStoreMergesItsOneChangeIntoTheFileAsItIsNow) {
    struct {
        const char* what;
        const char* game; // the file as the game read it, before the change
        // A plain function pointer, so the lambdas in the table cannot capture anything; what they
        // change has to be reached through the argument.
        void (*change)(Settings& s);
        // Only these names may be written. If the game holds music at 80 and stores effects at 70
        // while the file now says music 30, the result keeps 30 and gains the effects line.
        std::vector<std::string> names;
        const char* now; // the file on disk when the change is stored
        const char* text;
    } cases[] = {
        {"lines added by hand while the title was up", "scale = 1\n",
         [](Settings& s) { s.muted = true; }, {"muted"},
         "scale = 1\nbind.run = D  # my run key\ntimer = on\n",
         "scale = 1\nbind.run = D  # my run key\ntimer = on\nmuted = yes\n"},
        {"choices at their defaults, with comments", "",
         [](Settings& s) { s.fullscreen = true; }, {"fullscreen"},
         "timer = off   # never\nghost = on # always\nvsync = off\n",
         "timer = off   # never\nghost = on # always\nvsync = off\nfullscreen = yes\n"},
        {"a repeated line", "scale = 1\nscale = 1  # dup\n", [](Settings& s) { s.muted = true; },
         {"muted"}, "scale = 1\nscale = 1  # dup\n", "scale = 1\nscale = 1  # dup\nmuted = yes\n"},
        {"a repeated name changed: its last line, which wins", "scale = 1\nscale = 1  # dup\n",
         [](Settings& s) { s.scale = 2; }, {"scale"}, "scale = 1\nscale = 1  # dup\n",
         "scale = 1\nscale = 2  # dup\n"},
        {"the file rewritten by hand while the options screen was open",
         "music_volume = 80\neffects_volume = 80\n", [](Settings& s) { s.effects_volume = 70; },
         {"effects_volume"}, "music_volume = 30 # quieter\nbind.run = D\n",
         "music_volume = 30 # quieter\nbind.run = D\neffects_volume = 70\n"},
        {"an on or off choice back to its default stays in its line", "timer = on # runs\n",
         [](Settings& s) { s.timer = false; }, {"timer"}, "timer = on # runs\n",
         "timer = off # runs\n"},
        {"and is not added while it is the default", "ghost = off\n",
         [](Settings& s) { s.ghost = true; }, {"ghost"}, "# mine\n", "# mine\n"},
        {"a binding back to the game's keys loses every line of its name",
         "bind.fire = F  # mine\nscale = 2\nbind.fire = G\n",
         [](Settings& s) {
             // Only fire's entry goes back to its default keys; the other actions keep what the
             // game read from the file.
             const int fire = static_cast<int>(Action::FIRE);
             s.bindings.of[fire] = Bindings().of[fire];
         },
         {"bind.fire"}, "bind.fire = F  # mine\nscale = 2\nbind.fire = G\nbind.fire = Spcae\n",
         "scale = 2\n"},
        {"a refused line that the change would let take its key goes",
         "bind.run = Q\nbind.fire = Q\n",
         [](Settings& s) { s.bindings = Bindings(); }, {"bind.run"},
         "# keys\nbind.run = Q\nbind.fire = Q  # refused\nbind.jump = Up\n",
         "# keys\nbind.jump = Up\n"},
        {"a refused line whose key stays bound stays", "bind.run = Q\nbind.fire = Q\n",
         [](Settings& s) { s.bindings.Set("bind.run", "Q, R"); }, {"bind.run"},
         "bind.run = Q\nbind.fire = Q\n", "bind.run = Q, R\nbind.fire = Q\n"},
        {"a store of what the file says already changes no byte", "",
         [](Settings& s) { s.scale = 2; }, {"scale"}, "\xEF\xBB\xBFscale=2 \r\n# x\r\n",
         "\xEF\xBB\xBFscale=2 \r\n# x\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read from the older text, so these settings may disagree with the file as it now stands.
        // That difference is what the merge has to cope with.
        Settings game = ReadText(c.game).settings;
        c.change(game);
        // A refused line is judged by what it would do next time. With run on Q, "bind.fire = Q"
        // is refused; once run's line is gone, that line would bind fire to Q, so it goes too. If
        // run becomes "Q, R", Q is still taken and the line can stay.
        std::string text = SettingsText(c.now, game, c.names);
        EXPECT_EQ(c.text, text);
        // The file read again gives each stored name the value stored.
        Settings back = ReadText(text).settings;
        for (const std::string& name : c.names) {
            std::string stored, read;
            // May be false, as a binding at its default need not have a value to store. What
            // counts is that the settings read back give the same answer, and then the same text.
            bool has = SettingValue(game, name, stored);
            EXPECT_EQ(has, SettingValue(back, name, read)) << name;
            EXPECT_EQ(stored, read) << name;
        }
    }
}

// A file the player made read-only is their word that it stays as it is,
// though its folder would take a new file in its place.
TEST(SettingsFile, AReadOnlyFileIsNotReplaced) {
    TempDir dir;
    std::string path = dir.Write("settings.cfg", "scale = 1  # fixed\n");
    // No one may write to the file now, its owner included, while the folder around it stays
    // writable.
    ASSERT_EQ(0, chmod(path.c_str(), 0444));
    Settings chosen;
    chosen.scale = 2;
    std::string why;
    EXPECT_FALSE(SaveSettings(path, chosen, {"scale"}, why));
    // The reason alone; StoreSettings below puts the same words into its full message with the
    // path.
    EXPECT_EQ("it is read-only", why);
    std::ostringstream said;
    EXPECT_FALSE(StoreSettings(path, chosen, {"scale"}, said));
    EXPECT_EQ("infamy: cannot store the settings in '" + path + "': it is read-only\n",
              said.str());
    EXPECT_EQ("scale = 1  # fixed\n", Contents(path));
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    // The mode is checked along with the text, since a save that lifted the write protection for a
    // moment could leave it off.
    EXPECT_EQ(0444u, st.st_mode & 07777u);
}

// The assists and comfort lines: what each reads, what it refuses, and that
// a fresh file names only those changed from the game as it plays without.
TEST(SettingsFile, AssistAndComfortLinesReadTheirValuesAndAreWrittenOnlyWhenChanged) {
    struct {
        // Speed is taken from a fixed list, not a range: 75 lies between 50 and 100 and is still
        // refused. Time takes 1, 1.5 or 2 and is held in hundredths, so 1.5 becomes 150 and is
        // written back as 1.5.
        const char* text;
        // What the settings then say, as "speed time abyss blood confirm title hud".
        const char* read;
        const char* complaints;
        // The fresh file's lines after its heading.
        const char* written;
    } cases[] = {
        {"", "100 100 0 0 0 0 1", "", ""},
        {"assist.speed = 70\n", "70 100 0 0 0 0 1", "", "assist.speed = 70\n"},
        {"assist.speed = 50\nassist.speed = 100\n", "100 100 0 0 0 0 1", "", ""},
        {"assist.speed = 75\n", "100 100 0 0 0 0 1",
         "infamy: F:1: bad value '75' for assist.speed (expected 50, 60, 70, 80, 90 or 100)\n", ""},
        {"assist.speed = 40\n", "100 100 0 0 0 0 1",
         "infamy: F:1: bad value '40' for assist.speed (expected 50, 60, 70, 80, 90 or 100)\n", ""},
        {"assist.speed = 110\n", "100 100 0 0 0 0 1",
         "infamy: F:1: bad value '110' for assist.speed (expected 50, 60, 70, 80, 90 or 100)\n", ""},
        {"assist.time = 1.5\n", "100 150 0 0 0 0 1", "", "assist.time = 1.5\n"},
        {"assist.time = 2\n", "100 200 0 0 0 0 1", "", "assist.time = 2\n"},
        {"assist.time = 1\n", "100 100 0 0 0 0 1", "", ""},
        {"assist.time = 3\n", "100 100 0 0 0 0 1",
         "infamy: F:1: bad value '3' for assist.time (expected 1, 1.5 or 2)\n", ""},
        {"assist.abyss = on\n", "100 100 1 0 0 0 1", "", "assist.abyss = on\n"},
        {"blood = low\n", "100 100 0 1 0 0 1", "", "blood = low\n"},
        {"blood = off\n", "100 100 0 2 0 0 1", "", "blood = off\n"},
        {"blood = full\n", "100 100 0 0 0 0 1", "", ""},
        {"blood = none\n", "100 100 0 0 0 0 1",
         "infamy: F:1: bad value 'none' for blood (expected full, low or off)\n", ""},
        {"confirm_quit = yes\n", "100 100 0 0 1 0 1", "", "confirm_quit = on\n"},
        {"back_to_title = on\n", "100 100 0 0 0 1 1", "", "back_to_title = on\n"},
        {"hud_scale = 2\n", "100 100 0 0 0 0 2", "", "hud_scale = 2\n"},
        {"hud_scale = 3\n", "100 100 0 0 0 0 1",
         "infamy: F:1: bad value '3' for hud_scale (expected 1 or 2)\n", ""},
    };
    // What a fresh file holds when nothing was changed: the comment line and the settings that are
    // written in any case. Each case's own lines are expected right behind it.
    const std::string heading = SettingsText("", Settings());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsRead read = ReadText(c.text);
        const Settings& s = read.settings;
        std::ostringstream got;
        // The flags print as 0 or 1, and blood prints 0 for full, 1 for low and 2 for off. The
        // order must match the strings in the table, as the numbers carry no names.
        got << s.assist_speed << " " << s.assist_time << " " << s.assist_abyss << " " << s.blood
            << " " << s.confirm_quit << " " << s.back_to_title << " " << s.hud_scale;
        EXPECT_EQ(c.read, got.str());
        EXPECT_EQ(c.complaints, read.complaints);
        // The spelling is made uniform on the way out: "confirm_quit = yes" is written as
        // "confirm_quit = on".
        EXPECT_EQ(heading + c.written, SettingsText("", s));
        // Only the three assists count. Less blood, a larger display or the quit question must not
        // mark the game as assisted, while a speed of 70 alone does.
        EXPECT_EQ(s.assist_speed != 100 || s.assist_time != 100 || s.assist_abyss, s.Assisted());
    }
}

// The splits: on at the levels' pictures by default, live on the head-up
// display too, or off; written only when not the default.
TEST(SettingsFile, TheSplitsAreOnLiveOrOff) {
    struct {
        const char* text;
        // On is 0 here, and live and off have other values, so the field cannot be tested as a
        // plain yes or no: off would count as true.
        int splits;
        const char* complaints;
        const char* written;
    } cases[] = {
        {"", 0, "", ""},
        {"splits = live\n", SPLITS_LIVE, "", "splits = live\n"},
        {"splits = off\n", SPLITS_OFF, "", "splits = off\n"},
        {"splits = loud\n", 0,
         "infamy: F:1: bad value 'loud' for splits (expected on, live or off)\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsRead read = ReadText(c.text);
        // The refused word "loud" must leave 0, the default, and not the value of off.
        EXPECT_EQ(c.splits, read.settings.splits);
        EXPECT_EQ(c.complaints, read.complaints);
        std::string text = SettingsText("", read.settings);
        size_t at = text.find("splits");
        // The default has no line in a fresh file, so both "" and the refused value expect
        // nothing; live and off each give their one line with its end.
        EXPECT_EQ(c.written, at == std::string::npos ? "" : text.substr(at, text.find('\n', at) + 1 - at));
    }
}
