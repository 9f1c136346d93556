// Wall tiles: pixel-art grids with a colour legend, enlarged `scale` times.
#include "gen.h"

#include <map>

// Reads `tiles.txt` in `dir` from top to bottom and writes each tile block to `out` as a 24-bit
// bitmap named after the tile. Scale and colour lines change state that the tiles below them use,
// so a letter must be defined before the first tile that draws with it. A tile's rows are
// collected and checked in full before its bitmap is created.
void BuildTiles(const std::string& dir, const std::string& out) {
    std::string file = dir + "/tiles.txt";
    std::vector<SourceLine> lines = ReadLines(file);
    std::map<char, int> palette;
    int scale = 1;
    int written = 0;
    for (size_t n = 0; n < lines.size(); n++) {
        const std::string& text = lines[n].text;
        if (text.empty() || (text[0] == '#' && (text.size() == 1 || text[1] == ' '))) {
            continue;
        }
        int ln = lines[n].number;
        std::vector<std::string> t = Tokens(file, lines[n]);
        if (t[0] == "scale" && t.size() == 2) {
            scale = Number(t[1], 1, 8, file, ln);
        } else if (t[0] == "colour" && t.size() == 5 && t[1].size() == 1 && t[1] != ".") {
            palette[t[1][0]] = ColourTokens(t, 2, file, ln);
        } else if (t[0] == "tile" && t.size() == 2) {
            std::vector<std::string> rows;
            // Moves the outer loop's `n` on to the "end" line, so the rows are never parsed as
            // commands and may start with '#'.
            for (n++; n < lines.size() && lines[n].text != "end"; n++) {
                rows.push_back(lines[n].text);
                if (rows.back().size() != rows[0].size()) {
                    Fail(file, lines[n].number, "all rows of a tile have the same width");
                }
                for (char c : rows.back()) {
                    if (!palette.count(c)) {
                        Fail(file, lines[n].number,
                             std::string("the letter '") + c + "' is not in the colour legend");
                    }
                }
            }
            // `n` has moved past the block by now, so `ln` still names the line that opened the
            // tile.
            if (n == lines.size() || rows.empty()) {
                Fail(file, ln, "the tile needs rows and an 'end' line");
            }
            BITMAP* bmp =
                create_bitmap_ex(24, int(rows[0].size()) * scale, int(rows.size()) * scale);
            for (size_t y = 0; y < rows.size(); y++) {
                for (size_t x = 0; x < rows[y].size(); x++) {
                    // rectfill includes both corners, hence the -1: at scale 4, column 2 fills
                    // pixels 8 to 11.
                    rectfill(bmp, int(x) * scale, int(y) * scale, int(x + 1) * scale - 1,
                             int(y + 1) * scale - 1, palette[rows[y][x]]);
                }
            }
            Save(out + "/" + t[1] + ".bmp", bmp);
            destroy_bitmap(bmp);
            written++;
        } else {
            Fail(file, ln, "unknown or incomplete line '" + t[0] + "'");
        }
    }
    if (written == 0) {
        Fail(file, 0, "no tiles defined");
    }
}
