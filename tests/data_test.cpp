// The generated data folder: every file the game opens is there and fits what
// the game does with it.
#include "support.h"

#include <string>

static std::string Data(const std::string& name) {
    return std::string(DATA_DIR) + "/" + name;
}

TEST(Data, FontIsTheFirstObjectAndDrawsText) {
    DATAFILE* data = load_datafile(Data("font.dat").c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data[0].type, DAT_FONT);
    FONT* f = static_cast<FONT*>(data[0].dat);
    EXPECT_TRUE(is_mono_font(f));
    EXPECT_GE(text_height(f), 16);
    // Every printable character has a glyph of its own width.
    EXPECT_EQ(text_length(f, " "), text_length(f, "~"));
    BITMAP* b = create_bitmap(300, 40);
    clear_to_color(b, makecol(255, 255, 255));
    textout_ex(b, f, "Score: 1290", 0, 0, makecol(0, 0, 0), -1);
    int ink = 0;
    for (int y = 0; y < b->h; y++) {
        for (int x = 0; x < b->w; x++) {
            ink += PixelIs(b, x, y, '#');
        }
    }
    EXPECT_GT(ink, 100);
    destroy_bitmap(b);
    unload_datafile(data);
}

TEST(Data, ScreensFillTheWindowAndKeepTheTextBandPlain) {
    struct {
        const char* file;
        bool plain_band;
    } screens[] = {{"splash.bmp", false},
                   {"win.bmp", true},
                   {"time.bmp", true},
                   {"abyss.bmp", true},
                   {"wingame.bmp", true}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.file);
        BITMAP* b = load_bitmap(Data(s.file).c_str(), nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->w, 800);
        EXPECT_EQ(b->h, 600);
        int mask = 0, off_band = 0;
        int band = getpixel(b, 0, 599);
        for (int y = 0; y < b->h; y++) {
            for (int x = 0; x < b->w; x++) {
                mask += PixelIs(b, x, y, 'm');
                off_band += y >= 480 && !SameColour(getpixel(b, x, y), band);
            }
        }
        EXPECT_EQ(mask, 0) << "no pixel may be transparent";
        if (s.plain_band) {
            EXPECT_EQ(off_band, 0) << "the score and prompt band must be one flat colour";
            EXPECT_GT(getr(band) + getg(band) + getb(band), 3 * 180)
                << "black text must read on it";
        }
        destroy_bitmap(b);
    }
}
