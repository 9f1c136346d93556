// Shared helpers of the unit tests: a temporary folder with fixture files,
// image fixtures drawn from character grids and checks of the game's fatal
// paths; the headless harness (the fake screen and the rest) comes with them.
#pragma once

#include "harness/headless.h"
#include "input/input.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// A fresh folder under $TMPDIR (or /tmp) that the test works in; removed
// afterwards, also when a death test's child ends inside the test.
class TempDir {
  public:
    std::string path;
    TempDir();
    ~TempDir();
    // Full path of `name` inside the folder.
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    // Writes `text` to `name` inside the folder and returns the full path.
    std::string Write(const std::string& name, const std::string& text) const;
};

// The game's font as the build made it, loaded for a test and released
// after it; `font` is null when it could not be loaded.
class GameFont {
  public:
    GameFont();
    ~GameFont();
    GameFont(const GameFont&) = delete;
    GameFont& operator=(const GameFont&) = delete;
    FONT* font = nullptr;

  private:
    DATAFILE* data = nullptr;
};

// What the file at `path` holds, and the names in `folder` (without "." and
// ".."; none when it cannot be read).
std::string FileText(const std::string& path);
std::vector<std::string> FolderEntries(const std::string& folder);

// Bindings as the settings file gives them, from "name = value" lines, each
// of which must be taken.
Bindings BoundBy(const std::vector<std::pair<std::string, std::string>>& lines);

// Fills the empty folder `into` with symbolic links to every file of the data
// folder `data` but the game's own state files, so that a test may write
// state there without touching the data. Returns an error message, or "".
std::string LinkDataFiles(const std::string& data, const std::string& into);

// A test on the generated data folder, linked into a temporary folder
// without the state files, with the 800 x 600 screen faked.
class ShippedDataTest : public ::testing::Test {
  protected:
    FakeScreen screen;
    TempDir dir;

    void SetUp() override { ASSERT_EQ("", LinkDataFiles(DATA_DIR, dir.path)); }
};

// Little-endian numbers appended to hand-made file headers (BMP, WAV).
void Put16(std::string& s, unsigned v);
void Put32(std::string& s, std::uint32_t v);

// Colours of fixture images, by the character that stands for them: the map
// legend's ('#' wall, 'S' start, 'T' troll, 'C' child, 'O' old man, '.'
// empty), and 'm' magenta (the mask colour), 'x' dark grey, 'b' blue.
int FixtureColour(char c);

// A memory bitmap with one pixel per character; rows are the strings.
BITMAP* GridBitmap(const std::vector<std::string>& rows);
// A w x h bitmap filled with one fixture colour.
BITMAP* SolidBitmap(int w, int h, char c);
// Saves a grid as a BMP file and returns its path.
std::string SaveGrid(const std::string& path, const std::vector<std::string>& rows);
std::string SaveSolid(const std::string& path, int w, int h, char c);

// True when the pixel has the colour of fixture character `c`, compared by
// its red, green and blue so the pixel layout does not matter.
bool PixelIs(BITMAP* bmp, int x, int y, char c);
bool SameColour(int a, int b);

// A 16-bit bitmap of many colours, so that a pixel written where it should not
// be shows, clipped to a rectangle 5 to 7 pixels inside its edges.
BITMAP* PatternedBitmap(int w, int h);
// Whether two 16-bit bitmaps of one size hold the same pixels.
bool SamePixels(BITMAP* a, BITMAP* b);

// Lets go of every key and unplugs the pad: both are the library's globals,
// which outlive a test.
void ReleaseKeysAndPad();

// Lets the process take at most `bytes` more of address space than it holds
// now, so that a reader that takes far more memory than its input calls for
// fails there (for a death test's child: the limit stays with the process).
void LimitMemoryGrowth(long bytes);

// Runs `statement` in a child process and expects it to end with `status`
// after showing `message` (allegro_message prints to standard output without a
// display; the child sends that to standard error, where the check looks).
#define EXPECT_FATAL(statement, status, message)                                                   \
    EXPECT_EXIT(                                                                                   \
        {                                                                                          \
            gfx_driver = nullptr;                                                                  \
            dup2(2, 1);                                                                            \
            statement;                                                                             \
        },                                                                                         \
        ::testing::ExitedWithCode(status), message)
