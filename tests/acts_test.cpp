// The acts file beside the level list: what each act gives (tiles, a sky and
// its layers, music) as read, every mistake named by file and line, a list
// whose acts file does not read played as without one, and the backdrop
// painted behind the level where the level leaves it uncovered.
#include "levels/levels.h"
#include "levels_fixture.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A short, sound 16-bit mono WAV file.
std::string SmallWav() {
    std::string fmt, wav = "RIFF";
    Put16(fmt, 1);
    Put16(fmt, 1);
    Put32(fmt, 22050);
    Put32(fmt, 44100);
    Put16(fmt, 2);
    Put16(fmt, 16);
    std::string chunks = "fmt ";
    Put32(chunks, static_cast<std::uint32_t>(fmt.size()));
    chunks += fmt + "data";
    Put32(chunks, 8);
    chunks += std::string(8, '\x10');
    Put32(wav, static_cast<std::uint32_t>(4 + chunks.size()));
    return wav + "WAVE" + chunks;
}

// A folder with a two-level list of 32 x 32 tiles and everything an acts
// file may name: tiles of the same size and of another, a sky, a layer that
// is see-through at its top, a picture that is no image and a sound.
class ActsTest : public ::testing::Test {
  protected:
    TempDir dir;
    WorkIn in{dir.path};
    FakeScreen screen;
    std::string list;

    void SetUp() override {
        list = WriteLevelSet(dir, {{"S...", "####"}, {"S...", "####"}, {"S...", "####"}});
        SaveSolid(dir / "own.bmp", 32, 32, 'T');
        SaveSolid(dir / "wide.bmp", 40, 32, 'T');
        SaveGrid(dir / "sky.bmp", {"b", "x", "."});
        SaveGrid(dir / "layer.bmp", {"mmmm", "m#mm", "####", "xxxx"});
        dir.Write("broken.bmp", "BM not a picture");
        dir.Write("tune.wav", SmallWav());
        dir.Write("noise.wav", "RIFF");
    }

    std::string Read(const std::string& text, Acts& acts) {
        dir.Write("acts", text);
        return acts.Read("acts", 3, 32, 32);
    }
};

} // namespace

TEST_F(ActsTest, ReadsEachActsLooksAndWhichLevelsItHolds) {
    Acts acts;
    ASSERT_EQ("", Read("# the first act\n"
                       "act 1\n"
                       "  tiles own.bmp own.bmp own.bmp   # its own\n"
                       "sky sky.bmp\n"
                       "layer layer.bmp 25\n"
                       "layer layer.bmp 100\n"
                       "music tune.wav\n"
                       "\n"
                       "act 3\n",
                       acts));
    ASSERT_EQ(2u, acts.acts.size());
    const Act& first = acts.acts[0];
    EXPECT_TRUE(first.HasTiles());
    EXPECT_TRUE(first.HasBackdrop());
    EXPECT_EQ("tune.wav", first.music);
    ASSERT_EQ(2u, first.layers.size());
    EXPECT_EQ(25, first.layers[0].scroll);
    EXPECT_EQ(100, first.layers[1].scroll);
    // Opaque from its third row down.
    EXPECT_EQ(2, first.layers[0].solid_from);
    // One colour a row of the frame, the sky's last row repeated below it.
    ASSERT_EQ(600u, first.sky.size());
    EXPECT_TRUE(SameColour(FixtureColour('b'), first.sky[0]));
    EXPECT_TRUE(SameColour(FixtureColour('x'), first.sky[1]));
    EXPECT_TRUE(SameColour(FixtureColour('.'), first.sky[2]));
    EXPECT_TRUE(SameColour(FixtureColour('.'), first.sky[599]));
    // Its lines as written and the files they name, for a copy of it alone.
    EXPECT_EQ((std::vector<std::string>{"  tiles own.bmp own.bmp own.bmp   # its own",
                                        "sky sky.bmp", "layer layer.bmp 25", "layer layer.bmp 100",
                                        "music tune.wav"}),
              first.lines);
    EXPECT_EQ((std::vector<std::string>{"own.bmp", "own.bmp", "own.bmp", "sky.bmp", "layer.bmp",
                                        "layer.bmp", "tune.wav"}),
              first.files);
    const Act& second = acts.acts[1];
    EXPECT_TRUE(second.lines.empty());
    EXPECT_FALSE(second.HasTiles());
    EXPECT_FALSE(second.HasBackdrop());
    EXPECT_EQ("", second.music);

    struct {
        int level;
        const Act* act;
        int number;
    } cases[] = {{0, &first, 1}, {1, &first, 1}, {2, &second, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.act, acts.Of(c.level)) << "level " << c.level;
        EXPECT_EQ(c.number, acts.NumberOf(c.level)) << "level " << c.level;
    }
    Acts none;
    EXPECT_EQ(nullptr, none.Of(0));
    EXPECT_EQ(0, none.NumberOf(0));
}

TEST_F(ActsTest, NamesTheLineOfEveryMistake) {
    struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"sky sky.bmp\n", "acts:1: 'sky' before the first 'act' line"},
        {"act 1\npaint it\n", "acts:2: 'paint' is none of act, tiles, sky, layer, music"},
        {"act\n", "acts:1: 'act' takes the number of the act's first level"},
        {"act 0\n", "acts:1: first level '0' is not a level from 1 to 3"},
        {"act 4\n", "acts:1: first level '4' is not a level from 1 to 3"},
        {"act one\n", "acts:1: first level 'one' is not a level from 1 to 3"},
        {"act 2\n\nact 2\n", "acts:3: an act starts at level 2, not after the act before it"},
        {"act 2\nact 1\n", "acts:2: an act starts at level 1, not after the act before it"},
        {"act 1\ntiles own.bmp own.bmp\n",
         "acts:2: 'tiles' takes three images: the left end, the inside and the right end"},
        {"act 1\ntiles own.bmp missing.bmp own.bmp\n", "acts:2: image 'missing.bmp' does not load"},
        {"act 1\ntiles own.bmp broken.bmp own.bmp\n", "acts:2: image 'broken.bmp' does not load"},
        {"act 1\ntiles own.bmp wide.bmp own.bmp\n",
         "acts:2: middle tile 'wide.bmp' is 40 x 32, not the level list's 32 x 32"},
        {"act 1\ntiles own.bmp own.bmp own.bmp\ntiles own.bmp own.bmp own.bmp\n",
         "acts:3: the act has its tiles already"},
        {"act 1\nsky\n", "acts:2: 'sky' takes one image"},
        {"act 1\nsky sky.bmp\nsky sky.bmp\n", "acts:3: the act has its sky already"},
        {"act 1\nlayer layer.bmp 20\n", "acts:2: a layer before the act's sky"},
        {"act 1\nsky sky.bmp\nlayer layer.bmp\n",
         "acts:3: 'layer' takes an image and its pace in percent of the level's"},
        {"act 1\nsky sky.bmp\nlayer layer.bmp 101\n",
         "acts:3: pace '101' is not a percentage from 0 to 100"},
        {"act 1\nsky sky.bmp\nlayer layer.bmp -1\n",
         "acts:3: pace '-1' is not a percentage from 0 to 100"},
        {"act 1\nsky sky.bmp\nlayer layer.bmp 1\nlayer layer.bmp 1\nlayer layer.bmp 1\n"
         "layer layer.bmp 1\nlayer layer.bmp 1\nlayer layer.bmp 1\nlayer layer.bmp 1\n"
         "layer layer.bmp 1\nlayer layer.bmp 1\n",
         "acts:11: more than 8 layers"},
        {"act 1\nmusic\n", "acts:2: 'music' takes one sound file"},
        {"act 1\nmusic missing.wav\n", "acts:2: sound 'missing.wav' does not load"},
        {"act 1\nmusic noise.wav\n", "acts:2: sound 'noise.wav' does not load"},
        {"act 1\nmusic tune.wav\nmusic tune.wav\n", "acts:3: the act has its music already"},
        {"act 1\nsky ../sky.bmp\n",
         "acts:2: '../sky.bmp' is no plain file name: the acts name files of their own folder"},
        {"act 1\nmusic /tmp/tune.wav\n",
         "acts:2: '/tmp/tune.wav' is no plain file name: the acts name files of their own folder"},
    };
    for (const auto& c : cases) {
        Acts acts;
        std::string error = Read(c.text, acts);
        EXPECT_EQ(0u, error.rfind(c.error, 0)) << c.text << "gave: " << error;
        EXPECT_TRUE(acts.acts.empty()) << c.text;
    }
}

TEST_F(ActsTest, AListWhoseActsDoNotReadPlaysWithoutThem) {
    dir.Write("acts", "act 1\nsky nowhere.bmp\n");
    ::testing::internal::CaptureStderr();
    Levels set(list);
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(set.acts.acts.empty());
    EXPECT_NE(std::string::npos, said.find("/acts:2: image 'nowhere.bmp' does not load"))
        << said;
    dir.Write("acts", "act 2\nsky sky.bmp\n");
    Levels good(list);
    EXPECT_EQ(1u, good.acts.acts.size());
    EXPECT_EQ(nullptr, good.acts.Of(0));
}

TEST_F(ActsTest, TheBackdropFillsWhatTheLevelLeavesUncovered) {
    // A layer 4 wide: see-through in row 0, a notch in row 1, opaque from row 2.
    dir.Write("acts", "act 2\nsky sky.bmp\nlayer layer.bmp 0\n");
    Levels set(list);
    BITMAP* frame = create_bitmap(800, 600);
    // Without a backdrop: white.
    clear_to_color(frame, makecol(1, 2, 3));
    set.DrawBackground(0, 0, 0, frame);
    EXPECT_TRUE(PixelIs(frame, 400, 300, '.'));
    // The map is 2 rows of 32: seen from y = -600 its bottom is at the
    // frame's bottom, and the layer (pace 0) rests there.
    clear_to_color(frame, makecol(1, 2, 3));
    set.DrawBackground(0, -600, 1, frame);
    EXPECT_TRUE(PixelIs(frame, 0, 0, 'b'));
    EXPECT_TRUE(PixelIs(frame, 799, 1, 'x'));
    EXPECT_TRUE(PixelIs(frame, 5, 500, '.'));
    // The layer's see-through pixels show the sky; it repeats across.
    EXPECT_TRUE(PixelIs(frame, 1, 596, '.'));
    EXPECT_TRUE(PixelIs(frame, 0, 597, '.'));
    EXPECT_TRUE(PixelIs(frame, 1, 597, '#'));
    EXPECT_TRUE(PixelIs(frame, 4 + 1, 597, '#'));
    EXPECT_TRUE(PixelIs(frame, 796 + 1, 597, '#'));
    EXPECT_TRUE(PixelIs(frame, 2, 598, '#'));
    EXPECT_TRUE(PixelIs(frame, 2, 599, 'x'));
    // Seen from higher up, the map's bottom is above the frame's: below it
    // the level paints black, and the backdrop leaves it alone.
    clear_to_color(frame, makecol(1, 2, 3));
    set.DrawBackground(0, -500, 1, frame);
    EXPECT_TRUE(SameColour(makecol(1, 2, 3), getpixel(frame, 400, 599)));
    EXPECT_TRUE(PixelIs(frame, 400, 100, '.'));
    destroy_bitmap(frame);
}

TEST(Backdrop, LayersRestOnTheFramesBottomAndMoveAtTheirPace) {
    BITMAP* image = SolidBitmap(100, 10, 'x');
    BackdropLayer layer;
    layer.sprite = Sprite(image, false);
    struct {
        int scroll, y, rows, bottom;
    } bottoms[] = {
        {0, 62, 18, 600},    // the ground of an 18-row map: at rest
        {0, -500, 18, 600},  // a layer of pace 0 never moves
        {50, 62, 18, 600},   {50, -38, 18, 650}, {50, 162, 18, 550},
        {100, 62, 18, 600},  {100, 30, 18, 632}, {25, 62, 20, 616},
    };
    for (const auto& c : bottoms) {
        layer.scroll = c.scroll;
        EXPECT_EQ(c.bottom, LayerBottom(layer, c.y, c.rows, 32))
            << "pace " << c.scroll << ", view y " << c.y;
    }
    // Sideways the first copy starts at or left of the frame's edge, less
    // than one image width away.
    struct {
        int scroll, x, left;
    } lefts[] = {{0, 5000, 0},  {50, 0, 0},    {50, 10, -5},   {50, 250, -25},
                 {100, 199, -99}, {100, -1, -99}, {10, -2000, 0}, {10, -2010, -99}};
    for (const auto& c : lefts) {
        layer.scroll = c.scroll;
        EXPECT_EQ(c.left, LayerLeft(layer, c.x)) << "pace " << c.scroll << ", view x " << c.x;
    }
    destroy_bitmap(image);
}
