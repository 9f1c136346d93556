// The data generator: compiles the text sources under assets/ into the files
// the game reads from its data folder (font grid, picture screens, sprites,
// animations, tiles, level maps, the level list and the sounds).
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

// One line of a source file, with its 1-based number for messages.
struct SourceLine {
    int number;
    std::string text;
};

// Ends the generator with status 1 after "infamy-gen: <file>:<line>: <what>"
// on standard error; line 0 leaves the line number out.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& what);

// The lines of a text file with trailing blanks and carriage returns removed;
// a file that cannot be read whole (missing, no regular file, larger than the
// game's text files may be) ends the generator.
std::vector<SourceLine> ReadLines(const std::string& file);

// The names of the files in `dir` that end in `ending`, sorted; `what` names
// the folder in the error when it cannot be read.
std::vector<std::string> FilesEndingIn(const std::string& dir, const std::string& ending,
                                       const std::string& what);

// Lines that are neither empty nor comments ('#' followed by a blank or alone).
std::vector<SourceLine> MeaningfulLines(const std::string& file);

// Splits at blanks; a token starting with '"' runs to the next '"' and is
// returned without the quotes.
std::vector<std::string> Tokens(const std::string& file, const SourceLine& line);

// A whole decimal number within [low, high], or the generator ends.
int Number(const std::string& token, int low, int high, const std::string& file, int line);

// Writes a bitmap, ending the generator when the file cannot be written.
void Save(const std::string& path, BITMAP* bmp, const RGB* palette = nullptr);

// The 24-bit colours the generator works in.
int Colour(int r, int g, int b);
// True when a 24-bit colour turns into the mask colour once the game converts
// it to 15 or 16 bits (the low bits are dropped), so it would vanish.
bool TurnsIntoMask(int r, int g, int b);
// Reads three tokens from `at` as r g b, checked to be 0..255.
int ColourTokens(const std::vector<std::string>& tokens, size_t at, const std::string& file,
                 int line);

// A one-bit image: text rendered from the glyphs before it is coloured in.
struct Mask {
    int w = 0;
    int h = 0;
    std::vector<char> on;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[y * w + x]; }
    void Set(int x, int y) { on[y * w + x] = 1; }
    Mask() = default;
    Mask(int width, int height) : w(width), h(height), on(width * height, 0) {}
};

// Doubles a mask with Scale2x, which rounds stair-steps into diagonals.
Mask Smooth(const Mask& m);
// Enlarges a mask by a whole factor, each pixel becoming a block.
Mask Enlarge(const Mask& m, int factor);

// The glyphs of the game font, 5 x 9 cells each, for ASCII 32 to 126.
struct Glyphs {
    static const int W = 5;
    static const int H = 9;
    std::vector<std::string> rows[95];
    bool Ink(char c, int x, int y) const;
};
Glyphs LoadGlyphs(const std::string& file);
// The text as one line of design-size glyphs, one blank column between them.
Mask TextMask(const Glyphs& glyphs, const std::string& text);
// The 8-bit glyph grid that Allegro's `dat` turns into the game's mono font.
void WriteFontGrid(const Glyphs& glyphs, const std::string& path);

// Renders every screen description in `dir` to the BMP it names in `out`.
void BuildScreens(const Glyphs& glyphs, const std::string& dir, const std::string& out);

// Compiles every figure source in `dir` (rig, grids and poses) into frame BMPs
// and .anim files in `out`; returns the names of the animations written.
std::vector<std::string> BuildSprites(const std::string& dir, const std::string& out);
// Compiles the tile sources in `dir` into `out`.
void BuildTiles(const std::string& dir, const std::string& out);
// Lays out every frame of every animation in `data` on one labelled sheet.
void WriteContactSheet(const Glyphs& glyphs, const std::string& data, const std::string& path);
// Compiles the level list `list` (and the maps it names, beside it) into map
// BMPs and the `levels` file in `out`.
void BuildLevels(const std::string& list, const std::string& out);
// Draws the application icon described in `file` in every size a desktop asks
// for, as infamy-<size>.bmp in `out`, magenta where it is see-through.
void BuildIcons(const std::string& file, const std::string& out);
