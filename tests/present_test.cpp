#include "present/present.h"

#include "support.h"

#include <allegro/internal/aintern.h>

#include <cstdint>
#include <string>
#include <vector>

static std::string Describe(const Placement& p) {
    return std::to_string(p.w) + "x" + std::to_string(p.h) + "+" + std::to_string(p.x) + "+" +
           std::to_string(p.y);
}

TEST(Present, TheFrameTakesTheLargest43FitCentred) {
    struct {
        int w, h;
        const char* place;
    } cases[] = {
        {640, 480, "640x480+0+0"},       {800, 600, "800x600+0+0"},
        {801, 600, "800x600+0+0"},       {800, 601, "800x600+0+0"},
        {1024, 768, "1024x768+0+0"},     {1280, 1024, "1280x960+0+32"},
        {1366, 768, "1024x768+171+0"},   {1440, 900, "1200x900+120+0"},
        {1600, 1200, "1600x1200+0+0"},   {1920, 1080, "1440x1080+240+0"},
        {1920, 1200, "1600x1200+160+0"}, {2560, 1080, "1440x1080+560+0"},
        {2560, 1440, "1920x1440+320+0"}, {3840, 2160, "2880x2160+480+0"},
        {1080, 1920, "1080x810+0+555"},  {7680, 4320, "5760x4320+960+0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.place, Describe(FitFrame(c.w, c.h))) << c.w << "x" << c.h;
    }
}

TEST(Present, AScaledWindowIsTheLargestThatFitsTheDesktop) {
    struct {
        int scale, desktop_w, desktop_h;
        const char* window;
    } cases[] = {
        {1, 1920, 1080, "800x600+0+0"},   {2, 1920, 1080, "1440x1080+0+0"},
        {2, 3840, 2160, "1600x1200+0+0"}, {3, 3840, 2160, "2400x1800+0+0"},
        {4, 3840, 2160, "2880x2160+0+0"}, {4, 7680, 4320, "3200x2400+0+0"},
        {2, 1600, 1200, "1600x1200+0+0"}, {2, 1024, 768, "1024x768+0+0"},
        {1, 640, 480, "800x600+0+0"},     {3, 640, 480, "800x600+0+0"},
        {3, 0, 0, "2400x1800+0+0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.window, Describe(WindowFor(c.scale, c.desktop_w, c.desktop_h)))
            << "scale " << c.scale << " on " << c.desktop_w << "x" << c.desktop_h;
    }
}

// A 1024 x 768 desktop with a panel and a title bar leaves a window less
// than the whole screen: scale 2 is fitted to what is left.
TEST(Present, TheRoomIsTheWorkAreaLessTheWindowsFrame) {
    struct {
        Placement work;
        WindowFrame frame;
        const char* room;
        const char* window;
    } cases[] = {
        {{0, 0, 1024, 768}, {}, "1024x768+0+0", "1024x768+0+0"},
        {{0, 0, 1024, 768}, {0, 0, 20, 0}, "1024x748+0+20", "997x748+0+0"},
        {{0, 24, 1024, 720}, {}, "1024x720+0+24", "960x720+0+0"},
        {{0, 24, 1024, 720}, {2, 2, 20, 2}, "1020x698+2+44", "930x698+0+0"},
        {{64, 0, 1856, 1080}, {1, 1, 28, 1}, "1854x1051+65+28", "1401x1051+0+0"},
        {{0, 0, 800, 600}, {0, 0, 20, 0}, "800x580+0+20", "800x600+0+0"},
        {{0, 0, 10, 10}, {8, 8, 8, 8}, "0x0+8+8", "1600x1200+0+0"},
    };
    for (const auto& c : cases) {
        Placement room = RoomInside(c.work, c.frame);
        EXPECT_EQ(c.room, Describe(room)) << Describe(c.work);
        EXPECT_EQ(c.window, Describe(WindowFor(2, room.w, room.h))) << Describe(c.work);
    }
}

// A frame whose every pixel is told apart by its colour.
static BITMAP* PatternFrame() {
    BITMAP* frame = create_bitmap(800, 600);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            putpixel(frame, x, y, makecol((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
        }
    }
    return frame;
}

TEST(Present, ScalingCopiesWholePixelsAndTouchesNothingOutside) {
    struct {
        int screen_w, screen_h;
    } screens[] = {{1600, 1200}, {1920, 1080}, {1366, 768}, {640, 480}, {3840, 2160}};
    BITMAP* frame = PatternFrame();
    const int GREY = makecol(90, 90, 90);
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.screen_w) + "x" + std::to_string(s.screen_h));
        BITMAP* dest = create_bitmap(s.screen_w, s.screen_h);
        clear_to_color(dest, GREY);
        Placement p = FitFrame(s.screen_w, s.screen_h);
        ScaleMap map = MakeScaleMap(p);
        ScaleFrame(frame, dest, map);
        // Each screen column shows one frame column, in order, and upscaled
        // every frame column is shown, each as often as its neighbours give or
        // take one: no column is doubled twice while another is dropped.
        int previous = -1;
        int shortest = 1 << 30, longest = 0, run = 0;
        for (int c = 0; c < p.w; ++c) {
            int column = map.columns[c];
            ASSERT_GE(column, previous);
            ASSERT_LT(column, 800);
            if (p.w >= 800) {
                ASSERT_LE(column, previous + 1) << "frame column " << previous + 1 << " dropped";
            }
            if (column != previous && c > 0) {
                shortest = std::min(shortest, run);
                longest = std::max(longest, run);
                run = 0;
            }
            previous = column;
            run++;
        }
        shortest = std::min(shortest, run);
        longest = std::max(longest, run);
        if (p.w >= 800) {
            EXPECT_LE(longest - shortest, 1);
        }
        // Every pixel of the placement is the frame pixel its maps name, and
        // everything around it is as it was.
        int wrong = 0, touched = 0;
        for (int y = 0; y < s.screen_h; ++y) {
            for (int x = 0; x < s.screen_w; ++x) {
                int got = getpixel(dest, x, y);
                bool inside = x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
                if (inside) {
                    wrong += got != getpixel(frame, map.columns[x - p.x], map.rows[y - p.y]);
                } else {
                    touched += got != GREY;
                }
            }
        }
        EXPECT_EQ(0, wrong);
        EXPECT_EQ(0, touched);
        destroy_bitmap(dest);
    }
    destroy_bitmap(frame);
}

// Into a 32-bit screen the frame is scaled as into a 16-bit one, and each
// pixel converted to the colour the library gives it, in the same pass;
// around the placement nothing is touched.
TEST(Present, IntoA32BitScreenEveryPixelIsTheLibrarysColourOfItsFramePixel) {
    const DeepColours deep = MakeDeepColours();
    ASSERT_EQ(65536u, deep.all.size());
    // The library makes them as two parts; the pass computes them.
    EXPECT_TRUE(deep.split);
    EXPECT_TRUE(deep.computed);
    // The library's colours keep the ends of every channel.
    EXPECT_EQ(makecol32(0, 0, 0), static_cast<int>(deep.all[makecol16(0, 0, 0)]));
    EXPECT_EQ(makecol32(255, 255, 255), static_cast<int>(deep.all[makecol16(255, 255, 255)]));
    EXPECT_EQ(makecol32(255, 0, 0), static_cast<int>(deep.all[makecol16(255, 0, 0)]));
    EXPECT_EQ(makecol32(0, 0, 255), static_cast<int>(deep.all[makecol16(0, 0, 255)]));
    BITMAP* frame = PatternFrame();
    const struct {
        int screen_w, screen_h;
    } screens[] = {{800, 600},  {1600, 1200}, {1920, 1080}, {3840, 2160},
                   {1366, 768}, {640, 480},   {1440, 900},  {1280, 1024}};
    // Scaled one pixel at a time, and by every width of block the processor has.
    std::vector<int> block_widths = ScaleBlockWidthsHere();
    block_widths.insert(block_widths.begin(), 0);
    for (const auto& s : screens) {
        for (int width : block_widths) {
            SCOPED_TRACE(std::to_string(s.screen_w) + "x" + std::to_string(s.screen_h) +
                         " blocks of " + std::to_string(width));
            BITMAP* narrow = create_bitmap_ex(16, s.screen_w, s.screen_h);
            BITMAP* wide = create_bitmap_ex(32, s.screen_w, s.screen_h);
            const int GREY = 0x5a5a5a;
            clear_to_color(narrow, 0);
            clear_to_color(wide, GREY);
            Placement p = FitFrame(s.screen_w, s.screen_h);
            ScaleMap map = MakeScaleMap(p);
            map.blocks = width == 0 ? ScaleBlocks() : MakeScaleBlocks(map.columns, width);
            ScaleFrame(frame, narrow, map);
            ScaleFrame(frame, wide, map, &deep);
            int wrong = 0, touched = 0;
            for (int y = 0; y < s.screen_h; ++y) {
                const std::uint16_t* n = reinterpret_cast<const std::uint16_t*>(narrow->line[y]);
                const std::uint32_t* w = reinterpret_cast<const std::uint32_t*>(wide->line[y]);
                for (int x = 0; x < s.screen_w; ++x) {
                    bool inside = x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
                    if (inside) {
                        wrong += w[x] != deep.all[n[x]];
                    } else {
                        touched += w[x] != static_cast<std::uint32_t>(GREY);
                    }
                }
            }
            EXPECT_EQ(0, wrong);
            EXPECT_EQ(0, touched);
            destroy_bitmap(narrow);
            destroy_bitmap(wide);
        }
    }
    destroy_bitmap(frame);
}

// The library's own conversion of every 16-bit value, as it copies a 16-bit
// screen to a window of 24 or 32 bits.
static std::vector<std::uint32_t> LibraryColours() {
    std::vector<std::uint16_t> every(1 << 16);
    for (std::size_t i = 0; i < every.size(); ++i) {
        every[i] = static_cast<std::uint16_t>(i);
    }
    std::vector<std::uint32_t> converted(every.size(), 0);
    COLORCONV_BLITTER_FUNC* convert = _get_colorconv_blitter(16, 32);
    EXPECT_NE(nullptr, convert);
    if (convert != nullptr) {
        GRAPHICS_RECT from = {256, 256, 256 * 2, every.data()};
        GRAPHICS_RECT to = {256, 256, 256 * 4, converted.data()};
        convert(&from, &to);
        _release_colorconv_blitter(convert);
    }
    return converted;
}

// Every converter the processor runs (the baseline, and each wider one it
// has) gives every 16-bit value the library's own colour, in either order
// of the fields, from any start in the row and for any tail.
TEST(Present, EveryConverterGivesEvery16BitValueTheLibrarysColour) {
    const std::vector<std::uint32_t> library = LibraryColours();
    std::vector<std::uint32_t> swapped(library.size());
    for (std::size_t i = 0; i < library.size(); ++i) {
        // The five-bit fields put in each other's bytes, as for a screen of
        // the other byte order.
        std::uint32_t c = library[i];
        swapped[i] = (c & 0xff00ff00) | ((c >> 16) & 0xff) | ((c & 0xff) << 16);
    }
    const struct {
        FieldOrder order;
        const std::vector<std::uint32_t>* expected;
    } orders[] = {{{0, 11}, &library}, {{11, 0}, &swapped}};
    std::vector<std::uint16_t> every(1 << 16);
    for (std::size_t i = 0; i < every.size(); ++i) {
        every[i] = static_cast<std::uint16_t>(i);
    }
    const std::vector<RowConverter> converters = RowConvertersHere();
    ASSERT_GE(converters.size(), 2u) << "no vector converter";
    for (const RowConverter& converter : converters) {
        for (const auto& o : orders) {
            SCOPED_TRACE(std::string(converter.name) + " fields from " +
                         std::to_string(o.order.low_from) + "," +
                         std::to_string(o.order.high_from));
            // Starts and lengths that leave every kind of tail.
            for (int start : {0, 1, 7, 13}) {
                const int n = static_cast<int>(every.size()) - start - start;
                std::vector<std::uint32_t> made(every.size() + 1, 0xdeadbeef);
                converter.convert(every.data() + start, made.data() + start, n, o.order);
                int wrong = 0;
                for (int i = start; i < start + n; ++i) {
                    wrong += made[i] != (*o.expected)[i];
                }
                EXPECT_EQ(0, wrong) << "from " << start;
                EXPECT_EQ(0xdeadbeefu, made[start + n]) << "written past the row";
            }
        }
    }
}

TEST(Present, TwiceTheSizeIsEachPixelAsATwoByTwoBlock) {
    BITMAP* frame = PatternFrame();
    BITMAP* dest = create_bitmap(1600, 1200);
    ScaleMap map = MakeScaleMap(FitFrame(1600, 1200));
    ScaleFrame(frame, dest, map);
    int wrong = 0;
    for (int y = 0; y < 1200; ++y) {
        for (int x = 0; x < 1600; ++x) {
            wrong += getpixel(dest, x, y) != getpixel(frame, x / 2, y / 2);
        }
    }
    EXPECT_EQ(0, wrong);
    destroy_bitmap(dest);
    destroy_bitmap(frame);
}

// Without a display the frame is still kept as the one shown, so the picture
// screens draw over what came before.
TEST(Present, ThePresentedFrameIsTheOneShown) {
    ASSERT_EQ(nullptr, screen);
    BITMAP* frame = PatternFrame();
    Present(frame);
    BITMAP* shown = ShownFrame();
    ASSERT_NE(frame, shown);
    int wrong = 0;
    for (int y = 0; y < 600; y += 7) {
        for (int x = 0; x < 800; x += 3) {
            wrong += getpixel(shown, x, y) != getpixel(frame, x, y);
        }
    }
    EXPECT_EQ(0, wrong);
    destroy_bitmap(frame);
}

// The level loop's frames are taken, not copied: the frame shown is the one
// presented, and the back buffer gets the one shown before, whole, so that
// each bitmap still owns memory of its own to the end.
TEST(Present, ATakenFrameIsShownAndTheBufferHoldsTheOneBefore) {
    ASSERT_EQ(nullptr, screen);
    BITMAP* first = create_bitmap(800, 600);
    clear_to_color(first, makecol(0, 0, 255));
    Present(first);
    BITMAP* buffer = PatternFrame();
    BITMAP* pattern = PatternFrame();
    PresentTaking(buffer);
    BITMAP* shown = ShownFrame();
    int wrong_shown = 0, wrong_left = 0;
    for (int y = 0; y < 600; y += 7) {
        for (int x = 0; x < 800; x += 3) {
            wrong_shown += getpixel(shown, x, y) != getpixel(pattern, x, y);
            wrong_left += getpixel(buffer, x, y) != makecol(0, 0, 255);
        }
    }
    EXPECT_EQ(0, wrong_shown);
    EXPECT_EQ(0, wrong_left);
    // Drawing into the buffer now leaves the frame shown as it is.
    clear_to_color(buffer, makecol(255, 255, 255));
    EXPECT_EQ(getpixel(pattern, 400, 300), getpixel(shown, 400, 300));
    // A bitmap of another size is copied, as Present does.
    BITMAP* small = create_bitmap(800, 300);
    clear_to_color(small, makecol(0, 255, 0));
    PresentTaking(small);
    EXPECT_EQ(makecol(0, 255, 0), getpixel(shown, 10, 10));
    EXPECT_EQ(makecol(0, 255, 0), getpixel(small, 10, 10));
    for (BITMAP* b : {first, buffer, pattern, small}) {
        destroy_bitmap(b);
    }
}
