/*
 * Reads the hand-drawn glyphs from text and renders them, either as a one-line mask for labels or
 * as the 8-bit grid for the font importer. LoadGlyphs returns only a full set of 95 glyphs with 9
 * rows each, or ends the generator. Both renderers ask Glyphs::Ink for single cells, and the grid
 * also passes each glyph through Smooth to double it.
 */
#include "gen.h"

// The game's text cell: the doubled 10 x 18 glyph, two blank columns after it
// and two blank rows above it, so lines and letters never touch.
static const int CELL_W = 12;
static const int CELL_H = 20;
static const int CELL_TOP = 2;
static const int GRID_COLUMNS = 16;
// Colours of the 8-bit grid that Allegro's font importer expects.
static const int GRID_BORDER = 255;
static const int GRID_BLANK = 0;
static const int GRID_INK = 1;

// Characters without a glyph read as blank. This covers bytes above 126 whether char is signed or
// not, since negative values fall below 32.
bool Glyphs::Ink(char c, int x, int y) const {
    if (c < 32 || c > 126 || x < 0 || y < 0 || x >= W || y >= H) {
        return false;
    }
    const std::vector<std::string>& g = rows[c - 32];
    return !g.empty() && g[y][x] == '#';
}

Glyphs LoadGlyphs(const std::string& file) {
    Glyphs glyphs;
    std::vector<SourceLine> lines = ReadLines(file);
    int current = -1;
    int header_line = 0;
    for (const SourceLine& line : lines) {
        const std::string& t = line.text;
        // Until a glyph has its 9 rows, the next line is taken as a row before any test for
        // comments, so an empty line or a comment inside a glyph is an error.
        bool in_glyph = current >= 0 && glyphs.rows[current].size() < Glyphs::H;
        if (in_glyph) {
            if (t.size() != Glyphs::W || t.find_first_not_of("#.") != std::string::npos) {
                Fail(file, line.number, "a glyph row is 5 cells of '#' (ink) or '.' (blank)");
            }
            glyphs.rows[current].push_back(t);
            continue;
        }
        if (current >= 0 && glyphs.rows[current].size() < Glyphs::H) {
            Fail(file, header_line, "the glyph needs 9 rows");
        }
        if (t.empty() || (t[0] == '#' && (t.size() == 1 || t[1] == ' '))) {
            continue;
        }
        // The closing bracket protects the header of the space glyph, "[ ]", from the trimming of
        // trailing blanks.
        if (t.size() != 3 || t[0] != '[' || t[2] != ']' || t[1] < 32 || t[1] > 126) {
            Fail(file, line.number, "expected a glyph header such as [A]");
        }
        current = t[1] - 32;
        header_line = line.number;
        if (!glyphs.rows[current].empty()) {
            Fail(file, line.number, std::string("the glyph '") + t[1] + "' is defined twice");
        }
    }
    // Catches a last glyph cut short by the end of the file, and names its header line.
    if (current >= 0 && glyphs.rows[current].size() < Glyphs::H) {
        Fail(file, header_line, "the glyph needs 9 rows");
    }
    for (int c = 0; c < 95; c++) {
        if (glyphs.rows[c].empty()) {
            Fail(file, 0, std::string("the glyph '") + char(c + 32) + "' is missing");
        }
    }
    return glyphs;
}

Mask TextMask(const Glyphs& glyphs, const std::string& text) {
    int advance = Glyphs::W + 1;
    // The blank column after the last glyph is dropped: three characters take 3 * 6 - 1 = 17
    // columns. An empty text gets one blank column, as the formula would give -1.
    Mask m(text.empty() ? 1 : int(text.size()) * advance - 1, Glyphs::H);
    for (size_t i = 0; i < text.size(); i++) {
        for (int y = 0; y < Glyphs::H; y++) {
            for (int x = 0; x < Glyphs::W; x++) {
                if (glyphs.Ink(text[i], x, y)) {
                    m.Set(int(i) * advance + x, y);
                }
            }
        }
    }
    return m;
}

void WriteFontGrid(const Glyphs& glyphs, const std::string& path) {
    // Rounds up: (95 + 15) / 16 gives 6 rows. The place left over after the last glyph keeps the
    // border colour.
    int rows = (95 + GRID_COLUMNS - 1) / GRID_COLUMNS;
    BITMAP* grid = create_bitmap_ex(8, GRID_COLUMNS * (CELL_W + 1) + 1, rows * (CELL_H + 1) + 1);
    clear_to_color(grid, GRID_BORDER);
    for (int c = 0; c < 95; c++) {
        // The 1 px border is shared by neighbouring cells. 'A' is c = 33, so it sits in column 1
        // of row 2, at left = 14 and top = 43.
        int left = 1 + (c % GRID_COLUMNS) * (CELL_W + 1);
        int top = 1 + (c / GRID_COLUMNS) * (CELL_H + 1);
        rectfill(grid, left, top, left + CELL_W - 1, top + CELL_H - 1, GRID_BLANK);
        Mask one(Glyphs::W, Glyphs::H);
        for (int y = 0; y < Glyphs::H; y++) {
            for (int x = 0; x < Glyphs::W; x++) {
                if (glyphs.Ink(char(c + 32), x, y)) {
                    one.Set(x, y);
                }
            }
        }
        // Smoothing one glyph at a time keeps its neighbours from affecting its edges.
        Mask big = Smooth(one);
        for (int y = 0; y < big.h; y++) {
            for (int x = 0; x < big.w; x++) {
                if (big.At(x, y)) {
                    putpixel(grid, left + x, top + CELL_TOP + y, GRID_INK);
                }
            }
        }
    }
    PALETTE palette;
    for (int i = 0; i < 256; i++) {
        // Palette channels in Allegro run from 0 to 63, so this is white; the ink then becomes
        // black and the border yellow.
        palette[i].r = palette[i].g = palette[i].b = 63;
    }
    palette[GRID_INK].r = palette[GRID_INK].g = palette[GRID_INK].b = 0;
    palette[GRID_BORDER].r = palette[GRID_BORDER].g = 63;
    palette[GRID_BORDER].b = 0;
    Save(path, grid, palette);
    destroy_bitmap(grid);
}
