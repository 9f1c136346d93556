// The frame as the game draws it has exactly the pixels of the frame drawn the
// straightforward way (harness/reference_frame.h), on scenes of play built from
// the shipped data and seen from several views.
#include "support.h"

#include "harness/reference_frame.h"
#include "harness/scenes.h"
#include "harness/worst_scene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace {

struct BitmapDeleter {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};
using Bitmap800 = std::unique_ptr<BITMAP, BitmapDeleter>;

Bitmap800 WhiteBuffer() {
    Bitmap800 b(create_bitmap(800, 600));
    clear_to_color(b.get(), makecol(255, 255, 255));
    return b;
}

// FNV-1a over the pixel rows, to name a frame in a failure message.
uint32_t Checksum(BITMAP* b) {
    uint32_t hash = 2166136261u;
    for (int y = 0; y < b->h; ++y) {
        const unsigned char* row = b->line[y];
        for (int i = 0; i < b->w * 2; ++i) {
            hash = (hash ^ row[i]) * 16777619u;
        }
    }
    return hash;
}

// How many pixels differ, and where the first one is.
std::string Differences(BITMAP* got, BITMAP* want) {
    bool same = true;
    for (int y = 0; y < got->h && same; ++y) {
        same = std::memcmp(got->line[y], want->line[y], got->w * 2) == 0;
    }
    if (same) {
        return "";
    }
    int count = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < got->h; ++y) {
        for (int x = 0; x < got->w; ++x) {
            if (getpixel(got, x, y) != getpixel(want, x, y)) {
                if (count++ == 0) {
                    first_x = x;
                    first_y = y;
                }
            }
        }
    }
    std::ostringstream out;
    out << count << " pixels differ, the first at (" << first_x << ", " << first_y
        << "); checksums " << std::hex << Checksum(got) << " and " << Checksum(want);
    return out.str();
}

class FrameChecksum : public ::testing::Test {
  protected:
    FakeScreen screen;
    DATAFILE* fontdat = nullptr;
    FONT* font = nullptr;

    void SetUp() override {
        fontdat = load_datafile(DATA_DIR "/font.dat");
        ASSERT_NE(fontdat, nullptr) << "the generated data folder has no font.dat";
        font = static_cast<FONT*>(fontdat[0].dat);
        reference::image_folder = DATA_DIR;
    }
    void TearDown() override {
        unload_datafile(fontdat);
        anim_time = 0;
        logic_pending = 0;
    }

    // Both drawings of the run as it stands, compared pixel by pixel.
    void ExpectSameFrame(::Run& run, const std::string& what) {
        Bitmap800 game = WhiteBuffer(), straight = WhiteBuffer();
        run.DrawFrame(game.get(), font);
        reference::DrawFrame(run, straight.get(), font);
        EXPECT_EQ("", Differences(game.get(), straight.get())) << what;
    }
};

} // namespace

TEST_F(FrameChecksum, ScenesLookTheSameFromEveryView) {
    // Views shifted off the player's so that figures, drops and bullets are cut
    // by every edge, and the ground comes up to the bottom edge with y mod 32
    // above 8, where the bottom rows get no tiles.
    const struct {
        int dx, dy;
    } shifts[] = {{0, 0},      {13, 9},  {-7, 21},  {-300, 30},
                  {350, -250}, {5, 200}, {0, -100}, {-20, -90}};
    std::vector<std::unique_ptr<Scene>> scenes;
    for (const SceneSpec& spec : SCENES) {
        scenes.push_back(BuildScene(DATA_DIR, spec));
    }
    for (const SceneSpec& spec : ActScenes(DATA_DIR)) {
        scenes.push_back(BuildScene(DATA_DIR, spec));
    }
    scenes.push_back(BuildWorstScene(DATA_DIR, SOURCE_DIR));
    for (auto& scene : scenes) {
        ::Run& run = *scene->run;
        Vec2f home = run.me.pos;
        for (const auto& s : shifts) {
            run.me.pos = home + Vec2f(static_cast<float>(s.dx), static_cast<float>(s.dy));
            ExpectSameFrame(run, scene->name + " view shifted by (" + std::to_string(s.dx) + ", " +
                                     std::to_string(s.dy) + ")");
        }
        run.me.pos = home;
        // A few passes of play: the figures walk and change frames, drops sink.
        for (int pass = 0; pass < 4; ++pass) {
            for (int tick = 0; tick < 2; ++tick) {
                run.LogicStep();
            }
            anim_time++;
            ExpectSameFrame(run, scene->name + " after pass " + std::to_string(pass));
        }
        // The head-up display is drawn again as its numbers change: a kill,
        // a score, a second gone, one after the other and all at once.
        const struct {
            int kills, score, clock;
        } changes[] = {{1, 0, 0}, {0, 99999, 0}, {0, 0, 30}, {3, -250, 61}};
        for (const auto& c : changes) {
            run.killcount += c.kills;
            run.score += c.score;
            anim_time += c.clock;
            ExpectSameFrame(run, scene->name + " with the display changed to " +
                                     std::to_string(run.killcount) + " kills, score " +
                                     std::to_string(run.score));
        }
    }
}

TEST_F(FrameChecksum, LevelEndsLookTheSame) {
    std::unique_ptr<Scene> scene = BuildScene(DATA_DIR, TYPICAL);
    ::Run& run = *scene->run;
    const Levels& set = run.assets->levels;
    BITMAP* map = set.levels[run.level].content;
    float right = static_cast<float>(map->w * set.TileWidth());
    float bottom = static_cast<float>(map->h * set.TileHeight());
    const struct {
        const char* what;
        Vec2f pos;
    } views[] = {
        {"the left end", Vec2f(40, bottom - 100)},
        {"the right end", Vec2f(right - 150, bottom - 100)},
        {"past the right end", Vec2f(right + 90, bottom - 40)},
        {"below the level", Vec2f(right / 2, bottom + 300)},
        {"above the level", Vec2f(right / 2, -200)},
    };
    for (const auto& v : views) {
        run.me.pos = v.pos;
        ExpectSameFrame(run, v.what);
    }
}

// Figures cut by every edge of the buffer, facing both ways.
TEST_F(FrameChecksum, FiguresCutByTheEdgesLookTheSame) {
    std::unique_ptr<Scene> scene = BuildScene(DATA_DIR, LIGHT);
    ::Run& run = *scene->run;
    const Animation* kinds[] = {&run.assets->troll, &run.assets->child, &run.assets->old,
                                &run.assets->shoot};
    for (const Animation* anim : kinds) {
        for (int x : {-130, -1, 0, 57, 799, 800, 930}) {
            for (int y : {-5, 0, 40, 310, 599, 600, 905}) {
                for (float vx : {1.0f, -1.0f}) {
                    Bitmap800 game = WhiteBuffer(), straight = WhiteBuffer();
                    anim->Draw2(x, y, 11, vx, game.get());
                    reference::DrawFigure(*anim, x, y, 11, vx, straight.get());
                    EXPECT_EQ("", Differences(game.get(), straight.get()))
                        << "at (" << x << ", " << y << ") moving " << vx;
                }
            }
        }
    }
}

// On a fullscreen or scaled display the screen is larger than the frame: the
// frame, the view and the level's bounds must not follow it.
TEST_F(FrameChecksum, TheFrameAndTheBoundsIgnoreTheScreenSize) {
    std::unique_ptr<Scene> scene = BuildScene(DATA_DIR, TYPICAL);
    ::Run& run = *scene->run;
    Bitmap800 small = WhiteBuffer(), large = WhiteBuffer();
    run.DrawFrame(small.get(), font);
    int width = run.assets->levels.Width(run.level), height = run.assets->levels.Height(run.level);
    {
        FakeScreen desktop(3840, 2160);
        run.DrawFrame(large.get(), font);
        EXPECT_EQ(width, run.assets->levels.Width(run.level));
        EXPECT_EQ(height, run.assets->levels.Height(run.level));
    }
    EXPECT_EQ("", Differences(large.get(), small.get()));
}
