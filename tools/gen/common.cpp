/*
 * Turns source files into checked values and provides the mask scaling for the generator. Text
 * runs from ReadLines through MeaningfulLines, which drops comments, to Tokens, and from there to
 * Number and ColourTokens. The file name and line number travel along, so that a bad value is
 * reported where it was written. Failures end in Fail, which does not return, so callers use the
 * results without testing them. No state is kept between calls.
 */
#include "gen.h"

#include "core/fileread.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sstream>

// std::exit does not unwind the stack, so bitmaps or an open directory held by a caller stay as
// they are until the process ends.
void Fail(const std::string& file, int line, const std::string& what) {
    if (line > 0) {
        std::fprintf(stderr, "infamy-gen: %s:%d: %s\n", file.c_str(), line, what.c_str());
    } else {
        std::fprintf(stderr, "infamy-gen: %s: %s\n", file.c_str(), what.c_str());
    }
    std::exit(1);
}

std::vector<SourceLine> ReadLines(const std::string& file) {
    // Through the game's own reader: a FIFO or a device in a source's place is
    // refused at once, never waited on or read for ever, and no source may be
    // larger than a text file of the game.
    std::string bytes;
    std::string why;
    if (!ReadWholeFile(file, MAX_TEXT_FILE_BYTES, bytes, why)) {
        Fail(file, 0, why);
    }
    std::istringstream in(bytes);
    std::vector<SourceLine> lines;
    std::string text;
    // Empty lines are counted and kept too, so the numbers match what an editor shows. A newline
    // at the end of the file adds no extra line.
    for (int number = 1; std::getline(in, text); number++) {
        // Dropping '\r' lets files with CRLF line ends through; grid rows are compared by exact
        // length, where one stray character would fail them.
        while (!text.empty() &&
               (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
            text.pop_back();
        }
        lines.push_back({number, text});
    }
    return lines;
}

std::vector<std::string> FilesEndingIn(const std::string& dir, const std::string& ending,
                                       const std::string& what) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) {
        Fail(dir, 0, "cannot open the " + what);
    }
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        // The strict comparison leaves out a file whose whole name is the ending, such as ".anim".
        if (n.size() > ending.size() &&
            n.compare(n.size() - ending.size(), ending.size(), ending) == 0) {
            names.push_back(n);
        }
    }
    closedir(d);
    // readdir promises no order; sorting keeps the output the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// A '#' directly followed by another character is content, so "#ff" is kept while "# ff" and a
// lone "#" are dropped. Leading blanks are skipped first, and an empty line counts as a comment.
static bool IsComment(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return true;
    }
    return text[first] == '#' &&
           (first + 1 == text.size() || text[first + 1] == ' ' || text[first + 1] == '\t');
}

std::vector<SourceLine> MeaningfulLines(const std::string& file) {
    std::vector<SourceLine> kept;
    for (const SourceLine& line : ReadLines(file)) {
        if (!IsComment(line.text)) {
            kept.push_back(line);
        }
    }
    return kept;
}

// A quote opens a text only at the start of a token: "a b"c gives the two tokens a b and c, while
// x"a b" splits at its blank into x"a and b". An empty pair of quotes yields an empty token, and
// there is no escape for a quote inside a text.
std::vector<std::string> Tokens(const std::string& file, const SourceLine& line) {
    std::vector<std::string> tokens;
    const std::string& s = line.text;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ' || s[i] == '\t') {
            i++;
        } else if (s[i] == '"') {
            size_t end = s.find('"', i + 1);
            if (end == std::string::npos) {
                Fail(file, line.number, "text without its closing '\"'");
            }
            tokens.push_back(s.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = s.find_first_of(" \t", i);
            if (end == std::string::npos) {
                end = s.size();
            }
            tokens.push_back(s.substr(i, end - i));
            i = end;
        }
    }
    return tokens;
}

int Number(const std::string& token, int low, int high, const std::string& file, int line) {
    char* end = nullptr;
    long value = std::strtol(token.c_str(), &end, 10);
    // For an empty token strtol stops at the terminator and returns 0, so it needs its own test.
    // With "12abc" the end pointer rests on the 'a', which refuses it.
    if (token.empty() || *end != '\0') {
        Fail(file, line, "'" + token + "' is not a whole number");
    }
    // A number too long for strtol comes back as the largest or smallest long, which this test
    // refuses unless a bound lies there itself. Passing it also makes the cast to int lossless.
    if (value < low || value > high) {
        Fail(file, line,
             token + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) +
                 ")");
    }
    return static_cast<int>(value);
}

void Save(const std::string& path, BITMAP* bmp, const RGB* palette) {
    if (save_bitmap(path.c_str(), bmp, palette) != 0) {
        Fail(path, 0, "cannot write the image");
    }
}

// The packing is for 24 bits whatever the current colour depth, so the result belongs only in
// 24-bit bitmaps.
int Colour(int r, int g, int b) {
    return makecol24(r, g, b);
}

// Five bits per channel remain in 15-bit colour, so 250 3 249 becomes 31 0 31, the same as 255 0
// 255. Red 247 would give 30 and stay visible.
bool TurnsIntoMask(int r, int g, int b) {
    return r >= 248 && g < 8 && b >= 248;
}

int ColourTokens(const std::vector<std::string>& tokens, size_t at, const std::string& file,
                 int line) {
    // Only a shortage is refused here; tokens after the third number are the caller's to check.
    if (at + 3 > tokens.size()) {
        Fail(file, line, "a colour needs three numbers: red green blue");
    }
    int r = Number(tokens[at], 0, 255, file, line);
    int g = Number(tokens[at + 1], 0, 255, file, line);
    int b = Number(tokens[at + 2], 0, 255, file, line);
    if (TurnsIntoMask(r, g, b)) {
        Fail(file, line,
             "this colour is too close to the mask colour (255 0 255) and would vanish");
    }
    return Colour(r, g, b);
}

// Each quarter of a pixel takes the value of its two nearest neighbours where they agree and the
// other two sides differ. A blank pixel with ink above and to the left, and none to the right or
// below, gets ink in its top left quarter only. Outside the mask counts as blank.
Mask Smooth(const Mask& m) {
    Mask out(m.w * 2, m.h * 2);
    for (int y = 0; y < m.h; y++) {
        for (int x = 0; x < m.w; x++) {
            bool p = m.At(x, y);
            bool a = m.At(x, y - 1), b = m.At(x + 1, y), c = m.At(x - 1, y), d = m.At(x, y + 1);
            bool e[4] = {p, p, p, p};
            if (c == a && c != d && a != b) {
                e[0] = a;
            }
            if (a == b && a != c && b != d) {
                e[1] = b;
            }
            if (d == c && d != b && c != a) {
                e[2] = c;
            }
            if (b == d && b != a && d != c) {
                e[3] = d;
            }
            for (int i = 0; i < 4; i++) {
                if (e[i]) {
                    out.Set(x * 2 + i % 2, y * 2 + i / 2);
                }
            }
        }
    }
    // Scale2x leaves strokes that touch only at a corner pinched to a point,
    // which later passes blow up into holes: fill such pinches.
    Mask closed = out;
    // The search reads `out` and writes `closed`, so a filled pinch cannot change how the next 2 x
    // 2 block is judged.
    for (int y = 0; y + 1 < out.h; y++) {
        for (int x = 0; x + 1 < out.w; x++) {
            bool a = out.At(x, y), b = out.At(x + 1, y), c = out.At(x, y + 1),
                 d = out.At(x + 1, y + 1);
            if (a == d && b == c && a != b) {
                closed.Set(x, y);
                closed.Set(x + 1, y);
                closed.Set(x, y + 1);
                closed.Set(x + 1, y + 1);
            }
        }
    }
    return closed;
}

Mask Enlarge(const Mask& m, int factor) {
    Mask out(m.w * factor, m.h * factor);
    for (int y = 0; y < out.h; y++) {
        for (int x = 0; x < out.w; x++) {
            if (m.At(x / factor, y / factor)) {
                out.Set(x, y);
            }
        }
    }
    return out;
}
