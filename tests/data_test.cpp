// The generated data folder: every file the game opens is there and fits what
// the game does with it.
#include "support.h"

#include <fstream>
#include <string>
#include <vector>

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

struct AnimFrames {
    std::vector<std::string> images;
    std::vector<int> tics;
};

// Reads an animation file the way the game does: a count, then name and
// duration pairs.
static AnimFrames ReadAnim(const std::string& file) {
    AnimFrames a;
    std::ifstream in(Data(file));
    int count = 0;
    in >> count;
    for (int i = 0; i < count; i++) {
        std::string name;
        int tics = -1;
        in >> name >> tics;
        a.images.push_back(name);
        a.tics.push_back(tics);
    }
    return a;
}

TEST(Data, AnimationsNameFramesThatLoadWithTheFeetAtTheBottomMiddle) {
    struct {
        const char* file;
        int min_frames;
    } anims[] = {{"child.anim", 6},       {"troll.anim", 6},       {"old.anim", 2},
                 {"player_slow.anim", 6}, {"Player_fast.anim", 6}, {"Player_crouch.anim", 2},
                 {"Player_shoot.anim", 2}};
    for (const auto& a : anims) {
        SCOPED_TRACE(a.file);
        AnimFrames frames = ReadAnim(a.file);
        ASSERT_GE(int(frames.images.size()), a.min_frames);
        int sum = 0;
        for (size_t i = 0; i < frames.images.size(); i++) {
            EXPECT_GE(frames.tics[i], 0);
            sum += frames.tics[i];
            BITMAP* b = load_bitmap(Data(frames.images[i]).c_str(), nullptr);
            ASSERT_NE(b, nullptr) << frames.images[i];
            // Something of the figure stands on the bottom row, around its middle.
            int feet = 0;
            for (int x = 0; x < b->w; x++) {
                feet += !PixelIs(b, x, b->h - 1, 'm');
            }
            EXPECT_GT(feet, 0) << frames.images[i];
            destroy_bitmap(b);
        }
        EXPECT_GT(sum, 0);
    }
}

TEST(Data, ShotsLeaveThePlayersGun) {
    // A shot starts 94 px right of and 250 px above the feet.
    for (const char* file : {"player_slow.anim", "Player_fast.anim", "Player_shoot.anim"}) {
        for (const std::string& image : ReadAnim(file).images) {
            SCOPED_TRACE(image);
            BITMAP* b = load_bitmap(Data(image).c_str(), nullptr);
            ASSERT_NE(b, nullptr);
            EXPECT_FALSE(PixelIs(b, b->w / 2 + 94, b->h - 250, 'm'));
            destroy_bitmap(b);
        }
    }
}
