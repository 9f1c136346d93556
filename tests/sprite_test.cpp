// Run-length sprites have exactly the pixels of the library's masked drawing
// of their image, mirrored or not, wherever the clipping cuts them.
#include "anim/sprite.h"
#include "support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An image of rows `rows`: '.' the mask colour, any other character a colour
// of its own for each pixel, so a pixel out of place shows.
BITMAP* MaskedImage(const std::vector<std::string>& rows) {
    BITMAP* bmp = create_bitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < bmp->h; ++y) {
        for (int x = 0; x < bmp->w; ++x) {
            putpixel(bmp, x, y,
                     rows[y][x] == '.' ? bitmap_mask_color(bmp)
                                       : makecol(40 + x * 9, 30 + y * 20, rows[y][x]));
        }
    }
    return bmp;
}

} // namespace

TEST(Sprite, DrawsWhatMaskedDrawingDrawsWhereverItIsCut) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
    } images[] = {
        {"runs of every length",
         {"a.bb..ccc...dddd....eeeee", "ffffff.ggggggg.hhhhhhhh..", ".........................",
          "iiiiiiiiiiiiiiiiiiiiiiiii", "j.k.l.m.n.o.p.q.r.s.t.u.v"}},
        {"opaque", {"abcdefghijk", "lmnopqrstuv", "wxyzABCDEFG", "HIJKLMNOPQR"}},
    };
    // Top-left corners: inside, cut by each edge and two at once, and wholly
    // beyond each edge.
    const struct {
        int left, top;
    } corners[] = {{15, 12}, {2, 12},   {48, 12}, {15, 2},  {15, 32}, {-3, -1},
                   {50, 33}, {-30, 12}, {54, 12}, {15, -5}, {15, 35}};
    for (const auto& image : images) {
        BITMAP* bmp = MaskedImage(image.rows);
        for (bool mirrored : {false, true}) {
            Sprite sprite(bmp, mirrored);
            for (const auto& c : corners) {
                BITMAP* got = PatternedBitmap(60, 40);
                BITMAP* want = PatternedBitmap(60, 40);
                sprite.Draw(got, c.left, c.top);
                if (mirrored) {
                    draw_sprite_h_flip(want, bmp, c.left, c.top);
                } else {
                    draw_sprite(want, bmp, c.left, c.top);
                }
                EXPECT_TRUE(SamePixels(got, want)) << image.name << (mirrored ? ", mirrored" : "")
                                                   << ", at (" << c.left << ", " << c.top << ")";
                destroy_bitmap(got);
                destroy_bitmap(want);
            }
        }
        destroy_bitmap(bmp);
    }
}
