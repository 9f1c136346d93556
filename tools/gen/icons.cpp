// The application icon: pixel-art grids with a colour legend, one for each
// size drawn by hand. Every other size is enlarged from the largest grid that
// reaches it with Scale3x and Scale2x, which round the stair-steps of curves
// instead of magnifying them, so the big icons keep the look of the small ones.
#include "gen.h"

#include <map>

// Rows of one-character cells, all of the same length; '.' is see-through and other letters are
// looked up in the colour legend.
typedef std::vector<std::string> Grid;

// The sizes desktops ask for; each is written as infamy-<size>.bmp.
static const int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};

// The letter of a cell, edges repeated outwards.
static char At(const Grid& g, int x, int y) {
    // Needs at least one row. Repeating the edge, where Mask::At reads blank, keeps the square
    // corners of a solid shape that touches the border from being rounded off.
    int h = int(g.size()), w = int(g[0].size());
    x = x < 0 ? 0 : x >= w ? w - 1 : x;
    y = y < 0 ? 0 : y >= h ? h - 1 : y;
    return g[y][x];
}

static Grid Scale2x(const Grid& g) {
    int h = int(g.size()), w = int(g[0].size());
    Grid out(2 * h, std::string(2 * w, '.'));
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            char e = g[y][x];
            char b = At(g, x, y - 1), d = At(g, x - 1, y), f = At(g, x + 1, y),
                 hh = At(g, x, y + 1);
            // A quarter changes only where the two neighbours beside it agree while opposite sides
            // differ. With 'r' above and to the left of a '.', and '.' on the other sides, just
            // the top left quarter becomes 'r'. Cells are only copied, so no letter outside the
            // legend can appear.
            bool corner = b != hh && d != f;
            out[2 * y][2 * x] = corner && d == b ? d : e;
            out[2 * y][2 * x + 1] = corner && b == f ? f : e;
            out[2 * y + 1][2 * x] = corner && d == hh ? d : e;
            out[2 * y + 1][2 * x + 1] = corner && hh == f ? f : e;
        }
    }
    return out;
}

static Grid Scale3x(const Grid& g) {
    int h = int(g.size()), w = int(g[0].size());
    Grid out(3 * h, std::string(3 * w, '.'));
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            char a = At(g, x - 1, y - 1), b = At(g, x, y - 1), c = At(g, x + 1, y - 1);
            char d = At(g, x - 1, y), e = g[y][x], f = At(g, x + 1, y);
            char gg = At(g, x - 1, y + 1), hh = At(g, x, y + 1), i = At(g, x + 1, y + 1);
            // The nine parts run row by row, and the middle one, p[4], keeps the original cell.
            char p[9] = {e, e, e, e, e, e, e, e, e};
            if (b != hh && d != f) {
                p[0] = d == b ? d : e;
                // The middle of a side follows a rounded corner only if the diagonal cell beyond
                // the other end differs from the centre. With d and b both 'r' and e '.', p[1]
                // becomes 'r' when c is 'r'; when c is '.' the side keeps its '.'.
                p[1] = (d == b && e != c) || (b == f && e != a) ? b : e;
                p[2] = b == f ? f : e;
                p[3] = (d == b && e != gg) || (d == hh && e != a) ? d : e;
                p[5] = (b == f && e != i) || (hh == f && e != c) ? f : e;
                p[6] = d == hh ? d : e;
                p[7] = (d == hh && e != i) || (hh == f && e != gg) ? hh : e;
                p[8] = hh == f ? f : e;
            }
            for (int k = 0; k < 9; k++) {
                out[3 * y + k / 3][3 * x + k % 3] = p[k];
            }
        }
    }
    return out;
}

// How `from` grows to `to`: at most one Scale3x, then any number of Scale2x.
// False when no such chain leads there.
static bool Chain(int from, int to, int& threes, int& twos) {
    // Chains without Scale3x are tried first. From 16 to 48, doubling gives 16, 32, 64 and misses,
    // then tripling hits 48 with twos = 0. `from` must be at least 1, since doubling 0 would not
    // end. A `from` larger than `to` fails at once.
    for (threes = 0; threes < 2; threes++) {
        int size = threes ? 3 * from : from;
        for (twos = 0; size <= to; twos++, size *= 2) {
            if (size == to) {
                return true;
            }
        }
    }
    return false;
}

// The lookup with at() would throw on an unknown letter; BuildIcons has checked every cell against
// the legend before it gets here.
static void WriteIcon(const Grid& g, const std::map<char, int>& palette, const std::string& path) {
    BITMAP* bmp = create_bitmap_ex(24, int(g[0].size()), int(g.size()));
    for (int y = 0; y < bmp->h; y++) {
        for (int x = 0; x < bmp->w; x++) {
            char c = g[y][x];
            // Magenta marks the see-through parts; the build turns it into alpha.
            putpixel(bmp, x, y, c == '.' ? Colour(255, 0, 255) : palette.at(c));
        }
    }
    Save(path, bmp);
    destroy_bitmap(bmp);
}

// Reads the whole source before it writes an icon, so a mistake in the text leaves no half-updated
// set of files.
void BuildIcons(const std::string& file, const std::string& out) {
    std::vector<SourceLine> lines = ReadLines(file);
    std::map<char, int> palette;
    std::map<int, Grid> grids;
    for (size_t n = 0; n < lines.size(); n++) {
        const std::string& text = lines[n].text;
        if (text.empty() || (text[0] == '#' && (text.size() == 1 || text[1] == ' '))) {
            continue;
        }
        int ln = lines[n].number;
        // The line is not empty and has no trailing blanks, so there is at least one token and
        // t[0] exists.
        std::vector<std::string> t = Tokens(file, lines[n]);
        if (t[0] == "colour" && t.size() == 5 && t[1].size() == 1 && t[1] != ".") {
            // A repeated letter replaces its earlier colour, also for grids already read, because
            // colours are looked up only when the icons are written.
            palette[t[1][0]] = ColourTokens(t, 2, file, ln);
        } else if (t[0] == "icon" && t.size() == 2) {
            int size = Number(t[1], 1, 256, file, ln);
            if (grids.count(size)) {
                Fail(file, ln, "a second icon of size " + t[1]);
            }
            Grid rows;
            // Moves the outer loop's own index, which is left on the "end" line for the outer loop
            // to step past. Rows are taken as they stand: an empty line in between counts as a row
            // of the wrong length.
            for (n++; n < lines.size() && lines[n].text != "end"; n++) {
                const std::string& row = lines[n].text;
                if (int(row.size()) != size) {
                    Fail(file, lines[n].number,
                         "a row of the " + t[1] + " px icon has " + std::to_string(row.size()) +
                             " cells, not " + t[1]);
                }
                for (char c : row) {
                    // The legend lines therefore have to come before the first icon that uses
                    // their letters.
                    if (c != '.' && !palette.count(c)) {
                        Fail(file, lines[n].number,
                             std::string("the letter '") + c + "' is not in the colour legend");
                    }
                }
                rows.push_back(row);
            }
            if (n == lines.size()) {
                Fail(file, ln, "the icon needs an 'end' line");
            }
            // Together with the row length this makes the grid square, so scaling it gives exactly
            // the size that Chain worked out.
            if (int(rows.size()) != size) {
                Fail(file, ln,
                     "the " + t[1] + " px icon has " + std::to_string(rows.size()) + " rows");
            }
            grids[size] = rows;
        } else {
            Fail(file, ln, "unknown or incomplete line '" + t[0] + "'");
        }
    }
    for (int size : ICON_SIZES) {
        // The largest grid wins: it holds the most drawn detail.
        const Grid* source = nullptr;
        int threes = 0, twos = 0;
        // The map is sorted by size, so going backwards meets the largest grid first, and stopping
        // at the first match keeps its `threes` and `twos`. With grids of 16, 32 and 48, the 256
        // px icon comes from 32 by three doublings, as 48 gives 96, 192, 384 or 144, 288.
        for (auto it = grids.rbegin(); it != grids.rend() && source == nullptr; ++it) {
            if (Chain(it->first, size, threes, twos)) {
                source = &it->second;
            }
        }
        if (source == nullptr) {
            Fail(file, 0,
                 "no icon grid reaches " + std::to_string(size) + " px: draw one of that size, " +
                     "or of that size divided by 2, 3, 4, 6, 8 ...");
        }
        // A copy, because the drawn grid may serve several sizes.
        Grid g = *source;
        if (threes) {
            g = Scale3x(g);
        }
        for (int k = 0; k < twos; k++) {
            g = Scale2x(g);
        }
        WriteIcon(g, palette, out + "/infamy-" + std::to_string(size) + ".bmp");
    }
}
