/*
 * Checks the marker file "gamewon" from both sides: what LevelToggle accepts when reading it, and
 * the exact bytes MarkGameWon writes, which LevelToggle must then accept.
 */
#include "state/gamewon.h"

#include "support.h"

#include <fstream>
#include <iterator>

TEST(GameWonMarker, OnlyTheFirstWordTogglesSkipping) {
    struct {
        const char* what;
        const char* file; // nullptr: no file at all
        bool set;
    } cases[] = {
        {"as the game writes it", "toggle ", true},
        {"with a line end", "toggle\n", true},
        {"after blank lines and spaces", "\n\n   \ttoggle", true},
        {"followed by other words", "toggle off", true},
        {"capital T", "Toggle", false},
        {"longer word", "toggles", false},
        {"digit joined on", "toggle1", false},
        {"another first word", "off toggle", false},
        {"empty file", "", false},
        {"no file", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WorkIn here(dir.path);
        // An absent file and an empty one are separate cases, told apart by nullptr and ""; both
        // must read as not set.
        if (c.file != nullptr) {
            dir.Write("gamewon", c.file);
        }
        EXPECT_EQ(c.set, LevelToggle());
    }
}

TEST(GameWonMarker, WrittenAsSevenCharacters) {
    TempDir dir;
    WorkIn here(dir.path);
    // Longer than the marker, so any old text left behind it would show in the comparison below.
    dir.Write("gamewon", "something much longer than the marker\n");
    EXPECT_TRUE(MarkGameWon());
    std::ifstream in(dir / "gamewon", std::ios::binary);
    // The space after the word is the seventh character.
    EXPECT_EQ("toggle ", std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_TRUE(LevelToggle());
}
