// Combat: the player's bullets, the pixel-exact hits that kill targets, and the
// blood drops a killed target bursts into.
#pragma once

#include "anim/anim.h"
#include "anim/pixels.h"
#include "core/clocks.h"
#include "core/random.h"
#include "core/vec2.h"
#include "levels/levels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <vector>

class Bullet {
  public:
    Vec2f pos;
    Vec2f vel;
    // anim_time when fired; bullets age in animation ticks.
    int time = 0;

    // (x, y) is the world point shown at the top-left corner of `dest`. A disc that
    // swells with the world x, between two mirrored sine waves that drift with time.
    void Draw(int x, int y, BITMAP* dest) const {
        const int red = makecol(255, 0, 0);
        const int phase = anim_time / 5;
        const bool plottable = RowsWritable(dest);
        auto wave = [phase](int i) { return 20 * std::sin(0.05 * (i + phase)); };
        // Each column's wave is computed once and used by the lines on both sides.
        int ix = static_cast<int>(pos.mx) - 10;
        double here = wave(ix);
        for (; ix < pos.mx + 10; ++ix) {
            double next = wave(ix + 1);
            ColumnLine(ix - x, static_cast<int>(pos.my + here - y),
                       static_cast<int>(pos.my + next - y), red, plottable, dest);
            ColumnLine(ix - x, static_cast<int>(pos.my - here - y),
                       static_cast<int>(pos.my - next - y), red, plottable, dest);
            here = next;
        }
        int radius = static_cast<int>(5 * std::fabs(std::sin(0.005 * pos.mx))) + 2;
        circlefill(dest, static_cast<int>(pos.mx) - x, static_cast<int>(pos.my) - y, radius, red);
    }

  private:
    // The line from (sx, from) to (sx + 1, to). One that goes at most one row
    // up or down is just its two ends, as `line` draws it in the solid drawing
    // mode, which the game never leaves; the wave's lines nearly always are,
    // and their ends are written straight into the rows when both lie in the
    // clipping rectangle.
    static void ColumnLine(int sx, int from, int to, int colour, bool plottable, BITMAP* dest) {
        if (plottable && std::abs(to - from) <= 1 && sx >= dest->cl && sx + 1 < dest->cr &&
            std::min(from, to) >= dest->ct && std::max(from, to) < dest->cb) {
            reinterpret_cast<uint16_t*>(dest->line[from])[sx] = static_cast<uint16_t>(colour);
            reinterpret_cast<uint16_t*>(dest->line[to])[sx + 1] = static_cast<uint16_t>(colour);
            return;
        }
        line(dest, sx, from, sx + 1, to, colour);
    }
};

// How the blood of a kill is drawn: every drop, a few, or a white puff.
enum class BloodShown { FULL, LOW, OFF };

class Blood {
  public:
    Vec2f pos;
    // Phase of the sideways sway, 0 to 19.
    int offset = 0;
    // anim_time at the kill plus 0 to 19: the base of the drop's age.
    int time = 0;

    // A red streak about 10 pixels tall that sways with the world row it is on:
    // a line from each row's swayed x to the next row's.
    void Draw(int x, int y, BITMAP* dest) const {
        Draw(x, y, makecol(255, 0, 0), RowsWritable(dest), dest);
    }

    // Every drop in list order, as Draw draws it, with the colour made and the
    // bitmap looked at once. `shown` LOW draws about one drop in four (those
    // whose sway starts at a multiple of four), OFF none: each drop is then
    // a small white puff with a grey rim instead, so a kill stays seen on the
    // white sky. Drawing only: the drops step as ever.
    static void DrawAll(const std::vector<Blood>& drops, int x, int y, BITMAP* dest,
                        BloodShown shown) {
        if (shown == BloodShown::OFF) {
            DrawPuffs(drops, x, y, dest);
            return;
        }
        const int red = makecol(255, 0, 0);
        const bool plottable = RowsWritable(dest);
        for (const Blood& drop : drops) {
            if (shown == BloodShown::FULL || drop.offset % LOW_EVERY == 0) {
                drop.Draw(x, y, red, plottable, dest);
            }
        }
    }

    // The drops as one white cloud: every rim first, then every middle, so
    // the puffs of one kill merge.
    static void DrawPuffs(const std::vector<Blood>& drops, int x, int y, BITMAP* dest) {
        const int rim = makecol(160, 160, 160);
        const int white = makecol(255, 255, 255);
        for (const Blood& drop : drops) {
            circlefill(dest, static_cast<int>(drop.pos.mx) - x, static_cast<int>(drop.pos.my) - y,
                       PUFF_RADIUS + 1, rim);
        }
        for (const Blood& drop : drops) {
            circlefill(dest, static_cast<int>(drop.pos.mx) - x, static_cast<int>(drop.pos.my) - y,
                       PUFF_RADIUS, white);
        }
    }
    static const int LOW_EVERY = 4;
    static const int PUFF_RADIUS = 4;

  private:
    void Draw(int x, int y, int red, bool plottable, BITMAP* dest) const {
        if (!plottable || !(std::fabs(pos.my) < EXACT_ROWS)) {
            Lines(x, y, red, dest);
            return;
        }
        const int top = Top(), lines = LineCount();
        if (lines > MAX_LINES) {
            Lines(x, y, red, dest);
            return;
        }
        Plot(top, lines, x, y, red, dest);
    }

    void Lines(int x, int y, int red, BITMAP* dest) const {
        for (int iy = static_cast<int>(pos.my) - 5; iy < pos.my + 5; ++iy) {
            line(dest, Column(iy, x), iy - y, Column(iy + 1, x), iy - y + 1, red);
        }
    }

    // The swayed column of world row `row` on a bitmap whose left edge shows world x.
    int Column(int row, int x) const { return static_cast<int>(pos.mx + Sway(row + offset) - x); }

    // The first row of the streak's lines; they start on the rows from `top`
    // while below y + 5, compared as floats: the rows up to the float's
    // ceiling, wherever a float still holds every row exactly (where the
    // ceiling is that of the truncation, which already rounds a negative
    // float up).
    int Top() const { return static_cast<int>(pos.my) - 5; }
    int LineCount() const {
        const float end = pos.my + 5;
        const int ceiling = static_cast<int>(end) + (static_cast<float>(static_cast<int>(end)) < end);
        return std::max(0, ceiling - Top());
    }

    // The sway changes by at most 0.4 pixels from one row to the next, so each
    // line of the streak goes one row down and at most one column across: it is
    // just its two ends, and each line starts where the one before ended. The
    // streak's pixels are thus those ends (as `line` draws them in the solid
    // drawing mode, which the game never leaves, clipping pixel by pixel), and
    // they can be written straight into the rows of a bitmap that allows it
    // wherever the rows are counted exactly.
    // Writes the ends that lie in the clipping rectangle of the streak's
    // `lines` lines from world row `top`.
    void Plot(int top, int lines, int x, int y, int colour, BITMAP* dest) const {
        const int row = top - y;
        const double middle = static_cast<double>(pos.mx) - x;
        if (lines == 0 || row + lines < dest->ct || row >= dest->cb ||
            middle + SWAY_REACH < dest->cl || middle - SWAY_REACH >= dest->cr) {
            return;
        }
        const uint16_t pixel = static_cast<uint16_t>(colour);
        const int first = top + offset;
        if (row < dest->ct || row + lines >= dest->cb || !(middle - SWAY_REACH >= dest->cl) ||
            !(middle + SWAY_REACH < dest->cr) || first < 0 || first + MAX_LINES >= SWAY_ROWS) {
            // Cut by the clipping rectangle, or off the table of sways.
            for (int k = 0; k <= lines; ++k) {
                int column = Column(top + k, x);
                if (row + k >= dest->ct && row + k < dest->cb && column >= dest->cl &&
                    column < dest->cr) {
                    reinterpret_cast<uint16_t*>(dest->line[row + k])[column] = pixel;
                }
            }
            return;
        }
        // Column() of each row, with the sways read straight from the table
        // and the sums made in the same order: for as many rows as a streak
        // can have, which the compiler makes a few vector operations.
        const double* sway = SWAYS.data() + first;
        const double mx = pos.mx, left = x;
        int columns[MAX_LINES + 1];
        for (int k = 0; k <= MAX_LINES; ++k) {
            columns[k] = static_cast<int>(mx + sway[k] - left);
        }
        for (int k = 0; k <= lines; ++k) {
            reinterpret_cast<uint16_t*>(dest->line[row + k])[columns[k]] = pixel;
        }
    }

    // 10 sin(0.04 n), the sway at world row n - offset. Drops are drawn by the
    // thousand, so the values for the rows of the levels are computed once.
    static double Sway(int n) {
        return n >= 0 && n < SWAY_ROWS ? SWAYS[n] : 10 * std::sin(0.04 * n);
    }

    static const int SWAY_ROWS = 4096;
    static inline const std::vector<double> SWAYS = [] {
        std::vector<double> values(SWAY_ROWS);
        for (int n = 0; n < SWAY_ROWS; ++n) {
            values[n] = 10 * std::sin(0.04 * n);
        }
        return values;
    }();
    // Rows from trunc(y) - 5 while below y + 5: 11 at most.
    static const int MAX_LINES = 11;
    // How far a swayed column can lie from the drop's own: the sway's 10
    // pixels, and one for the rounding of the sums.
    static constexpr double SWAY_REACH = 11;
    static constexpr float EXACT_ROWS = 1e6f;
};

// Tests every bullet against the visible pixels of every target; each hit removes
// the bullet and the target and bursts the target into blood, drawing on
// `random`. Returns the kills; the walk of each target killed, in the order
// they were hit, goes into `killed` when it is given.
int Kill(std::list<Bullet>& bullets, std::vector<Target>& targets, std::vector<Blood>& blood,
         Random& random, std::vector<const Animation*>* killed = nullptr);

// One logic tick of every drop: it sinks, and expires once old enough, by
// draws from `random`.
void BloodStep(std::vector<Blood>& blood, Random& random);
