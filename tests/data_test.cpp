// The generated data folder: every file the game opens is there and fits what
// the game does with it.
#include "support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

// Gives a path inside DATA_DIR by value. Callers pass its `c_str()` straight to a loader, which is
// fine because the temporary string lives until the end of that whole expression; a pointer kept
// for longer would dangle.
static std::string Data(const std::string& name) {
    return std::string(DATA_DIR) + "/" + name;
}

TEST(Data, FontIsTheFirstObjectAndDrawsText) {
    DATAFILE* data = load_datafile(Data("font.dat").c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data[0].type, DAT_FONT);
    FONT* f = static_cast<FONT*>(data[0].dat);
    // Mono here means one bit a pixel, not fixed width: such a font has no colours of its own and
    // takes the one given to `textout_ex`.
    EXPECT_TRUE(is_mono_font(f));
    EXPECT_GE(text_height(f), 16);
    // Every printable character has a glyph of its own width.
    EXPECT_EQ(text_length(f, " "), text_length(f, "~"));
    BITMAP* b = create_bitmap(300, 40);
    clear_to_color(b, makecol(255, 255, 255));
    // The background of -1 leaves the pixels between the strokes as they were, so only the glyphs
    // mark the white bitmap.
    textout_ex(b, f, "Score: 1290", 0, 0, makecol(0, 0, 0), -1);
    int ink = 0;
    for (int y = 0; y < b->h; y++) {
        for (int x = 0; x < b->w; x++) {
            ink += PixelIs(b, x, y, '#');
        }
    }
    EXPECT_GT(ink, 100);
    destroy_bitmap(b);
    // The font `f` belongs to the datafile, so this must come after its last use.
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
        // The bottom left pixel stands for the whole band, rows 480 to 599; each pixel there is
        // compared with it.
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
            // The three channels must add up to more than 540, an average above 180 each. A colour
            // of 200, 180, 161 just passes with 541.
            EXPECT_GT(getr(band) + getg(band) + getb(band), 3 * 180)
                << "black text must read on it";
        }
        destroy_bitmap(b);
    }
}

// The two vectors run in parallel: `tics[i]` is the duration of `images[i]`.
struct AnimFrames {
    std::vector<std::string> images;
    std::vector<int> tics;
};

// Reads an animation file the way the game does: a count, then name and
// duration pairs.
static AnimFrames ReadAnim(const std::string& file) {
    // A file that cannot be opened leaves the count at 0 and gives no frames, which a caller has
    // to check for.
    AnimFrames a;
    std::ifstream in(Data(file));
    int count = 0;
    in >> count;
    for (int i = 0; i < count; i++) {
        std::string name;
        // Stays at -1 when the file ends before this frame's duration. With a count of 3 and only
        // two pairs, the third frame gets an empty name and -1, and the animation test's check for
        // durations of at least 0 catches it.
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
    } anims[] = {{"child.anim", 6},       {"troll.anim", 6},       {"old.anim", 6},
                 {"player_slow.anim", 6}, {"Player_fast.anim", 6}, {"Player_crouch.anim", 2},
                 {"Player_shoot.anim", 2}};
    for (const auto& a : anims) {
        SCOPED_TRACE(a.file);
        AnimFrames frames = ReadAnim(a.file);
        ASSERT_GE(int(frames.images.size()), a.min_frames);
        int sum = 0;
        for (size_t i = 0; i < frames.images.size(); i++) {
            EXPECT_GE(frames.tics[i], 0);
            // A single frame may last 0 tics, but the animation as a whole may not.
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
    // A shot starts 94 px right of and 250 px above the feet; the crouching
    // figure holds its gun up there too, though it cannot fire.
    for (const char* file :
         {"player_slow.anim", "Player_fast.anim", "Player_shoot.anim", "Player_crouch.anim"}) {
        for (const std::string& image : ReadAnim(file).images) {
            SCOPED_TRACE(image);
            BITMAP* b = load_bitmap(Data(image).c_str(), nullptr);
            ASSERT_NE(b, nullptr);
            // The feet are at the bottom middle, so the offsets count from there: in a frame of
            // 300 by 280 this is the pixel at 244, 30. The point lies inside the bitmap only if
            // the frame is at least 189 wide and 250 high.
            EXPECT_FALSE(PixelIs(b, b->w / 2 + 94, b->h - 250, 'm'));
            destroy_bitmap(b);
        }
    }
}

TEST(Data, LevelListNamesTilesAndMapsWithOneStartEach) {
    std::ifstream in(Data("levels"));
    std::string tile[3];
    int count = 0;
    in >> tile[0] >> tile[1] >> tile[2] >> count;
    for (const std::string& t : tile) {
        BITMAP* b = load_bitmap(Data(t).c_str(), nullptr);
        ASSERT_NE(b, nullptr) << t;
        EXPECT_EQ(b->w, 32);
        destroy_bitmap(b);
    }
    ASSERT_GE(count, 3);
    for (int i = 0; i < count; i++) {
        std::string map;
        int kills = 0, time = 0;
        in >> map >> kills >> time;
        SCOPED_TRACE(map);
        EXPECT_GT(kills, 0);
        EXPECT_GT(time, 0);
        BITMAP* b = load_bitmap(Data(map).c_str(), nullptr);
        ASSERT_NE(b, nullptr);
        // One map pixel is one cell. At 32 pixels a tile, 100 cells make 3200 pixels, or four
        // windows of 800.
        EXPECT_GE(b->w, 100) << "levels are several screens wide";
        int starts = 0, targets = 0;
        for (int y = 0; y < b->h; y++) {
            for (int x = 0; x < b->w; x++) {
                starts += PixelIs(b, x, y, 'S');
                targets += PixelIs(b, x, y, 'T') + PixelIs(b, x, y, 'C') + PixelIs(b, x, y, 'O');
            }
        }
        EXPECT_EQ(starts, 1);
        // A level may ask for fewer kills than it has targets, but never for more, or it could not
        // be won.
        EXPECT_LE(kills, targets);
        destroy_bitmap(b);
    }
}

// Runs the generator's level compiler on a list with one map and returns
// what it wrote on standard error; `status` receives its exit status.
static std::string CompileLevels(const TempDir& dir, const std::string& map, int kills,
                                 int& status) {
    dir.Write("map.txt", map);
    // The map is named on the second line of the list, which is why a complaint about its kills is
    // expected at `list.txt:2`.
    dir.Write("list.txt", "tiles l.bmp m.bmp r.bmp\nmap.txt " + std::to_string(kills) + " 60\n");
    std::string generator = std::string(DATA_DIR) + "/../tools/infamy-gen";
    std::string command = generator + " --levels " + (dir / "list.txt") + " " + (dir / "out") +
                          " 2> " + (dir / "err.txt");
    // `system` waits for the command, so the error file is complete when it is read below. It
    // returns a wait status, from which the exit code has to be extracted.
    status = WEXITSTATUS(std::system(command.c_str()));
    std::ifstream in(dir / "err.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Data, GeneratorRejectsBrokenMapsNamingFileAndLine) {
    // An empty message marks a map that must compile. Lines and columns in the messages count from
    // 1: the X in `..S..X..` has index 5 and is reported in column 6.
    struct {
        const char* map;
        int kills;
        const char* message;
    } cases[] = {
        {"# a good map\n..S..T..\n########\n", 1, ""},
        {"..S..X..\n########\n", 1, "map.txt:1: unknown cell 'X' in column 6"},
        {"..S.S...\n########\n", 1, "map.txt:1: a second start"},
        {"..T.....\n########\n", 1, "map.txt: the map has no start"},
        {"..S..T..\n###.....\n", 1, "map.txt:1: the troll in column 6 has no wall below"},
        {"..S..C..\n###..#..\n", 1, "map.txt:2: the child in column 6 lands on a single wall"},
        {"..S..T..\n########\n", 2, "list.txt:2: map.txt asks for 2 kills but has only 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        TempDir dir;
        int status = -1;
        std::string err = CompileLevels(dir, c.map, c.kills, status);
        if (*c.message == '\0') {
            EXPECT_EQ(status, 0) << err;
            BITMAP* b = load_bitmap((dir / "out/map.bmp").c_str(), nullptr);
            ASSERT_NE(b, nullptr);
            // Pixels count from 0, and the comment line takes up no row: row 0 is `..S..T..`, the
            // second line of the text.
            EXPECT_TRUE(PixelIs(b, 2, 0, 'S'));
            EXPECT_TRUE(PixelIs(b, 5, 0, 'T'));
            EXPECT_TRUE(PixelIs(b, 0, 1, '#'));
            EXPECT_TRUE(PixelIs(b, 0, 0, '.'));
            destroy_bitmap(b);
        } else {
            EXPECT_EQ(status, 1);
            // Looks for the message anywhere in the output, so a folder name in front of the file
            // name does no harm.
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
        }
    }
}
