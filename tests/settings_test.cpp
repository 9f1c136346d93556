#include "settings/settings.h"

#include "support.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

static std::string Describe(const Settings& s) {
    return std::string("fullscreen=") + YesNo(s.fullscreen) + " scale=" + std::to_string(s.scale);
}

TEST(SettingsFile, ReadsNamesAndValuesAndComplainsByLine) {
    struct {
        const char* what;
        std::string text;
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
        {"binary junk", "\x01\xff=\x7f\n\x80scale=2", "fullscreen=no scale=1",
         "infamy: F:1: unknown setting '\x01\xff'\ninfamy: F:2: unknown setting '\x80scale'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        std::ostringstream complaints;
        Settings s;
        ReadSettings(in, "F", s, complaints);
        EXPECT_EQ(c.settings, Describe(s));
        EXPECT_EQ(c.complaints, complaints.str());
    }
}

TEST(SettingsFile, LivesInTheConfigFolderOfAnAbsolutePath) {
    struct {
        const char* xdg;
        const char* home;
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
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + ", " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(c.path, SettingsPath(c.xdg, c.home));
    }
}

TEST(SettingsFile, WritingKeepsWhatThePlayerWrote) {
    Settings chosen;
    chosen.fullscreen = true;
    chosen.scale = 2;
    // The names a text without them gets at its end.
    const std::string SOUND = "sound = on\neffects_volume = 100\nmusic_volume = 100\nmuted = no\n";
    struct {
        const char* what;
        const char* old_text;
        std::string text;
    } cases[] = {
        {"a fresh file", "",
         "# infamy's settings, one 'name = value' a line.\nfullscreen = yes\nscale = 2\n" +
             SOUND},
        {"values replaced where they stand", "# mine\nscale=4\n\nfullscreen = no # off\n",
         "# mine\nscale = 2\n\nfullscreen = yes\n" + SOUND},
        {"unknown and broken lines stay, a repeated name goes",
         "colour = blue\nscale = 1\nnonsense\nscale = 3\n",
         "colour = blue\nscale = 2\nnonsense\nfullscreen = yes\n" + SOUND},
        {"missing names are added", "# only a comment\n",
         "# only a comment\nfullscreen = yes\nscale = 2\n" + SOUND},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = SettingsText(c.old_text, chosen);
        EXPECT_EQ(c.text, text);
        // What is written reads back as what was chosen.
        std::istringstream in(text);
        std::ostringstream complaints;
        Settings back;
        ReadSettings(in, "F", back, complaints);
        EXPECT_EQ(Describe(chosen), Describe(back));
    }
}

static std::string DescribeSound(const Settings& s) {
    return std::string("sound=") + YesNo(s.sound) + " effects=" + std::to_string(s.effects_volume) +
           " music=" + std::to_string(s.music_volume) + " muted=" + YesNo(s.muted);
}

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
        std::istringstream in(c.text);
        std::ostringstream complaints;
        Settings s;
        ReadSettings(in, "F", s, complaints);
        EXPECT_EQ(c.settings, DescribeSound(s));
        EXPECT_EQ(c.complaints, complaints.str());
        std::istringstream again(SettingsText("", s));
        Settings back;
        ReadSettings(again, "F", back, complaints);
        EXPECT_EQ(DescribeSound(s), DescribeSound(back));
    }
}

static std::string Contents(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SettingsFile, SavingMakesTheFolderAndReplacesTheFile) {
    TempDir dir;
    std::string path = dir / "conf/infamy/settings.cfg";
    Settings chosen;
    chosen.scale = 3;
    ASSERT_TRUE(SaveSettings(path, chosen));
    struct stat st;
    ASSERT_EQ(0, stat((dir / "conf/infamy").c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777u) << "a new per-user folder is the user's own";
    chosen.fullscreen = true;
    ASSERT_TRUE(SaveSettings(path, chosen));
    std::ostringstream complaints;
    Settings back;
    LoadSettings(path, back, complaints);
    EXPECT_EQ("fullscreen=yes scale=3", Describe(back));
    EXPECT_EQ("", complaints.str());
    EXPECT_EQ(std::string::npos, Contents(path).find("scale = 3\nscale")) << Contents(path);
}

TEST(SettingsFile, TroubleIsOneComplaintAndNeverFatal) {
    TempDir dir;
    Settings s;
    std::ostringstream missing;
    LoadSettings(dir / "none/settings.cfg", s, missing);
    EXPECT_EQ("", missing.str()) << "a missing file is just the defaults";
    LoadSettings("", s, missing);
    EXPECT_EQ("", missing.str());

    // A folder where the file should be: it can be opened but not read.
    mkdir((dir / "settings.cfg").c_str(), 0700);
    std::ostringstream folder;
    LoadSettings(dir / "settings.cfg", s, folder);
    EXPECT_EQ("infamy: cannot read " + dir / "settings.cfg" +
                  ": Is a directory; playing with the default settings\n",
              folder.str());
    EXPECT_FALSE(SaveSettings(dir / "settings.cfg", s));

    // A FIFO where the file should be: refused at once, never waited on.
    std::string fifo = dir / "fifo.cfg";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    std::ostringstream pipe;
    LoadSettings(fifo, s, pipe);
    EXPECT_EQ("infamy: cannot read " + fifo +
                  ": not a regular file; playing with the default settings\n",
              pipe.str());

    // A file standing where the folder should be.
    dir.Write("infamy", "not a folder");
    EXPECT_FALSE(SaveSettings(dir / "infamy/settings.cfg", s));
    EXPECT_EQ("not a folder", Contents(dir / "infamy"));
    EXPECT_EQ("fullscreen=no scale=1", Describe(s));
}

TEST(SettingsFile, AFileTooLargeToBeSettingsIsNotReadOn) {
    TempDir dir;
    std::string path = dir.Write("settings.cfg", "scale = 2\n" + std::string(2 << 20, '#'));
    Settings s;
    std::ostringstream complaints;
    LoadSettings(path, s, complaints);
    EXPECT_EQ("fullscreen=no scale=1", Describe(s));
    EXPECT_NE(std::string::npos, complaints.str().find("larger than a settings file can be"));
}

// Bindings are read by the same reader: a bad line is one complaint with the
// file, the line and the reason, and the action keeps what it had.
TEST(SettingsFile, BindingLinesRebindOrAreRefusedByLine) {
    struct {
        const char* what;
        std::string text;
        const char* fire; // fire's keys afterwards
        const char* complaints;
    } cases[] = {
        {"keys and buttons", "bind.fire = Space, LControl\npad.fire = 2\n", "SPACE, LCONTROL", ""},
        {"an unknown key", "bind.fire = F\nbind.fire = Spcae\n", "F",
         "infamy: F:2: bind.fire: no key 'Spcae'; fire stays F\n"},
        {"an empty list", "bind.fire =\n", "SPACE, LEFT",
         "infamy: F:1: bind.fire: no keys given; fire stays SPACE, LEFT\n"},
        {"an unknown action", "bind.jump = Up\n", "SPACE, LEFT",
         "infamy: F:1: bind.jump: no action 'jump' (the actions are run, crouch, fire, quit, "
         "skip, pause, fullscreen, accept, letter_up, letter_down)\n"},
        {"a key an earlier line took", "bind.run = F\nbind.fire = F\n", "SPACE, LEFT",
         "infamy: F:2: bind.fire: F is bound to run by an earlier line; fire stays SPACE, LEFT\n"},
        {"nothing after the dot", "bind. = F\n", "SPACE, LEFT",
         "infamy: F:1: unknown setting 'bind.'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        std::ostringstream complaints;
        Settings s;
        ReadSettings(in, "F", s, complaints);
        EXPECT_EQ(c.fire, s.bindings.List(Action::FIRE, false));
        EXPECT_EQ(c.complaints, complaints.str());
    }
}

// Only the bindings a line chose are written back, where they stood; the
// game's own defaults never land in the file.
TEST(SettingsFile, WritingKeepsTheChosenBindingsOnly) {
    std::istringstream in("# keys\nbind.run = d\nbind.jump = Up\npad.fire = 3, 2\n");
    std::ostringstream complaints;
    Settings chosen;
    ReadSettings(in, "F", chosen, complaints);
    std::string text = SettingsText("# keys\nbind.run = d\nbind.jump = Up\npad.fire = 3, 2\n",
                                    chosen);
    // The other names follow with their values, and no other binding.
    std::string start = "# keys\nbind.run = D\npad.fire = 3, 2\n";
    EXPECT_EQ(start, text.substr(0, start.size()));
    EXPECT_EQ(std::string::npos, text.find("bind.", start.size())) << text;
    EXPECT_EQ(std::string::npos, text.find("pad.", start.size())) << text;
    std::istringstream again(text);
    Settings back;
    ReadSettings(again, "F", back, complaints);
    EXPECT_EQ(chosen.bindings.Describe(), back.bindings.Describe());
}
