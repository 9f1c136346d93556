/*
 * Checks how an animation file becomes frames, which frame a tick of the repeating cycle selects,
 * and where and how that frame is drawn. The tests work inside a temporary directory, because the
 * animation text names its images without a folder, and build an Animation from small images
 * written there. Well-formed files are judged by frame numbers, hit masks and pixels drawn on a
 * plain bitmap. Malformed ones must end the process with a given status and message.
 */
#include "anim/anim.h"
#include "support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Writes an animation file whose frames are single-colour images, one colour per
// frame, so a frame can be told by the colour of its image.
std::string WriteAnimation(const TempDir& dir, const std::vector<int>& tics,
                           const std::string& name = "test.anim") {
    static const char colours[] = "#STCObx";
    std::ostringstream text;
    text << tics.size() << "\n";
    for (size_t i = 0; i < tics.size(); ++i) {
        std::string image = "frame" + std::to_string(i) + ".bmp";
        // Seven colours are used in turn, so an eighth frame would look like the first again.
        SaveSolid(dir / image, 4, 4, colours[i % 7]);
        text << image << " " << tics[i] << "\n";
    }
    return dir.Write(name, text.str());
}

// Finds the frame by the address of its image, not its colour, which works because frames own
// distinct images even when they name the same file. Gives -1 when the returned image belongs to
// no frame.
int FrameAt(const Animation& anim, int tics) {
    const Image* image = anim.GetImage(tics);
    for (int i = 0; i < anim.frame_count; ++i) {
        if (anim.frame_array[i].image == image) {
            return i;
        }
    }
    return -1;
}

} // namespace

TEST(Animation, ReadsFramesAndDurations) {
    TempDir dir;
    WorkIn in(dir.path);
    Animation anim(WriteAnimation(dir, {4, 4, 8}));
    EXPECT_EQ(3, anim.frame_count);
    EXPECT_EQ(16, anim.tic_sum);
    EXPECT_EQ(8, anim.frame_array[2].tics);
    EXPECT_EQ("frame1.bmp", anim.frame_array[1].image->file);
    // The second frame, shown from tick 4, is drawn in its own colour.
    BITMAP* dest = SolidBitmap(4, 4, '.');
    // With the feet at (2, 4), the 4 x 4 image starts at x 2 - 2 = 0 and y 4 - 4 = 0 and so fills
    // the bitmap exactly.
    anim.Draw2(2, 4, 4, 1, dest);
    EXPECT_TRUE(PixelIs(dest, 0, 0, 'S'));
    EXPECT_TRUE(PixelIs(dest, 3, 3, 'S'));
    destroy_bitmap(dest);
}

// The hit mask keeps of the image only which pixels are not the mask colour,
// in rows of any width (here across the 32-bit words it is kept in), and reads
// as getpixel does outside the image.
TEST(Animation, TheHitMaskTellsOpaquePixelsFromTheMaskColour) {
    TempDir dir;
    WorkIn in(dir.path);
    const std::vector<std::string> rows = {
        "mm#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#", //
        "#mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm#m", //
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", //
        "STCObxmmmmmmmmmmmmmmmmmmmmmmmmmmmmmS", //
    };
    SaveGrid(dir / "a.bmp", rows);
    Animation anim(dir.Write("a.anim", "1 a.bmp 1"));
    const Image* image = anim.GetImage(0);
    ASSERT_EQ(36, image->w);
    ASSERT_EQ(4, image->h);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 36; ++x) {
            EXPECT_EQ(rows[y][x] != 'm', image->Opaque(x, y)) << x << ", " << y;
        }
    }
    // One step past each side. Outside a bitmap getpixel gives -1, which is not the mask colour,
    // so these points count as opaque.
    for (auto p : {std::pair{-1, 0}, {0, -1}, {36, 0}, {0, 4}}) {
        EXPECT_TRUE(image->Opaque(p.first, p.second)) << p.first << ", " << p.second;
    }
}

TEST(Animation, TheLineLayoutOfTheFileIsFree) {
    TempDir dir;
    WorkIn in(dir.path);
    SaveSolid(dir / "a.bmp", 2, 2, '#');
    Animation anim(dir.Write("free.anim", "  2\ta.bmp\n\n 3 a.bmp 4 trailing words"));
    EXPECT_EQ(2, anim.frame_count);
    EXPECT_EQ(7, anim.tic_sum);
    // The same file named twice still gives two separate images, which FrameAt relies on.
    EXPECT_NE(anim.frame_array[0].image, anim.frame_array[1].image);
}

TEST(Animation, FrameLookupFollowsTheCycle) {
    TempDir dir;
    WorkIn in(dir.path);
    Animation anim(WriteAnimation(dir, {4, 4, 8}));
    // The cycle is 4 + 4 + 8 = 16 ticks, with frames starting at 0, 4 and 8. Negative times wrap
    // backwards: -9 is tick 7 of the cycle, so frame 1. The largest int leaves 15, so frame 2, and
    // the smallest is a multiple of 16, so frame 0.
    struct {
        int tics;
        int frame;
    } cases[] = {{0, 0},   {3, 0},    {4, 1},          {7, 1},
                 {8, 2},   {15, 2},   {16, 0},         {20, 1},
                 {-1, 2},  {-8, 2},   {-9, 1},         {-16, 0},
                 {-32, 0}, {1600, 0}, {2147483647, 2}, {-2147483647 - 1, 0}};
    for (auto c : cases) {
        EXPECT_EQ(c.frame, FrameAt(anim, c.tics)) << "at time " << c.tics;
    }
}

TEST(Animation, FramesOfNoDurationAreNeverShown) {
    TempDir dir;
    WorkIn in(dir.path);
    // Only the middle frame has a duration, so the cycle is 5 ticks long and the loop crosses its
    // ends on both sides of zero.
    Animation anim(WriteAnimation(dir, {0, 5, 0}));
    for (int t = -6; t < 12; ++t) {
        EXPECT_EQ(1, FrameAt(anim, t)) << "at time " << t;
    }
}

TEST(Animation, Draw2AnchorsAtTheFeetAndMirrorsWhenMovingLeft) {
    TempDir dir;
    WorkIn in(dir.path);
    // A 5 x 10 image, black with one blue pixel at its top-left corner.
    std::vector<std::string> rows(10, "#####");
    rows[0] = "b####";
    SaveGrid(dir / "f.bmp", rows);
    Animation anim(dir.Write("f.anim", "1 f.bmp 1"));
    // Half of width 5 truncates to 2, so the image covers x 98 to 102 and y 40 to 49. The blue
    // corner moves from 98 to 102 only for a negative vx; zero counts as facing right.
    struct {
        float vx;
        int blue_x;
    } cases[] = {{0, 98}, {1.5f, 98}, {-0.1f, 102}};
    for (auto c : cases) {
        BITMAP* dest = SolidBitmap(200, 100, '.');
        anim.Draw2(100, 50, 0, c.vx, dest);
        EXPECT_TRUE(PixelIs(dest, c.blue_x, 40, 'b')) << "vx " << c.vx;
        EXPECT_TRUE(PixelIs(dest, 98, 49, '#'));
        EXPECT_TRUE(PixelIs(dest, 102, 49, '#'));
        EXPECT_TRUE(PixelIs(dest, 97, 45, '.'));
        EXPECT_TRUE(PixelIs(dest, 103, 45, '.'));
        EXPECT_TRUE(PixelIs(dest, 100, 50, '.'));
        EXPECT_TRUE(PixelIs(dest, 100, 39, '.'));
        destroy_bitmap(dest);
    }
}

TEST(Animation, MaskColourIsTransparent) {
    TempDir dir;
    WorkIn in(dir.path);
    SaveGrid(dir / "m.bmp", {"m#", "#m"});
    Animation anim(dir.Write("m.anim", "1 m.bmp 1"));
    BITMAP* dest = SolidBitmap(4, 4, 'b');
    anim.Draw2(1, 2, 0, 0, dest);
    EXPECT_TRUE(PixelIs(dest, 0, 0, 'b'));
    EXPECT_TRUE(PixelIs(dest, 1, 0, '#'));
    EXPECT_TRUE(PixelIs(dest, 1, 1, 'b'));
    destroy_bitmap(dest);
}

TEST(AnimationDeathTest, BadFilesStopTheGame) {
    TempDir dir;
    WorkIn in(dir.path);
    SaveSolid(dir / "a.bmp", 2, 2, '#');
    // A zero duration is accepted for single frames, but not when the whole cycle adds up to 0. A
    // missing duration is a tic error, while a missing image name fails as a bitmap load, with
    // status 1.
    struct {
        const char* text;
        int status;
        const char* message;
    } cases[] = {
        {"0 a.bmp 1", 255, "Invalid frame count in animation file!"},
        {"-2 a.bmp 1", 255, "Invalid frame count in animation file!"},
        {"frames a.bmp 1", 255, "Invalid frame count in animation file!"},
        {"", 255, "Invalid frame count in animation file!"},
        {"1 a.bmp -1", 255, "Impossible tic count detected in animation file!"},
        {"2 a.bmp 1 a.bmp", 255, "Impossible tic count detected in animation file!"},
        {"1 a.bmp soon", 255, "Impossible tic count detected in animation file!"},
        {"2 a.bmp 0 a.bmp 0", 255, "Impossible tic count detected in animation file!"},
        {"2 a.bmp 1", 1, "Bitmap load failed!"},
        {"1 missing.bmp 1", 1, "Bitmap load failed!"},
    };
    for (auto c : cases) {
        std::string file = dir.Write("bad.anim", c.text);
        EXPECT_FATAL(Animation anim(file), c.status, c.message) << "file: " << c.text;
    }
    // An absent file yields no frame count, so it stops as the empty file above does.
    EXPECT_FATAL(Animation anim(dir / "absent.anim"), 255, "Invalid frame count");
}

TEST(AnimationDeathTest, TheErrorLineNamesTheFile) {
    TempDir dir;
    WorkIn in(dir.path);
    std::string file = dir.Write("named.anim", "0");
    EXPECT_FATAL(Animation anim(file), 255, "infamy: .*named.anim");
}
