// Text set in the lines of a band: nothing of a long message is lost, a long
// path breaks inside itself, and a text too long for its lines keeps its
// start and the end of its longest word.
#include "core/fittext.h"

#include "support.h"

#include <string>

namespace {

// The options screen's band: 760 pixels, five lines at most.
const int WIDTH = 760;
const std::size_t MOST = 5;

std::string Joined(const std::vector<std::string>& lines, const char* between) {
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : between) + line;
    }
    return text;
}

std::string WithoutBlanks(const std::string& text) {
    std::string kept;
    for (char ch : text) {
        if (ch != ' ') {
            kept += ch;
        }
    }
    return kept;
}

} // namespace

TEST(FitText, LinesKeepEveryWordOrShortenTheLongestInItsMiddle) {
    GameFont loaded;
    ASSERT_NE(nullptr, loaded.font);
    FONT* f = loaded.font;
    const std::string REFUSAL =
        "no accept key would be left that does not also quit (accept ESC, F1, F2, F3, quit ESC, "
        "F1, F2, F3): the initials take a letter only with one; accept stays ENTER, ESC";
    const std::string FOLDER = "/home/" + std::string(40, 'p') + "/" + std::string(60, 'c') + "/" +
                               std::string(70, 'd') + "/infamy/settings.cfg";
    struct {
        const char* what;
        std::string text;
        // What the lines hold, but for the blanks they are broken at, or a
        // part of what they hold.
        std::string joined;
        bool whole;
        std::size_t lines;
    } cases[] = {
        {"a short word", "fire bound to F", "fire bound to F", true, 1},
        {"a refusal of four lines, once cut at two", REFUSAL, REFUSAL, true, 3},
        {"a long path breaks after its slashes", "Could not write " + FOLDER,
         "Could not write " + FOLDER, true, 4},
        {"a path too long for the lines loses its middle, not its file's name",
         "Could not write " + FOLDER + FOLDER + FOLDER + "; it stays as it was", "settings.cfg",
         false, MOST},
        {"short words only lose their end",
         [] {
             std::string many;
             for (int i = 0; i < 200; ++i) {
                 many += "word" + std::to_string(i) + " ";
             }
             return many;
         }(),
         "...", false, MOST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = FitLines(c.text, f, WIDTH, MOST);
        EXPECT_EQ(c.lines, lines.size()) << Joined(lines, "|");
        for (const std::string& line : lines) {
            EXPECT_LE(text_length(f, line.c_str()), WIDTH) << line;
        }
        if (c.whole) {
            EXPECT_EQ(WithoutBlanks(c.joined), WithoutBlanks(Joined(lines, "")))
                << "every character, in order";
        } else {
            std::string all = Joined(lines, " ");
            EXPECT_NE(std::string::npos, all.find(c.joined)) << all;
            EXPECT_EQ(c.text.substr(0, 10), all.substr(0, 10));
        }
    }
    // A path broken inside itself ends its first piece after a slash.
    std::vector<std::string> path = FitLines(FOLDER, f, WIDTH);
    ASSERT_GT(path.size(), 1u);
    EXPECT_EQ('/', path[0].back()) << path[0];
}

// The options screen's word about a read-only file at a long path, in two
// lines: its start, the path's end and what became of the file all show.
TEST(FitText, APathTooLongKeepsItsStartAndItsFileName) {
    GameFont loaded;
    ASSERT_NE(nullptr, loaded.font);
    const std::string FOLDER = "/home/" + std::string(300, 'p') + "/.config/infamy/settings.cfg";
    std::vector<std::string> lines =
        FitLines("Could not write " + FOLDER + " (it is read-only); it stays as it was",
                 loaded.font, WIDTH, 2);
    ASSERT_EQ(2u, lines.size()) << Joined(lines, "|");
    EXPECT_EQ(0u, lines[0].find("Could not write /home/ppp")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("...")) << lines[0];
    EXPECT_NE(std::string::npos, Joined(lines, " ").find("/.config/infamy/settings.cfg"));
    EXPECT_NE(std::string::npos, lines[1].find("it stays as it was")) << lines[1];
}
