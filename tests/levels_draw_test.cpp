#include "anim/anim.h"
#include "levels/levels.h"
#include "levels_fixture.h"
#include "support.h"

#include <gtest/gtest.h>

namespace {

// 32 x 32 tiles: `left` blue, `middle` grey, and a `right` image 10 pixels
// taller, red, so every tile shows which image it is.
const TileSpec LEFT = {32, 32, 'b'};
const TileSpec MIDDLE = {32, 32, 'x'};
const TileSpec RIGHT = {32, 42, 'S'};

std::vector<std::string> EmptyMap(int w, int h) {
    return std::vector<std::string>(h, std::string(w, '.'));
}

// A white 800 x 600 buffer, as the level loop leaves it between frames.
class Buffer {
  public:
    Buffer() : bmp(create_bitmap(800, 600)) { clear_to_color(bmp, makecol(255, 255, 255)); }
    ~Buffer() { destroy_bitmap(bmp); }
    BITMAP* bmp;
};

} // namespace

TEST(LevelDraw, RunsOfWallCellsShowAsLeftMiddleAndRightTiles) {
    TempDir dir;
    WorkIn in(dir.path);
    FakeScreen screen;
    std::vector<std::string> map = EmptyMap(40, 20);
    map[2].replace(2, 11, "####..##..#");
    map[3].replace(2, 2, "##");
    Levels set(WriteLevelSet(dir, {map}, LEFT, MIDDLE, RIGHT));
    Buffer dest;
    // The view at (32, 32): no margins; cell (cx, cy) shows at (32 cx - 32, 32 cy - 32).
    set.Draw(32, 32, 0, {}, dest.bmp);
    struct {
        int cx, cy;
        int dx, dy; // pixel inside the cell's screen square
        char colour;
    } cases[] = {
        {2, 2, 16, 16, 'b'},
        {3, 2, 16, 16, 'x'},
        {4, 2, 16, 16, 'x'},
        {5, 2, 16, 16, 'S'},
        {8, 2, 16, 16, 'b'},
        {9, 2, 16, 16, 'S'},
        {12, 2, 16, 16, '.'},
        // The taller right tile stands on the bottom of its cell and reaches up
        // into the empty cell above; left and middle hang from the cell's top.
        {5, 2, 16, 31, 'S'},
        {5, 2, 16, -10, 'S'},
        {5, 2, 16, -11, '.'},
        {5, 2, 16, 32, '.'},
        {4, 2, 16, -1, '.'},
        {2, 2, 0, -1, '.'},
        // Rows are drawn independently: the run below has its own ends.
        {2, 3, 16, 16, 'b'},
        {3, 3, 16, 16, 'S'},
        {4, 3, 16, 16, '.'},
    };
    for (const auto& c : cases) {
        int sx = 32 * c.cx - 32 + c.dx;
        int sy = 32 * c.cy - 32 + c.dy;
        EXPECT_TRUE(PixelIs(dest.bmp, sx, sy, c.colour))
            << "cell (" << c.cx << ", " << c.cy << ") + (" << c.dx << ", " << c.dy << ") should be "
            << c.colour;
    }
}

TEST(LevelDraw, MarginsAreBlackWhereTheViewLooksPastTheMap) {
    TempDir dir;
    WorkIn in(dir.path);
    FakeScreen screen;
    std::vector<std::string> map = EmptyMap(100, 20);
    map[5].replace(97, 3, "###");
    map[7].replace(0, 2, "##");
    Levels set(WriteLevelSet(dir, {map}, LEFT, MIDDLE, RIGHT));
    struct {
        int view_x, view_y;
        int px, py;
        char colour;
    } cases[] = {
        // The right margin starts at the third-last column: 3104 - 3000 = 104,
        // and the tiles of the last columns are drawn over it.
        {3000, 0, 103, 300, '.'},
        {3000, 0, 104, 300, '#'},
        {3000, 0, 799, 599, '#'},
        {3000, 0, 110, 170, 'b'},
        {3000, 0, 140, 170, 'x'},
        {3000, 0, 170, 170, 'S'},
        {2304, 0, 799, 300, '.'},
        {2305, 0, 799, 300, '#'},
        // The left margin reaches to screen column tile_width - x, inclusive.
        {0, 0, 32, 300, '#'},
        {0, 0, 33, 300, '.'},
        {10, 0, 22, 300, '#'},
        {10, 0, 23, 300, '.'},
        {32, 0, 0, 300, '.'},
        {0, 0, 5, 240, 'b'}, // a run from column 0 begins with left
        // Everything below the map is black; above it the background shows.
        {100, 100, 400, 539, '.'},
        {100, 100, 400, 540, '#'},
        {100, 40, 400, 599, '.'},
        {100, -50, 400, 0, '.'},
    };
    for (const auto& c : cases) {
        Buffer dest;
        set.Draw(c.view_x, c.view_y, 0, {}, dest.bmp);
        EXPECT_TRUE(PixelIs(dest.bmp, c.px, c.py, c.colour))
            << "view (" << c.view_x << ", " << c.view_y << "), pixel (" << c.px << ", " << c.py
            << ") should be " << c.colour;
    }
}

TEST(LevelDraw, TargetsShowTheirFrameAtTheirFeetFacingTheirWay) {
    TempDir dir;
    WorkIn in(dir.path);
    FakeScreen screen;
    Levels set(WriteLevelSet(dir, {EmptyMap(40, 20)}, LEFT, MIDDLE, RIGHT));
    // Two 4 x 3 frames of 7 ticks, both lopsided so a mirrored image shows.
    Animation walk(WriteAnim(dir, "walk.anim",
                             {{{"bmmm", "bmmm", "bbbb"}, 7}, {{"xxxm", "mmmx", "mmmx"}, 7}}));
    struct {
        const char* what;
        Vec2f pos;
        float vx;
        int animoff, clock;
        int view_x, view_y;
        int left, top; // expected top-left corner of the image on screen
        bool mirrored;
        int frame;
    } cases[] = {
        {"standing, at its feet", Vec2f(500.7f, 300.9f), 0, 0, 3, 32, 32, 466, 265, false, 0},
        {"walking right", Vec2f(500, 300), 1, 0, 3, 32, 32, 466, 265, false, 0},
        {"walking left is mirrored", Vec2f(500, 300), -1, 0, 3, 32, 32, 466, 265, true, 0},
        {"its offset shifts the frame", Vec2f(500, 300), 1, 7, 3, 32, 32, 466, 265, false, 1},
        {"offset and clock add", Vec2f(500, 300), -1, 7, 10, 32, 32, 466, 265, true, 0},
        {"positions truncate toward zero", Vec2f(-0.5f, 10), 1, 0, 0, -100, -50, 98, 57, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Buffer bare, dest;
        set.Draw(c.view_x, c.view_y, 0, {}, bare.bmp);
        Target t;
        t.pos = c.pos;
        t.vel = Vec2f(c.vx, 0);
        t.walk = &walk;
        t.animoff = c.animoff;
        anim_time = c.clock;
        set.Draw(c.view_x, c.view_y, 0, {t}, dest.bmp);
        // The game keeps no bitmap of the frame: its file is the truth.
        BITMAP* image = load_bitmap(walk.frame_array[c.frame].image->file.c_str(), nullptr);
        ASSERT_NE(nullptr, image);
        // The image's own pixels where they are not masked, the level elsewhere,
        // including a border of one pixel around the image.
        for (int y = -1; y <= image->h; ++y) {
            for (int x = -1; x <= image->w; ++x) {
                int ix = c.mirrored ? image->w - 1 - x : x;
                int want = getpixel(image, ix, y);
                if (want == -1 || SameColour(want, makecol(255, 0, 255))) {
                    want = getpixel(bare.bmp, c.left + x, c.top + y);
                }
                EXPECT_TRUE(SameColour(want, getpixel(dest.bmp, c.left + x, c.top + y)))
                    << "image pixel (" << x << ", " << y << ")";
            }
        }
        destroy_bitmap(image);
    }
    anim_time = 0;
}
