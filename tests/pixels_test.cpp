// Rectangles filled straight into the rows have exactly rectfill's pixels,
// whatever the corners' order, the clipping and the colour.
#include "anim/pixels.h"
#include "support.h"

#include <gtest/gtest.h>

TEST(Pixels, FillRectFillsWhatRectfillFills) {
    const struct {
        int x1, y1, x2, y2;
    } rects[] = {
        {10, 8, 20, 15},   // inside
        {20, 15, 10, 8},   // corners the other way round
        {10, 15, 20, 8},   // only the rows the other way round
        {0, 0, 49, 33},    // the whole bitmap, beyond the clipping on every side
        {-30, 10, 7, 12},  // cut by the left edge
        {40, 10, 900, 12}, // cut by the right edge
        {12, -5, 14, 5},   // cut by the top
        {12, 25, 14, 600}, // cut by the bottom
        {0, 0, 4, 33},     // wholly left of the clipping
        {43, 0, 49, 33},   // wholly right of it
        {0, 0, 49, 3},     // wholly above it
        {0, 28, 49, 33},   // wholly below it
        {17, 9, 17, 9},    // one pixel
        {5, 4, 5, 27},     // one column on the clipping's left edge
        {6, 27, 42, 27},   // one row on its bottom edge
    };
    const struct {
        const char* name;
        int r, g, b;
    } colours[] = {{"black", 0, 0, 0}, {"white", 255, 255, 255}, {"red", 255, 0, 0}};
    for (const auto& colour : colours) {
        for (const auto& r : rects) {
            BITMAP* got = PatternedBitmap(50, 34);
            BITMAP* want = PatternedBitmap(50, 34);
            int c = makecol(colour.r, colour.g, colour.b);
            FillRect(got, r.x1, r.y1, r.x2, r.y2, c);
            rectfill(want, r.x1, r.y1, r.x2, r.y2, c);
            EXPECT_TRUE(SamePixels(got, want))
                << colour.name << " (" << r.x1 << ", " << r.y1 << ") to (" << r.x2 << ", " << r.y2
                << ")";
            destroy_bitmap(got);
            destroy_bitmap(want);
        }
    }
}

// A row of any length inside the clipping, starting anywhere, in a colour whose two bytes differ
// (filled by copying its first pixels along the row): exactly rectfill's.
TEST(Pixels, FillRectFillsRowsOfAnyLength) {
    const int widths[] = {1, 2, 31, 32, 33, 63, 64, 65, 97, 128, 129, 511, 800, 897};
    const int starts[] = {0, 1, 3};
    for (int width : widths) {
        for (int start : starts) {
            BITMAP* got = PatternedBitmap(900, 12);
            BITMAP* want = PatternedBitmap(900, 12);
            int c = makecol(200, 120, 40);
            FillRect(got, start + 5, 6, start + width + 4, 6, c);
            rectfill(want, start + 5, 6, start + width + 4, 6, c);
            EXPECT_TRUE(SamePixels(got, want)) << width << " pixels from x " << start + 5;
            destroy_bitmap(got);
            destroy_bitmap(want);
        }
    }
}
