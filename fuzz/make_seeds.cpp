// Writes the seed files of the fuzz targets into OUT/<target>/: the library's
// own image files at every depth, hand-made run-length images that use every
// code, small font datafiles, WAV files of every layout, and texts of the
// readers, good and bad.
#include "core/library.h"

#include <allegro.h>
#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

static std::string out;

// Low byte first, as BMP, TGA, PCX and WAV store numbers: 0x7c00 becomes 00 7c. Bits above the
// lowest 16 are dropped.
static void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8 & 0xff);
}

static void Put32(std::string& s, unsigned v) {
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
}

static std::string Raw(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) {
        s += static_cast<char>(b);
    }
    return s;
}

static void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    // The call fails without effect when an earlier seed made the folder; a folder that is really
    // absent shows up at fopen, which ends the program.
    mkdir((out + "/" + target).c_str(), 0755);
    std::string path = out + "/" + target + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

// Headers of 14 + 40 bytes, then the palette, then the pixels as given: with 5 colours the pixels
// start at 54 + 4 * 5 = 74. The caller supplies row padding and run-length codes itself.
static std::string Bmp(int w, int h, int bits, int compression, const std::string& pixels,
                       int colours) {
    std::string s = "BM";
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 54 + 4 * colours);
    Put32(s, 40);
    Put32(s, w);
    Put32(s, h);
    Put16(s, 1);
    Put16(s, bits);
    Put32(s, compression);
    for (int i = 0; i < 5; ++i) {
        Put32(s, 0);
    }
    for (int i = 0; i < colours; ++i) {
        s += Raw({i * 40 % 256, i * 80 % 256, i * 120 % 256, 0});
    }
    return s + pixels;
}

// Writes the 18-byte header with no image ID. When map_type is 1, body has to begin with the
// colour map, map_length entries of entry_bits each.
static std::string Tga(int map_type, int type, int w, int h, int bits, int descriptor,
                       const std::string& body, int map_length = 0, int entry_bits = 0) {
    std::string s = Raw({0, map_type, type});
    Put16(s, 0);
    Put16(s, map_length);
    s += static_cast<char>(entry_bits);
    Put32(s, 0);
    Put16(s, w);
    Put16(s, h);
    s += Raw({bits, descriptor});
    return s + body;
}

static void SavedImages() {
    PALETTE pal;
    for (int i = 0; i < 256; ++i) {
        // Allegro palette components run from 0 to 63, hence the divisions and the remainder.
        pal[i].r = i / 4;
        pal[i].g = (255 - i) / 4;
        pal[i].b = i % 64;
    }
    for (int depth : {8, 15, 16, 24, 32}) {
        BITMAP* b = create_bitmap_ex(depth, 9, 4);
        for (int y = 0; y < b->h; ++y) {
            for (int x = 0; x < b->w; ++x) {
                // The first two rows are one colour to give long runs; the others change at each
                // pixel. The largest value is 8 * 29 + 3 = 235, so 255 - c stays in range.
                int c = y < 2 ? 7 : x * 29 + y;
                putpixel(b, x, y, depth == 8 ? c : makecol_depth(depth, c, 255 - c, 40 * y));
            }
        }
        for (const char* ext : {"bmp", "pcx", "tga"}) {
            mkdir((out + "/" + ext).c_str(), 0755);
            std::string path = out + "/" + ext + "/saved" + std::to_string(depth) + "." + ext;
            save_bitmap(path.c_str(), b, pal);
        }
        destroy_bitmap(b);
    }
}

static void HandMadeImages() {
    // In order: a run of four 1s and an end of line; three literals 2, 3, 4 with a pad byte to an
    // even count; a move of 0 right and 1 up, which keeps column 3; one pixel of 4 there; end of
    // bitmap.
    Seed("bmp", "rle8.bmp",
         Bmp(4, 3, 8, 1, Raw({4, 1, 0, 0, 0, 3, 2, 3, 4, 0, 0, 2, 0, 1, 1, 4, 0, 1}), 5));
    Seed("bmp", "rle8-lines.bmp", Bmp(2, 2, 8, 1, Raw({2, 2, 0, 0, 1, 3, 0, 0}), 5));
    // A run byte holds two colours used in turn, so 5, 0x12 gives 1 2 1 2 1. The six literals 3 4
    // 0 1 2 3 fill three bytes and need one of padding.
    Seed("bmp", "rle4.bmp",
         Bmp(6, 2, 4, 2, Raw({5, 0x12, 0, 0, 0, 6, 0x34, 0x01, 0x23, 0, 0, 2, 1, 0, 0, 1}), 5));
    Seed("bmp", "bits1.bmp", Bmp(9, 1, 1, 0, Raw({0xaa, 0x80, 0, 0}), 2));
    Seed("bmp", "bits4.bmp", Bmp(3, 1, 4, 0, Raw({0x12, 0x30, 0, 0}), 5));
    Seed("bmp", "bits16.bmp", Bmp(3, 1, 16, 0, Raw({0, 0x7c, 0xe0, 3, 0x1f, 0, 0, 0}), 0));
    std::string masks;
    Put32(masks, 0xf800);
    Put32(masks, 0x07e0);
    Put32(masks, 0x001f);
    Seed("bmp", "fields565.bmp", Bmp(2, 1, 16, 3, masks + Raw({0, 0xf8, 0x1f, 0}), 0));
    std::string os2 = "BM";
    Put32(os2, 0);
    Put32(os2, 0);
    // The headers take 14 + 12 = 26 bytes and the two palette entries three bytes each, so the
    // pixels start at 32.
    Put32(os2, 26 + 6);
    Put32(os2, 12);
    Put16(os2, 3);
    Put16(os2, 1);
    Put16(os2, 1);
    Put16(os2, 8);
    Seed("bmp", "os2.bmp", os2 + Raw({0, 0, 0, 255, 255, 255, 0, 1, 1, 0}));

    // In a packet's first byte the top bit means one pixel repeated, and the low seven bits plus
    // one are the count. 0x83 repeats four, 1 copies two and 0x81 repeats two, which fills 4 x 2.
    Seed("tga", "rle24.tga",
         Tga(0, 10, 4, 2, 24, 0, Raw({0x83, 255, 0, 0, 1, 0, 255, 0, 0, 0, 255, 0x81, 0, 0, 0})));
    Seed("tga", "rle32.tga",
         Tga(0, 10, 2, 2, 32, 0x28, Raw({0x81, 0, 0, 255, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8})));
    Seed("tga", "rle16.tga", Tga(0, 10, 3, 1, 16, 0, Raw({0, 0, 0x7c, 0x81, 0x1f, 0})));
    Seed("tga", "rle8map.tga",
         Tga(1, 9, 3, 2, 8, 0, Raw({0, 0, 0, 0, 0, 255, 0, 255, 0, 0x82, 2, 2, 1, 0, 2}), 3, 24));
    Seed("tga", "rlegrey.tga", Tga(0, 11, 3, 1, 8, 0, Raw({0x80, 0, 0x81, 255})));
    Seed("tga", "map16.tga", Tga(1, 1, 2, 1, 8, 0, Raw({0, 0x7c, 0x1f, 0, 0, 1}), 2, 16));

    std::string pcx = Raw({10, 5, 1, 8});
    // The window's corners are inclusive: 0, 0 to 3, 1 is 4 x 2 pixels.
    for (int v : {0, 0, 3, 1}) {
        Put16(pcx, v);
    }
    // Pads to the fixed offsets: plane count at 65, bytes per line at 66, pixel data at 128.
    pcx.resize(65, '\0');
    pcx += static_cast<char>(1);
    Put16(pcx, 4);
    pcx.resize(128, '\0');
    // Bytes from 0xc0 up carry a repeat count in their low six bits: 0xc4, 1 fills the first row,
    // and the codes after it give 0 0 2 3 for the second. The 12 marks the 256-colour palette in
    // the last 768 bytes.
    Seed("pcx", "runs.pcx",
         pcx + Raw({0xc4, 1, 0xc2, 0, 0xc1, 2, 3, 12}) + std::string(768, '\x20'));
}

static void Texts() {
    // The image names are fixtures that fuzz_levels saves: n.bmp is 1 pixel wide, and b.bmp has no
    // red cell. The last of these texts announces three levels but stops inside the first.
    Seed("levels", "two", "t.bmp t.bmp t.bmp 2 a.bmp 10 90 c.pcx 25 120\n");
    Seed("levels", "narrow", "t.bmp n.bmp t.bmp 1 a.bmp 1 1");
    Seed("levels", "nostart", "t.bmp t.bmp t.bmp 1 b.bmp 0 -5");
    Seed("levels", "short", "t.bmp t.bmp t.bmp 3 a.bmp 1");
    Seed("acts", "looks", "act 1\ntiles t.bmp t.bmp t.bmp\nsky sky.bmp\nlayer wide.bmp 30\n"
                          "layer a.bmp 100 # near\nact 3\nsky sky.bmp\n");
    Seed("acts", "late", "act 2\nsky sky.bmp\nlayer wide.bmp 0\nact 2\n");
    Seed("anim", "walk", "3 a.bmp 4 b.bmp 4 c.tga 8\n");
    Seed("anim", "still", "1 a.bmp 0");
    Seed("anim", "negative", "2 a.bmp 1 b.bmp -1");
    Seed("highscores", "table", "ABC 1290 \nDEF 700 \nGHI 700 \nJKL 5 \nMNO 4 \nPQR 3 \nSTU 2 \n");
    Seed("highscores", "broken", "AB -12 CD x");
    Seed("gamewon", "set", "toggle ");
    Seed("gamewon", "unset", "  Toggle\n");
    const std::string demo = "infamy-demo 1\nlevels 0badf00d\nskipping no\n";
    Seed("demo", "run", demo + "level 1 clock 29 phase 1\n50 R 0\n10 RF 0\n3 C -1 /3 +1\n"
                              "end won score 88\nfinish score 88 time 63 initials ABC\n");
    Seed("demo", "cut", demo + "level 2 clock 0 phase 0\n4 RFS 0 /2\nend time score 0\nlevel 2 cl");
    const std::string best = "best 1 seconds 17 stance crouch floor yes shot 4\n" + demo +
                              "level 1 clock 29 phase 1\n50 R 0\n3 C -1 /3 +1\nend won score 17\n";
    Seed("progress", "two", "infamy-progress 1\nreached 2\n" + best);
    Seed("progress", "damaged", "infamy-progress 1\nreached 1\n" + best + "best 1 seconds x\n");
}

// A zip of `entries` (name, then what it holds; a name ending in '/' is a
// folder), made by the library that reads them.
static std::string Zip(std::initializer_list<std::pair<const char*, const char*>> entries) {
    std::string zip(64 * 1024, '\0');
    size_t used = 0;
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_memory(a, &zip[0], zip.size(), &used);
    for (const auto& [name, bytes] : entries) {
        std::string path = name;
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name);
        archive_entry_set_filetype(entry, path.back() == '/' ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(std::string(bytes).size()));
        archive_write_header(a, entry);
        archive_write_data(a, bytes, std::string(bytes).size());
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    // The size is final only after the close has written the zip's directory, so the cut to length
    // waits for it. A zip has to fit the 64 KiB buffer.
    zip.resize(used);
    return zip;
}

static void Packs() {
    Seed("pack", "full", "# a pack\nname = Castle\nauthor = Me  # mine\nlicence = CC-BY-4.0\n"
                         "version = 1.2\ndescription = Ten levels of stairs\n");
    // A byte order mark, three kinds of line end, a line without =, a key given twice and an empty
    // key.
    Seed("pack", "odd", "\xEF\xBB\xBFname=A\r\nsize = 3\r\nnothing\rname = B # c\n= x\n");
    const char* info = "name = Castle\n";
    const char* list = "left.bmp middle.bmp right.bmp 1 hall.bmp 1 90\n";
    Seed("archive", "top.zip", Zip({{"pack.txt", info}, {"levels", list}}));
    Seed("archive", "folder.zip",
         Zip({{"castle/", ""}, {"castle/pack.txt", info}, {"castle/levels", list}}));
    Seed("archive", "escape.zip", Zip({{"../evil", "x"}, {"castle/../../x", "y"}}));
}

// High byte first, as Allegro datafiles store numbers: 'A' becomes 0, 0, 0, 65.
static std::string Be32(unsigned v) {
    return Raw({static_cast<int>(v >> 24 & 0xff), static_cast<int>(v >> 16 & 0xff),
                static_cast<int>(v >> 8 & 0xff), static_cast<int>(v & 0xff)});
}

// Small font datafiles: two ranges of small glyphs, a named font followed by a
// plain data object.
static void Fonts() {
    std::string font = Raw({0, 0, 0, 2});
    // After the range's first and last character comes each glyph's width, height and bits, with
    // rows padded to whole bytes: B is 9 wide, so its one row takes two bytes, 0xff 0x80.
    font += Raw({1}) + Be32('A') + Be32('B') + Raw({0, 3, 0, 2, 0xa0, 0x40, 0, 9, 0, 1, 0xff, 0x80});
    font += Raw({1}) + Be32(0xe9) + Be32(0xe9) + Raw({0, 1, 0, 1, 0x80});
    std::string object = "FONT" + Be32(font.size()) + Be32(font.size()) + font;
    Seed("font", "two-ranges.dat", "slh.ALL." + Be32(1) + object);
    // The property stands before the object it names and is not counted, so the file below has 2
    // objects.
    std::string name = "prop" + std::string("NAME") + Be32(4) + "TEXT";
    Seed("font", "named.dat",
         "slh.ALL." + Be32(2) + name + object + "DATA" + Be32(3) + Be32(3) + "abc");
}

static std::string Wav(unsigned channels, unsigned bits, unsigned rate, const std::string& extra,
                       unsigned samples) {
    std::string fmt = "fmt ";
    Put32(fmt, 16);
    Put16(fmt, 1);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * channels * bits / 8);
    Put16(fmt, channels * bits / 8);
    Put16(fmt, bits);
    std::string data = "data";
    unsigned bytes = samples * channels * bits / 8;
    Put32(data, bytes);
    for (unsigned i = 0; i < bytes; ++i) {
        data += static_cast<char>(i * 37);
    }
    std::string s = "RIFF";
    // Counts everything after this field: mono16.wav has 4 + 0 + 24 + 40 = 68, in a file of 76
    // bytes.
    Put32(s, 4 + extra.size() + fmt.size() + data.size());
    return s + "WAVE" + extra + fmt + data;
}

// WAV files of every layout the reader knows, one with a chunk it skips.
static void Sounds() {
    Seed("wav", "mono16.wav", Wav(1, 16, 22050, "", 16));
    Seed("wav", "stereo8.wav", Wav(2, 8, 11025, "", 16));
    Seed("wav", "stereo16-list.wav", Wav(2, 16, 44100, Raw({'L', 'I', 'S', 'T', 4, 0, 0, 0, 'i', 'n', 'f', 'o'}), 8));
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    out = argv[1];
    // Has to come before the first seed, because mkdir makes one level only and Seed makes just
    // the target's folder.
    mkdir(out.c_str(), 0755);
    if (!StartLibrary(SYSTEM_NONE)) {
        return 1;
    }
    SavedImages();
    HandMadeImages();
    Texts();
    Packs();
    Fonts();
    Sounds();
    return 0;
}
