// Picture screens: each description in assets/screens/ is a list of drawing
// commands, painted in order onto an 800 x 600 canvas. The backdrops of the
// acts (assets/backdrops/) are painted the same way, on canvases of their own
// size that may start see-through.
#include "gen.h"
#include "screens/controls.h"

#include <algorithm>
#include <cmath>

// The size a canvas gets unless its description has a `size` line. Text also checks its positions
// against these numbers whatever the real canvas size: x may run from -800 to 1600 and y from -600
// to 1200, so words can start outside the picture.
static const int SCREEN_W_PX = 800;
static const int SCREEN_H_PX = 600;

// The 4 x 4 ordered-dither thresholds that keep gradients smooth once the
// game shows them in 16-bit colour.
static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Rounds a channel to a multiple of `step`, up or down depending on the pixel's threshold, so that
// neighbouring pixels average out to the wanted value. With value 100 and step 8, thresholds 0 to
// 7 give 96 and 8 to 15 give 104, half the pixels each. An exact multiple such as 96 stays 96 at
// every threshold. The clamp is needed near white: 255 with threshold 2 rounds up to 256, which
// would not fit a channel.
static int Dithered(double value, int step, int threshold) {
    int v = int(std::floor((value + (threshold + 0.5) / 16.0 * step) / step)) * step;
    return std::min(255, std::max(0, v));
}

// A small generator of its own so that stars and hills come out the same on
// every machine; unseen outside this file, beside the game's own Random.
namespace {
// A linear congruential generator on wrapping unsigned arithmetic: the seed fixes the whole
// sequence. Pictures therefore depend on the order in which callers draw numbers, and one extra or
// reordered draw changes the scenery of existing seeds.
struct Random {
    unsigned state;
    explicit Random(unsigned seed) : state(seed * 2654435761u + 1) {}
    unsigned Next() {
        state = state * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after very few steps, so the bottom eight are
        // dropped and the upper 24 used.
        return (state >> 8) & 0xFFFFFF;
    }
    // Lies in 0 up to but not including 1, the largest result being 0xFFFFFF / 0x1000000. Scaling
    // it by a width w and truncating therefore never yields w itself.
    double Unit() { return Next() / double(0x1000000); }
};
} // namespace

// Fills rows y0 to y1 - 1 across the whole canvas, blending from `top` to `bottom`. The division
// by one less than the row count makes the last row reach `bottom` exactly: rows 0 to 4 of a
// five-row gradient get t = 0, 0.25, 0.5, 0.75 and 1. A single row has nothing to divide by and
// takes `top`.
static void Gradient(BITMAP* bmp, int y0, int y1, int top, int bottom) {
    for (int y = y0; y < y1; y++) {
        double t = y1 - y0 > 1 ? double(y - y0) / (y1 - y0 - 1) : 0.0;
        double r = getr24(top) + t * (getr24(bottom) - getr24(top));
        double g = getg24(top) + t * (getg24(bottom) - getg24(top));
        double b = getb24(top) + t * (getb24(bottom) - getb24(top));
        for (int x = 0; x < bmp->w; x++) {
            // The threshold follows the pixel's place on the canvas, so the pattern tiles every
            // four pixels. Steps of 8, 4 and 8 match the 5, 6 and 5 bits that 16-bit colour keeps
            // for red, green and blue.
            int th = BAYER[y & 3][x & 3];
            putpixel(bmp, x, y,
                     makecol24(Dithered(r, 8, th), Dithered(g, 4, th), Dithered(b, 8, th)));
        }
    }
}

// Draws a line as a filled rectangle with a disc at each end, which rounds the ends and lets lines
// that share an end point join without a notch.
static void ThickLine(BITMAP* bmp, int x1, int y1, int x2, int y2, int thickness, int colour) {
    double dx = x2 - x1, dy = y2 - y1;
    double length = std::sqrt(dx * dx + dy * dy);
    // Both ends are the same point: there is no direction to work out, and the divisions below
    // would be by zero, so a single dot stands for the line.
    if (length < 1) {
        circlefill(bmp, x1, y1, thickness / 2, colour);
        return;
    }
    // (nx, ny) is half the thickness at right angles to the line. From (0, 0) to (10, 0) with
    // thickness 4 it is (0, 2), which gives the corners (0, 2), (10, 2), (10, -2) and (0, -2).
    // They must go round the rectangle in this order, or the polygon would cross itself.
    double nx = -dy / length * thickness / 2.0, ny = dx / length * thickness / 2.0;
    int points[8] = {int(x1 + nx), int(y1 + ny), int(x2 + nx), int(y2 + ny),
                     int(x2 - nx), int(y2 - ny), int(x1 - nx), int(y1 - ny)};
    polygon(bmp, 4, points, colour);
    circlefill(bmp, x1, y1, thickness / 2, colour);
    circlefill(bmp, x2, y2, thickness / 2, colour);
}

// A ridge line of summed waves from `top` (its highest point) down to `bottom`.
static void Hills(BITMAP* bmp, int top, int bottom, int amplitude, unsigned seed, int colour) {
    Random random(seed);
    double phase[3], wave[3];
    for (int i = 0; i < 3; i++) {
        phase[i] = random.Unit() * 6.283;
        // The second and third waves are two and three times as short for the same draw, and they
        // are added below at a half and a third of the height, so they roughen the ridge without
        // hiding its main shape.
        wave[i] = (90.0 + random.Unit() * 200.0) / (i + 1);
    }
    for (int x = 0; x < bmp->w; x++) {
        double h = 0;
        for (int i = 0; i < 3; i++) {
            h += std::sin(x / wave[i] + phase[i]) / (i + 1);
        }
        // The three sines add up to at most 1 + 1/2 + 1/3, about 1.83, either way, so the inner
        // fraction runs from about 0 to 1. A full crest lands on `top` and a full trough on `top`
        // + `amplitude`: with top 300 and amplitude 60 the ridge stays between rows 300 and 360.
        int y = top + int((1.0 - (h + 1.83) / 3.67) * amplitude);
        vline(bmp, x, y, bottom - 1, colour);
    }
}

// A ridge line like Hills whose waves repeat exactly across the canvas, so
// that copies of it side by side join without a seam.
static void Ridge(BITMAP* bmp, int top, int bottom, int amplitude, unsigned seed, int colour) {
    Random random(seed);
    double phase[3], cycles[3];
    for (int i = 0; i < 3; i++) {
        phase[i] = random.Unit() * 6.283;
        double wave = (90.0 + random.Unit() * 200.0) / (i + 1);
        // Rounds each wave to a whole number of cycles over the canvas, so the column just past
        // the right edge would equal column 0. On 800 pixels a wave of 100 fits 800 / 628.3 = 1.27
        // times and becomes 1 cycle, one of 50 fits 2.55 times and becomes 3. At least one cycle
        // is kept, since zero would turn the wave into a constant.
        cycles[i] = std::max(1.0, std::round(bmp->w / (6.283 * wave)));
    }
    for (int x = 0; x < bmp->w; x++) {
        double h = 0;
        for (int i = 0; i < 3; i++) {
            h += std::sin(6.283185307 * cycles[i] * x / bmp->w + phase[i]) / (i + 1);
        }
        int y = top + int((1.0 - (h + 1.83) / 3.67) * amplitude);
        vline(bmp, x, y, bottom - 1, colour);
    }
}

// Lightens or tints what is already painted towards `colour`, strongest at
// the centre and fading to nothing at `radius`.
static void Glow(BITMAP* bmp, int cx, int cy, int radius, int percent, int colour) {
    // The box round the glow is cut to the canvas, so getpixel below reads only real pixels. The
    // radius must be at least 1 because distances are divided by it; BuildScreen sees to that.
    for (int y = std::max(0, cy - radius); y < std::min(bmp->h, cy + radius + 1); y++) {
        for (int x = std::max(0, cx - radius); x < std::min(bmp->w, cx + radius + 1); x++) {
            double d = std::sqrt(double(x - cx) * (x - cx) + double(y - cy) * (y - cy)) / radius;
            if (d >= 1) {
                continue;
            }
            // The strength falls with the square of the distance left to the rim: halfway out, a
            // glow of 80 percent mixes in 0.5 * 0.5 * 0.8 = 0.2 of its colour.
            double a = (1 - d) * (1 - d) * percent / 100.0;
            int old = getpixel(bmp, x, y);
            int th = BAYER[y & 3][x & 3];
            putpixel(bmp, x, y,
                     makecol24(Dithered(getr24(old) + a * (getr24(colour) - getr24(old)), 8, th),
                               Dithered(getg24(old) + a * (getg24(colour) - getg24(old)), 4, th),
                               Dithered(getb24(old) + a * (getb24(colour) - getb24(old)), 8, th)));
        }
    }
}

// Grows the shape by `radius` in every direction. The result is larger by `radius` on each side,
// so pixel (x, y) of `m` sits at (x + radius, y + radius) in it, and whoever paints it must start
// that much further left and up, as Text does.
static Mask Dilate(const Mask& m, int radius) {
    Mask out(m.w + 2 * radius, m.h + 2 * radius);
    for (int y = 0; y < m.h; y++) {
        for (int x = 0; x < m.w; x++) {
            if (!m.At(x, y)) {
                continue;
            }
            for (int dy = -radius; dy <= radius; dy++) {
                for (int dx = -radius; dx <= radius; dx++) {
                    // The extra `radius` in the limit makes the brush a fuller disc. With radius 1
                    // the limit is 2 and the diagonals are in, a 3 x 3 square; with radius 2 it is
                    // 6, so (2, 1) is in and the corner (2, 2) is out.
                    if (dx * dx + dy * dy <= radius * radius + radius) {
                        out.Set(x + radius + dx, y + radius + dy);
                    }
                }
            }
        }
    }
    return out;
}

// Paints only the mask's set pixels and leaves the others as they were. `fade` is the colour of
// the bottom row, reached evenly from `colour` at the top; -1 means one flat colour, since 0 is
// black and a valid fade. A mask of one row has no distance to fade over and stays flat.
static void PaintMask(BITMAP* bmp, const Mask& m, int left, int top, int colour, int fade) {
    for (int y = 0; y < m.h; y++) {
        int c = colour;
        if (fade >= 0 && m.h > 1) {
            double t = double(y) / (m.h - 1);
            c = makecol24(int(getr24(colour) + t * (getr24(fade) - getr24(colour))),
                          int(getg24(colour) + t * (getg24(fade) - getg24(colour))),
                          int(getb24(colour) + t * (getb24(fade) - getb24(colour))));
        }
        for (int x = 0; x < m.w; x++) {
            if (m.At(x, y)) {
                putpixel(bmp, left + x, top + y, c);
            }
        }
    }
}

// Smooths first and enlarges last, so `scale` applies to the smoothed shape.
static Mask WordsMask(const Glyphs& glyphs, const std::string& words, int smooth, int scale) {
    Mask m = TextMask(glyphs, words);
    for (int k = 0; k < smooth; k++) {
        m = Smooth(m);
    }
    return Enlarge(m, scale);
}

// For words 30 wide at x = 100 the left edge is 100, 85 or 70 for left, centre and right;
// right-aligned words end on column 99. Any other word counts as right, which is why Text checks
// the alignment first.
static int LeftEdge(const Mask& m, int x, const std::string& align) {
    return align == "left" ? x : align == "centre" ? x - m.w / 2 : x - m.w;
}

static int ColourOf(const int (&rgb)[3]) {
    return Colour(rgb[0], rgb[1], rgb[2]);
}

// controls: the rows of the title's controls box, with the game's own keys,
// in the game font's size, where the title paints them again for other keys,
// and the heading over the title's rows.
static void Controls(BITMAP* bmp, const Glyphs& glyphs) {
    const Bindings defaults;
    for (int i = 0; i < CONTROL_ROW_COUNT; i++) {
        // Rows are placed by the functions and constants of screens/controls.h. A change of layout
        // belongs there, not here.
        const ControlPlace place = PlaceOfRow(i);
        Mask keys = WordsMask(
            glyphs, ControlKeys(defaults, CONTROL_ROWS[i], ControlKeyColumnChars(place)), 1, 1);
        // The keys end at `keys_right` and what they do begins at `does_left`, so the gap between
        // the columns does not depend on how long the key names are.
        PaintMask(bmp, keys, LeftEdge(keys, place.keys_right, "right"), place.top,
                  ColourOf(CONTROLS_KEY_INK), -1);
        PaintMask(bmp, WordsMask(glyphs, CONTROL_ROWS[i].does, 1, 1), place.does_left, place.top,
                  ColourOf(CONTROLS_DOES_INK), -1);
    }
    PaintMask(bmp, WordsMask(glyphs, CONTROLS_TITLE_HEADING, 1, 1), CONTROLS_KEYS_LEFT,
              TitleHeadingTop(), ColourOf(CONTROLS_KEY_INK), -1);
}

// text x y left|centre|right smooth scale r g b [outline n r g b] [shadow dx dy r g b]
//      [fade r g b] "words"
static void Text(BITMAP* bmp, const Glyphs& glyphs, const std::vector<std::string>& t,
                 const std::string& file, int line) {
    // Ten tokens are the least: the command, eight settings and the words. The options are
    // optional and start at token 9.
    if (t.size() < 10) {
        Fail(file, line, "text x y left|centre|right smooth scale r g b [options] \"words\"");
    }
    int x = Number(t[1], -SCREEN_W_PX, 2 * SCREEN_W_PX, file, line);
    int y = Number(t[2], -SCREEN_H_PX, 2 * SCREEN_H_PX, file, line);
    const std::string& align = t[3];
    if (align != "left" && align != "centre" && align != "right") {
        Fail(file, line, "alignment '" + align + "' is none of left, centre, right");
    }
    int smooth = Number(t[4], 0, 4, file, line);
    int scale = Number(t[5], 1, 16, file, line);
    int colour = ColourTokens(t, 6, file, line);
    // An outline of 0 and colours of -1 stand for options not given; 0 would not do for the
    // colours, as it is black.
    int outline = 0, outline_colour = 0, shadow_dx = 0, shadow_dy = 0, shadow_colour = -1;
    int fade = -1;
    size_t i = 9;
    // Stops at the last token, which is left for the words. With `outline 3 0 0 0 "HI"` after the
    // settings there are 15 tokens: i goes from 9 to 14, the index of the words. An option that
    // swallows the last token leaves i past it, and the check after the loop refuses the line.
    // Options may come in any order, and a repeated one overrides the earlier.
    while (i + 1 < t.size()) {
        if (t[i] == "outline" && i + 4 < t.size()) {
            outline = Number(t[i + 1], 1, 20, file, line);
            outline_colour = ColourTokens(t, i + 2, file, line);
            i += 5;
        } else if (t[i] == "shadow" && i + 5 < t.size()) {
            shadow_dx = Number(t[i + 1], -50, 50, file, line);
            shadow_dy = Number(t[i + 2], -50, 50, file, line);
            shadow_colour = ColourTokens(t, i + 3, file, line);
            i += 6;
        } else if (t[i] == "fade" && i + 3 < t.size()) {
            fade = ColourTokens(t, i + 1, file, line);
            i += 4;
        } else {
            Fail(file, line, "unknown text option '" + t[i] + "' (outline, shadow or fade)");
        }
    }
    if (i + 1 != t.size()) {
        Fail(file, line, "the text's words, in double quotes, come last");
    }
    Mask m = WordsMask(glyphs, t[i], smooth, scale);
    int left = LeftEdge(m, x, align);
    // The shadow is cast by the outlined shape, so it matches what is seen. Painting goes from
    // back to front: shadow, rim, letters. With an outline of 3 and letters at column 100 the rim
    // starts at 97, which puts its own copy of the letters at 100 again.
    Mask rim = outline > 0 ? Dilate(m, outline) : m;
    if (shadow_colour >= 0) {
        PaintMask(bmp, rim, left - outline + shadow_dx, y - outline + shadow_dy, shadow_colour, -1);
    }
    if (outline > 0) {
        PaintMask(bmp, rim, left - outline, y - outline, outline_colour, -1);
    }
    PaintMask(bmp, m, left, y, colour, fade);
}

// `count` includes the command word itself, so a command without arguments needs 1.
static void Need(const std::vector<std::string>& t, size_t count, const std::string& usage,
                 const std::string& file, int line) {
    if (t.size() != count) {
        Fail(file, line, "expected: " + usage);
    }
}

static void BuildScreen(const Glyphs& glyphs, const std::string& file, const std::string& out) {
    std::vector<SourceLine> lines = MeaningfulLines(file);
    if (lines.empty() || Tokens(file, lines[0]).size() != 2 ||
        Tokens(file, lines[0])[0] != "file") {
        Fail(file, lines.empty() ? 0 : lines[0].number,
             "a screen starts with 'file NAME.bmp', the picture it makes");
    }
    std::string name = Tokens(file, lines[0])[1];
    // A canvas of another size, and one that starts see-through, are asked
    // for right after the first line.
    size_t k = 1;
    int width = SCREEN_W_PX, height = SCREEN_H_PX;
    bool see_through = false;
    // Takes these settings only ahead of the first drawing command, because the canvas is made
    // once. The line that ends this loop is left at k for the painting loop, where a later `size`
    // or `see-through` is an unknown command.
    for (; k < lines.size(); k++) {
        std::vector<std::string> t = Tokens(file, lines[k]);
        if (t[0] == "size") {
            Need(t, 3, "size w h", file, lines[k].number);
            width = Number(t[1], 1, 4096, file, lines[k].number);
            height = Number(t[2], 1, 4096, file, lines[k].number);
        } else if (t[0] == "see-through") {
            Need(t, 1, "see-through", file, lines[k].number);
            see_through = true;
        } else {
            break;
        }
    }
    // The depth is fixed at 24 bits because all the painting here uses the 24-bit colour
    // functions, whatever depth is current.
    BITMAP* bmp = create_bitmap_ex(24, width, height);
    const int mask = Colour(255, 0, 255);
    clear_to_color(bmp, see_through ? mask : Colour(0, 0, 0));
    auto N = [&](const std::string& s, int line) { return Number(s, -4096, 4096, file, line); };
    for (; k < lines.size(); k++) {
        int ln = lines[k].number;
        std::vector<std::string> t = Tokens(file, lines[k]);
        const std::string& cmd = t[0];
        if (cmd == "gradient") {
            Need(t, 9, "gradient y0 y1 r g b r g b", file, ln);
            // Cutting the rows to the canvas happens before the blend is worked out: a gradient
            // from -100 to 100 shows its full top colour on row 0, not its middle.
            Gradient(bmp, std::max(0, N(t[1], ln)), std::min(bmp->h, N(t[2], ln)),
                     ColourTokens(t, 3, file, ln), ColourTokens(t, 6, file, ln));
        } else if (cmd == "rect") {
            Need(t, 8, "rect x y w h r g b", file, ln);
            int x = N(t[1], ln), y = N(t[2], ln);
            // rectfill includes both corners, hence the - 1: x 10 and width 5 fill columns 10 to
            // 14.
            rectfill(bmp, x, y, x + N(t[3], ln) - 1, y + N(t[4], ln) - 1,
                     ColourTokens(t, 5, file, ln));
        } else if (cmd == "circle") {
            Need(t, 7, "circle x y radius r g b", file, ln);
            circlefill(bmp, N(t[1], ln), N(t[2], ln), N(t[3], ln), ColourTokens(t, 4, file, ln));
        } else if (cmd == "ring") {
            Need(t, 8, "ring x y radius thickness r g b", file, ln);
            int x = N(t[1], ln), y = N(t[2], ln), r = N(t[3], ln), w = N(t[4], ln);
            int c = ColourTokens(t, 5, file, ln);
            // Radius 50 and thickness 4 give circles of radius 50, 49, 48 and 47. Each is drawn
            // again one pixel to the right to cover pinholes between neighbouring circles, which
            // makes the ring one pixel wider on that side.
            for (int i = 0; i < w; i++) {
                circle(bmp, x, y, r - i, c);
                circle(bmp, x + 1, y, r - i, c);
            }
        } else if (cmd == "line") {
            Need(t, 9, "line x1 y1 x2 y2 thickness r g b", file, ln);
            ThickLine(bmp, N(t[1], ln), N(t[2], ln), N(t[3], ln), N(t[4], ln), N(t[5], ln),
                      ColourTokens(t, 6, file, ln));
        } else if (cmd == "poly") {
            // The command and its colour take four tokens, and three points are the least a
            // polygon needs, so ten tokens in all. What follows the colour must pair up into x and
            // y.
            if (t.size() < 10 || (t.size() - 4) % 2 != 0) {
                Fail(file, ln, "expected: poly r g b x1 y1 x2 y2 x3 y3 ...");
            }
            std::vector<int> points;
            for (size_t i = 4; i < t.size(); i++) {
                points.push_back(N(t[i], ln));
            }
            polygon(bmp, int(points.size() / 2), points.data(), ColourTokens(t, 1, file, ln));
        } else if (cmd == "stars") {
            Need(t, 10, "stars count seed x y w h r g b", file, ln);
            Random random(N(t[2], ln));
            int x = N(t[3], ln), y = N(t[4], ln), w = N(t[5], ln), h = N(t[6], ln);
            int c = ColourTokens(t, 7, file, ln);
            // Each star takes exactly three draws (x, y, size), so raising the count keeps the
            // earlier stars where they are. About one in five becomes a block of 2 x 2; putpixel
            // ignores the parts that fall off the canvas.
            for (int i = N(t[1], ln); i > 0; i--) {
                int sx = x + int(random.Unit() * w), sy = y + int(random.Unit() * h);
                putpixel(bmp, sx, sy, c);
                if (random.Unit() < 0.2) {
                    putpixel(bmp, sx + 1, sy, c);
                    putpixel(bmp, sx, sy + 1, c);
                    putpixel(bmp, sx + 1, sy + 1, c);
                }
            }
        } else if (cmd == "hills") {
            Need(t, 8, "hills top bottom amplitude seed r g b", file, ln);
            Hills(bmp, N(t[1], ln), N(t[2], ln), N(t[3], ln), N(t[4], ln),
                  ColourTokens(t, 5, file, ln));
        } else if (cmd == "ridge") {
            Need(t, 8, "ridge top bottom amplitude seed r g b", file, ln);
            Ridge(bmp, N(t[1], ln), N(t[2], ln), N(t[3], ln), N(t[4], ln),
                  ColourTokens(t, 5, file, ln));
        } else if (cmd == "rays") {
            Need(t, 8, "rays x y count radius r g b", file, ln);
            int x = N(t[1], ln), y = N(t[2], ln), count = std::max(2, N(t[3], ln));
            double r = N(t[4], ln);
            int c = ColourTokens(t, 5, file, ln);
            // Cuts the circle into 2 * count equal sectors and fills every other one: count 8
            // paints 0 to 22.5 degrees, then 45 to 67.5, and so on. The count is at least 2
            // because a single ray would span half a turn, a triangle with no area.
            for (int i = 0; i < count; i++) {
                double a0 = 6.283185 * (2 * i) / (2 * count),
                       a1 = 6.283185 * (2 * i + 1) / (2 * count);
                triangle(bmp, x, y, x + int(r * std::cos(a0)), y + int(r * std::sin(a0)),
                         x + int(r * std::cos(a1)), y + int(r * std::sin(a1)), c);
            }
        } else if (cmd == "spokes") {
            Need(t, 10, "spokes x y count from to thickness r g b", file, ln);
            int x = N(t[1], ln), y = N(t[2], ln), count = std::max(1, N(t[3], ln));
            double from = N(t[4], ln), to = N(t[5], ln);
            int c = ColourTokens(t, 7, file, ln);
            for (int i = 0; i < count; i++) {
                // The quarter turn taken off puts the first spoke straight up, and the others
                // follow clockwise as y grows downwards: 12 spokes stand like the hours of a
                // clock.
                double a = 6.283185 * i / count - 1.570796;
                ThickLine(bmp, x + int(std::lround(from * std::cos(a))),
                          y + int(std::lround(from * std::sin(a))),
                          x + int(std::lround(to * std::cos(a))),
                          y + int(std::lround(to * std::sin(a))), N(t[6], ln), c);
            }
        } else if (cmd == "glow") {
            Need(t, 8, "glow x y radius percent r g b", file, ln);
            Glow(bmp, N(t[1], ln), N(t[2], ln), std::max(1, N(t[3], ln)), N(t[4], ln),
                 ColourTokens(t, 5, file, ln));
        } else if (cmd == "text") {
            Text(bmp, glyphs, t, file, ln);
        } else if (cmd == "controls") {
            Need(t, 1, "controls", file, ln);
            Controls(bmp, glyphs);
        } else {
            Fail(file, ln, "unknown command '" + cmd + "'");
        }
    }
    // A colour close to the mask could become see-through in the game, so such a picture is
    // refused before it is saved. Exact magenta passes only on a canvas that asked to be
    // see-through, where it marks the holes, whether left bare or painted on purpose.
    for (int y = 0; y < bmp->h; y++) {
        for (int x = 0; x < bmp->w; x++) {
            int c = getpixel(bmp, x, y);
            if (TurnsIntoMask(getr24(c), getg24(c), getb24(c)) && !(see_through && c == mask)) {
                Fail(file, 0, "the picture has pixels that would turn into the mask colour");
            }
        }
    }
    Save(out + "/" + name, bmp);
    destroy_bitmap(bmp);
}

// The picture's name comes from the first line of each description, not from the description's own
// file name, so two of them must not name the same picture in one output folder.
void BuildScreens(const Glyphs& glyphs, const std::string& dir, const std::string& out) {
    std::vector<std::string> files;
    for (const std::string& n : FilesEndingIn(dir, ".txt", "screens folder")) {
        files.push_back(dir + "/" + n);
    }
    for (const std::string& f : files) {
        BuildScreen(glyphs, f, out);
    }
}
