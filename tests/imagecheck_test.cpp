// The image check before the loader: malformed headers and runs are refused
// with a reason, and every well-formed file loads exactly as the loader alone
// loads it.
#include "core/bitmap.h"
#include "core/imagecheck.h"
#include "support.h"

#include <gmock/gmock.h>

#include <climits>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Builds the string byte by byte because the data is full of zeros, at which a string made from a
// plain C literal would stop. Values above 127, such as 0xff, keep their eight bits through the
// cast.
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) {
        s += static_cast<char>(b);
    }
    return s;
}

// The colour table of the hand-made files: black, red, green, blue, white, as
// blue-green-red quads; the characters that stand for them in expected rows.
const char* const TABLE_CHARS = "krgbw";
// With entry_size 3 the table takes 15 bytes, as the TGA colour map and the 12-byte BMP header
// want it. With 4 each entry gets a zero fourth byte and the table takes 20, as after the 40-byte
// BMP header.
std::string ColourTable(int entry_size) {
    const int bgr[5][3] = {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
    std::string s;
    for (const auto& c : bgr) {
        s += Bytes({c[0], c[1], c[2]});
        if (entry_size == 4) {
            s += '\0';
        }
    }
    return s;
}

// A BMP with a 40-byte header, the five-colour table when `bits` is 8 or less,
// then `pixels`. `offset` -1 puts the pixels right after the table.
std::string Bmp(long w, long h, int bits, int compression, const std::string& pixels,
                long long offset = -1, std::uint32_t header = 40) {
    std::string table = bits <= 8 ? ColourTable(4) : "";
    std::string s = "BM";
    Put32(s, 0);
    Put32(s, 0);
    // 54 is the 14-byte file header plus the 40-byte header, so with the 20-byte table the pixels
    // start at 74. A given offset changes only this field: the pixels still follow the table,
    // which lets a case claim a place that does not match.
    Put32(s, offset >= 0 ? static_cast<std::uint32_t>(offset) : 54 + table.size());
    // Only the size field changes with header; the fields after it keep the 40-byte layout.
    Put32(s, header);
    // A negative size is stored as its two's complement, so a height of -2 becomes 0xfffffffe, the
    // mark of an image stored top row first.
    Put32(s, static_cast<std::uint32_t>(w));
    Put32(s, static_cast<std::uint32_t>(h));
    Put16(s, 1);
    Put16(s, bits);
    Put32(s, compression);
    // The image size, the two resolutions and the two colour counts stay zero; these 20 bytes
    // bring the header to its full 40.
    for (int i = 0; i < 5; ++i) {
        Put32(s, 0);
    }
    return s + table + pixels;
}

// Writes the 18-byte header with no image id, then body as it is. map_length and entry_bits only
// describe a colour map: its bytes must come first in body, and nothing here makes the two agree,
// so a case can announce more than it brings.
std::string Tga(int map_type, int type, long w, long h, int bits, const std::string& body,
                int map_length = 0, int entry_bits = 0) {
    std::string s = Bytes({0, map_type, type});
    Put16(s, 0);
    Put16(s, map_length);
    s += static_cast<char>(entry_bits);
    Put32(s, 0);
    Put16(s, static_cast<unsigned>(w));
    Put16(s, static_cast<unsigned>(h));
    // The last header byte, at index 17, is the descriptor; zero means that the bottom row comes
    // first.
    s += Bytes({bits, 0});
    return s + body;
}

// A paletted RLE TGA with the five-colour table.
std::string PalettedTga(long w, long h, const std::string& packets) {
    // Type 9 is the run-length form of a paletted image. The 5 and 24 announce five entries of
    // three bytes, which is what ColourTable(3) puts before the packets.
    return Tga(1, 9, w, h, 8, ColourTable(3) + packets, 5, 24);
}

// PCX stores edges, not a width: xmin 0 and xmax 3 make an image 4 pixels wide, and xmin 10 with
// xmax 2 a negative one. The top edge is 0, so h rows end at h - 1.
std::string Pcx(int xmin, int xmax, int h, int planes, int line_bytes, const std::string& data,
                int bits = 8) {
    std::string s = Bytes({10, 5, 1, bits});
    Put16(s, xmin);
    Put16(s, 0);
    Put16(s, xmax);
    Put16(s, h - 1);
    // Each resize fills with zeros up to a fixed place: the plane count belongs at byte 65, the
    // line length right after it, and the data at byte 128.
    s.resize(65, '\0');
    s += static_cast<char>(planes);
    Put16(s, line_bytes);
    s.resize(128, '\0');
    return s + data;
}

// Runs the check on bytes in memory, with no file and no loader; ext alone says which format's
// rules apply, and why receives the reason of a refusal.
bool Check(const std::string& ext, const std::string& bytes, std::string& why) {
    return ImageBytesAreSound(ext, reinterpret_cast<const unsigned char*>(bytes.data()),
                              bytes.size(), why);
}

// The rows of a loaded image as characters of the five-colour table.
std::vector<std::string> Rows(BITMAP* bmp) {
    std::vector<std::string> rows;
    // The same five colours in the same order as ColourTable, but red first, so that index i also
    // picks the letter in TABLE_CHARS. A pixel of another colour stays '?'.
    const int rgb[5][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int y = 0; y < bmp->h; ++y) {
        std::string row;
        for (int x = 0; x < bmp->w; ++x) {
            int p = getpixel(bmp, x, y);
            char c = '?';
            for (int i = 0; i < 5; ++i) {
                if (getr(p) == rgb[i][0] && getg(p) == rgb[i][1] && getb(p) == rgb[i][2]) {
                    c = TABLE_CHARS[i];
                }
            }
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

// Whether `path` loads through Bitmap to the very pixels that the loader alone gives.
void ExpectSameAsLoader(const std::string& path) {
    std::string why;
    // Comes before the loader runs, so a file that the check wrongly refuses is reported with its
    // reason.
    ASSERT_TRUE(ImageFileIsSound(path, why)) << path << ": " << why;
    BITMAP* plain = load_bitmap(path.c_str(), nullptr);
    ASSERT_NE(nullptr, plain) << path;
    BITMAP* checked = Bitmap(path);
    // The sizes must agree before the pixels are compared, since the loops below run over the
    // plain image and read the same places in the checked one.
    ASSERT_EQ(plain->w, checked->w);
    ASSERT_EQ(plain->h, checked->h);
    // Counting the differences gives one failure with a total instead of one for each pixel.
    int differing = 0;
    for (int y = 0; y < plain->h; ++y) {
        for (int x = 0; x < plain->w; ++x) {
            differing += getpixel(plain, x, y) != getpixel(checked, x, y);
        }
    }
    EXPECT_EQ(0, differing) << path;
    destroy_bitmap(plain);
    destroy_bitmap(checked);
}

} // namespace

TEST(ImageCheck, RefusesMalformedHeadersAndRuns) {
    // Exactly the pixels of a 4 by 2 image at 8 bits: two rows of four bytes, which need no
    // padding. The cases of that size that use it therefore do not fail for want of data. At 24
    // bits a row of 3 pixels is 9 bytes padded to 12, so two rows need 24 and the case with 23 is
    // one short.
    const std::string rgb8 = std::string(8, '\1');
    struct {
        const char* name;
        const char* ext;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"bmp 65536 square", "bmp", Bmp(65536, 65536, 8, 0, rgb8), "larger than 16384"},
        {"bmp INT_MIN height", "bmp", Bmp(4, INT_MIN, 8, 0, rgb8), "not positive"},
        {"bmp top-down", "bmp", Bmp(4, -2, 8, 0, rgb8), "not positive"},
        {"bmp zero width", "bmp", Bmp(0, 2, 8, 0, rgb8), "not positive"},
        {"bmp pixel budget", "bmp", Bmp(16384, 16384, 8, 1, ""), "more than 16777216 pixels"},
        {"bmp huge offset", "bmp", Bmp(4, 2, 8, 0, rgb8, 0x7fffffff), "pixel offset 2147483647"},
        {"bmp offset in header", "bmp", Bmp(4, 2, 8, 0, rgb8, 20), "pixel offset 20"},
        {"bmp long colour table", "bmp", Bmp(4, 2, 8, 0, std::string(1300, '\1'), 54 + 4 * 300),
         "table of 300 entries"},
        {"bmp short pixels", "bmp", Bmp(4, 2, 8, 0, std::string(7, '\1')), "ends inside the pixel"},
        {"bmp 24-bit short pixels", "bmp", Bmp(3, 2, 24, 0, std::string(23, '\1')),
         "ends inside the pixel"},
        {"bmp v5 header", "bmp", Bmp(4, 2, 8, 0, rgb8, 54 + 84 + 20, 124), "neither 40 nor 12"},
        {"not a bmp", "bmp", "GIF89a" + std::string(60, '\0'), "does not start with \"BM\""},
        {"bmp tiny", "bmp", "BM", "ends inside the header"},
        {"bmp jpeg", "bmp", Bmp(4, 2, 8, 4, rgb8), "compression 4 with 8 bits"},
        {"bmp 2 bits", "bmp", Bmp(4, 2, 2, 0, rgb8), "compression 0 with 2 bits"},
        {"bmp rle8 at 24 bits", "bmp", Bmp(4, 2, 24, 1, Bytes({0, 1})), "compression 1 with 24"},
        {"bmp odd masks", "bmp", Bmp(4, 1, 16, 3, std::string(20, '\1')), "colour masks"},
        {"rle8 run past row", "bmp", Bmp(4, 2, 8, 1, Bytes({5, 1, 0, 1})),
         "RLE8 run of 5 at row 0 .* past the row"},
        {"rle8 runs add up past row", "bmp", Bmp(4, 2, 8, 1, Bytes({3, 1, 2, 1, 0, 1})),
         "RLE8 run of 2 at row 0"},
        {"rle8 run past last row", "bmp", Bmp(4, 2, 8, 1, Bytes({0, 0, 5, 1})),
         "RLE8 run of 5 at row 1"},
        {"rle8 literal past row", "bmp", Bmp(4, 2, 8, 1, Bytes({2, 1, 0, 3, 1, 2, 3, 0, 0, 1})),
         "RLE8 literal of 3 at row 0"},
        {"rle8 move above image", "bmp", Bmp(4, 2, 8, 1, Bytes({0, 2, 0, 2, 0, 1})),
         "RLE8 move at row 0 .*outside"},
        {"rle8 move past row", "bmp", Bmp(4, 2, 8, 1, Bytes({0, 2, 5, 0, 0, 1})),
         "RLE8 move .*outside"},
        {"rle8 no end code", "bmp", Bmp(4, 2, 8, 1, Bytes({4, 1})), "ends inside RLE8 data"},
        {"rle8 no data", "bmp", Bmp(4, 2, 8, 1, ""), "ends inside RLE8 data"},
        {"rle8 short literal", "bmp", Bmp(4, 2, 8, 1, Bytes({0, 3, 1, 2})),
         "ends inside RLE8 literal"},
        {"rle8 literal without its pad", "bmp", Bmp(4, 2, 8, 1, Bytes({0, 3, 1, 2, 3})),
         "ends inside RLE8 literal"},
        {"rle8 short move", "bmp", Bmp(4, 2, 8, 1, Bytes({0, 2, 1})), "ends inside RLE8 move"},
        {"rle4 run past row", "bmp", Bmp(4, 2, 4, 2, Bytes({5, 0x12, 0, 1})),
         "RLE4 run of 5 at row 0"},
        {"rle4 literal past row", "bmp", Bmp(4, 2, 4, 2, Bytes({0, 5, 0x12, 0x34, 0x10, 0, 0, 1})),
         "RLE4 literal of 5"},
        {"rle4 short literal", "bmp", Bmp(8, 2, 4, 2, Bytes({0, 5, 0x12, 0x34})),
         "ends inside RLE4 literal"},
        {"tga empty", "tga", Tga(0, 2, 0, 0, 24, ""), "size 0 x 0"},
        {"tga 65535 square", "tga", Tga(0, 10, 65535, 65535, 24, ""), "larger than 16384"},
        {"tga long colour map", "tga", Tga(1, 1, 2, 1, 8, std::string(300 * 3 + 2, '\1'), 300, 24),
         "map of 300 entries"},
        {"tga packet past line", "tga", Tga(0, 10, 4, 2, 24, Bytes({0x87, 0, 0, 255})),
         "packet of 8 pixels at line 0 goes past the line"},
        {"tga rle truecolour at 8 bits", "tga", Tga(0, 10, 2, 2, 8, std::string(8, '\x03')),
         "image type 10 with 8 bits"},
        {"tga paletted packet past", "tga", PalettedTga(2, 1, Bytes({0x02, 1, 1, 1})),
         "packet of 3 pixels at line 0"},
        {"tga packet short", "tga", Tga(0, 10, 4, 1, 24, Bytes({0x83, 0, 0})),
         "ends inside an RLE packet"},
        {"tga packets stop", "tga", Tga(0, 10, 4, 2, 24, Bytes({0x83, 0, 0, 255})),
         "ends inside the RLE packets"},
        {"tga short pixels", "tga", Tga(0, 2, 4, 1, 24, std::string(11, '\1')),
         "ends inside the pixel data"},
        {"tga short map", "tga", Tga(1, 1, 2, 1, 8, std::string(5, '\1'), 5, 24),
         "ends inside the image id and colour map"},
        {"tga truecolour with map", "tga", Tga(1, 2, 1, 1, 24, std::string(9, '\1'), 2, 24),
         "image type 2 with 24 bits per pixel and colour map type 1"},
        {"tga odd map type", "tga", Tga(2, 2, 1, 1, 24, std::string(3, '\1')), "map type 2"},
        {"tga no image", "tga", Tga(0, 0, 1, 1, 24, ""), "image type 0"},
        {"tga grey at 16 bits", "tga", Tga(0, 3, 1, 1, 16, std::string(2, '\1')),
         "image type 3 with 16"},
        {"pcx negative width", "pcx", Pcx(10, 2, 1, 1, 4, std::string(4, '\1')), "not positive"},
        {"pcx 65536 wide", "pcx", Pcx(0, 65535, 1, 1, 65535, ""), "larger than 16384"},
        {"pcx 4 bits", "pcx", Pcx(0, 3, 1, 1, 4, std::string(4, '\1'), 4), "4 bits per plane"},
        {"pcx 2 planes", "pcx", Pcx(0, 3, 1, 2, 4, std::string(8, '\1')), "2 colour planes"},
        {"pcx short lines", "pcx", Pcx(0, 3, 1, 1, 2, std::string(2, '\1')), "2 bytes per line"},
        {"pcx run past line", "pcx", Pcx(0, 3, 2, 1, 4, Bytes({0xc8, 1})),
         "run of 8 bytes at line 0"},
        {"pcx 24-bit run past line", "pcx", Pcx(0, 3, 1, 3, 4, Bytes({0xcb, 1, 0xc2, 1})),
         "run of 2 bytes at line 0"},
        {"pcx short data", "pcx", Pcx(0, 3, 2, 1, 4, Bytes({0xc4, 1, 1})), "ends inside the RLE d"},
        {"pcx short run", "pcx", Pcx(0, 3, 1, 1, 4, Bytes({0xc4})), "ends inside an RLE run"},
        {"pcx header only", "pcx", std::string(100, '\0'), "ends inside the header"},
    };
    // The malformed bytes go to the check alone and never reach the loader. Some faults show only
    // in the sum: runs of 3 and 2 each fit a row of 4, but together they reach 5.
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(Check(c.ext, c.bytes, why)) << c.name;
        // The reason is searched for the pattern, so a case gives just the part that tells its
        // fault from others, with .* over the details between.
        EXPECT_THAT(why, ::testing::ContainsRegex(c.why)) << c.name;
    }
}

// The expected rows are written top first, while most of the data starts with the bottom row. In
// the rle4 case the run 5, 0x12 alternates colours 1 and 2 into rgrgr, and the end of line leaves
// the sixth pixel at colour 0, giving rgrgrk. The literal of 6 then takes three bytes and one of
// padding, and draws bwkrgb above it.
TEST(ImageCheck, HandMadeRunsLoadAsDrawn) {
    struct {
        const char* name;
        const char* ext;
        std::string bytes;
        std::vector<std::string> rows;
    } cases[] = {
        // Bottom row first: a run, end of line; an odd literal with its pad, a
        // move up one row, a run, end of image.
        {"rle8 codes",
         "bmp",
         Bmp(4, 3, 8, 1, Bytes({4, 1, 0, 0, 0, 3, 2, 3, 4, 0, 0, 2, 0, 1, 1, 4, 0, 1})),
         {"kkkw", "gbwk", "rrrr"}},
        {"rle8 ends with its last line",
         "bmp",
         Bmp(2, 2, 8, 1, Bytes({2, 2, 0, 0, 1, 3, 0, 0})),
         {"bk", "gg"}},
        {"rle8 full-width literal",
         "bmp",
         Bmp(3, 1, 8, 1, Bytes({0, 3, 1, 2, 3, 0, 0, 1})),
         {"rgb"}},
        {"rle4 codes",
         "bmp",
         Bmp(6, 2, 4, 2, Bytes({5, 0x12, 0, 0, 0, 6, 0x34, 0x01, 0x23, 0, 0, 0})),
         {"bwkrgb", "rgrgrk"}},
        {"rgb 4-bit", "bmp", Bmp(3, 1, 4, 0, Bytes({0x12, 0x30, 0, 0})), {"rgb"}},
        {"rgb 1-bit", "bmp", Bmp(9, 1, 1, 0, Bytes({0xaa, 0x80, 0, 0})), {"rkrkrkrkr"}},
        {"rgb 16-bit 5-5-5",
         "bmp",
         Bmp(3, 1, 16, 0, Bytes({0, 0x7c, 0xe0, 0x03, 0x1f, 0, 0, 0})),
         {"rgb"}},
        {"bitfields 5-6-5",
         "bmp",
         [] {
             // With compression 3 the red, green and blue masks stand between the header and the
             // pixels. Their 12 bytes move the pixels from 54 to 66, hence the explicit offset.
             // Words are little-endian, so the bytes 0, 0xf8 are 0xf800, full red.
             std::string masks;
             Put32(masks, 0xf800);
             Put32(masks, 0x07e0);
             Put32(masks, 0x001f);
             return Bmp(2, 1, 16, 3, masks + Bytes({0, 0xf8, 0x1f, 0}), 66);
         }(),
         {"rb"}},
        {"os2 header",
         "bmp",
         [] {
             // Written out by hand because Bmp knows only the 40-byte layout; here width and
             // height take 16 bits each and the table has three-byte entries.
             std::string s = "BM";
             Put32(s, 0);
             Put32(s, 0);
             // 14 bytes of file header and 12 of this one make 26, and five colours of three bytes
             // add 15.
             Put32(s, 26 + 15);
             Put32(s, 12);
             Put16(s, 3);
             Put16(s, 1);
             Put16(s, 1);
             Put16(s, 8);
             return s + ColourTable(3) + Bytes({3, 4, 1, 0});
         }(),
         {"bwr"}},
        {"tga rle 24-bit",
         "tga",
         Tga(0, 10, 4, 2, 24, Bytes({0x83, 255, 0, 0, 0x01, 0, 255, 0, 0, 0, 255, 0x81, 0, 0, 0})),
         {"grkk", "bbbb"}},
        {"tga rle 32-bit top first",
         "tga",
         [] {
             std::string s =
                 Tga(0, 10, 2, 2, 32, Bytes({0x81, 0, 0, 255, 0, 0x81, 255, 255, 255, 0}));
             // Sets the descriptor bit for top row first. The red packet comes first in the data,
             // so it must land in the upper row; without the bit the two rows would change places.
             s[17] = 0x20;
             return s;
         }(),
         {"rr", "ww"}},
        {"tga rle 16-bit",
         "tga",
         Tga(0, 10, 3, 1, 16, Bytes({0x00, 0x00, 0x7c, 0x81, 0x1f, 0})),
         {"rbb"}},
        {"tga rle paletted",
         "tga",
         PalettedTga(3, 2, Bytes({0x82, 2, 0x02, 1, 3, 4})),
         {"rbw", "ggg"}},
        {"tga rle grey", "tga", Tga(0, 11, 3, 1, 8, Bytes({0x80, 0, 0x81, 255})), {"kww"}},
        {"tga rle longest packets",
         "tga",
         Tga(0, 10, 256, 1, 24, Bytes({0xff, 0, 255, 0, 0xff, 255, 255, 255})),
         {std::string(128, 'g') + std::string(128, 'w')}},
        {"pcx runs", "pcx", Pcx(0, 3, 2, 1, 4, Bytes({0xc4, 1, 0xc2, 0, 0xc1, 2, 3})), {"?", "?"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::string why;
        EXPECT_TRUE(Check(c.ext, c.bytes, why)) << c.name << ": " << why;
        // The loader picks the format by the file name's extension, so the name must carry the
        // same ext that the check was given.
        std::string path = dir.Write(std::string("case.") + c.ext, c.bytes);
        BITMAP* bmp = Bitmap(path);
        // A row of "?" marks a case whose colours are not compared: the PCX data brings no palette
        // of its own. It must still pass the check and load. Its runs of 4, 2 and 1 and a plain
        // byte fill two lines of four exactly.
        if (c.rows[0] != "?") {
            EXPECT_EQ(c.rows, Rows(bmp)) << c.name;
        }
        destroy_bitmap(bmp);
    }
}

// What the library itself writes, at every depth and in every format, with rows
// that make long runs and rows that make none.
TEST(ImageCheck, SavedFilesLoadAsBefore) {
    TempDir dir;
    PALETTE pal;
    // The library's palette components run from 0 to 63, which is why i is divided by 4 and the
    // blue is taken modulo 64.
    for (int i = 0; i < 256; ++i) {
        pal[i].r = i / 4;
        pal[i].g = 63 - i / 4;
        pal[i].b = (i * 7) % 64;
    }
    for (int depth : {8, 15, 16, 24, 32}) {
        // At 8 bits a row of 203 bytes needs a byte of padding in a BMP, and a row of one colour
        // is longer than one TGA packet (128 pixels) or one PCX run (63 bytes) can hold, so the
        // runs must be split.
        BITMAP* bmp = create_bitmap_ex(depth, 203, 7);
        for (int y = 0; y < bmp->h; ++y) {
            for (int x = 0; x < bmp->w; ++x) {
                // On even rows the value moves on by 37 at each pixel, so neighbours differ; odd
                // rows hold one value, 20, 60 or 100. It stays within 0 to 255, as both a palette
                // index and 255 - c need.
                int c = y % 2 == 0 ? (x * 37 + y) % 256 : y * 20;
                // At depth 8 the pixel is the index itself and gets its colour from pal when
                // saved. The deeper images also vary their blue with x.
                putpixel(bmp, x, y, depth == 8 ? c : makecol_depth(depth, c, 255 - c, x % 256));
            }
        }
        for (const char* ext : {"bmp", "pcx", "tga"}) {
            std::string path = dir / ("saved" + std::to_string(depth) + "." + ext);
            ASSERT_EQ(0, save_bitmap(path.c_str(), bmp, pal));
            // A failed ASSERT inside the helper leaves only the helper, so the remaining formats
            // and depths are still tried.
            ExpectSameAsLoader(path);
        }
        destroy_bitmap(bmp);
    }
}

// Even a well-formed LBM may be written past its image by the loader.
TEST(ImageCheck, LbmImagesAreRefused) {
    std::string why;
    EXPECT_FALSE(Check("lbm", "FORM", why));
    EXPECT_THAT(why, ::testing::HasSubstr("LBM"));
    TempDir dir;
    // The extension is in capitals here, and the file must be refused for the same reason.
    EXPECT_FALSE(ImageFileIsSound(dir.Write("tile.LBM", "FORM"), why));
    EXPECT_THAT(why, ::testing::HasSubstr("LBM"));
}

TEST(ImageCheck, OtherFormatsAreLeftToTheLoader) {
    std::string why;
    // Passing means only that the check has no objection: even an empty PNG passes, and finding
    // its faults is the loader's part.
    EXPECT_TRUE(Check("png", "", why));
    TempDir dir;
    // For a format that is checked, a file that cannot be read is a refusal with a reason, not a
    // pass.
    EXPECT_FALSE(ImageFileIsSound(dir / "absent.bmp", why));
    EXPECT_THAT(why, ::testing::HasSubstr("cannot be opened"));
}

// Such names crash the library's file name handling.
TEST(ImageCheck, RefusesNamesThatAreNotUtf8) {
    TempDir dir;
    // Holds a two-byte and a four-byte character, to show that names beyond ASCII are accepted
    // when they are well formed.
    std::string good = SaveSolid(dir / "caf\xc3\xa9-\xf0\x9f\x98\x80.bmp", 2, 2, 'b');
    std::string why;
    EXPECT_TRUE(ImageFileIsSound(good, why)) << why;
    // In order: a lead byte followed by another lead byte, a lead byte with nothing to continue
    // it, a lone continuation byte, an overlong form of '/', a surrogate, a code point above
    // U+10FFFF and a five-byte form.
    for (const char* name :
         {"\xe0\xce\xdf\xa3.bmp", "\xc3.bmp", "\x80.bmp", "\xc0\xaf.bmp", "\xed\xa0\x80.bmp",
          "\xf4\x90\x80\x80.bmp", "\xf8\x88\x80\x80\x80.bmp"}) {
        EXPECT_FALSE(ImageFileIsSound(dir / name, why)) << name;
        // None of these files is created here, so the exact reason also shows that the name is
        // judged before the file is opened.
        EXPECT_EQ("its name is not valid UTF-8", why);
    }
}

// The library takes file names as ASCII where no UTF-8 locale is set unless
// told otherwise; started the game's way it writes and loads the name itself.
TEST(StartLibrary, FileNamesAreTheirUtf8Bytes) {
    EXPECT_EQ(U_UTF8, get_filename_encoding());
    TempDir dir;
    const std::string name = dir / "caf\xc3\xa9-\xf0\x9f\x98\x80.bmp";
    SaveSolid(name, 3, 2, 'g');
    struct stat st;
    // Asks the system for the exact bytes of the name. Saving and loading through the library
    // alone would agree even if it altered the name in the same way both times.
    ASSERT_EQ(0, stat(name.c_str(), &st)) << "the image was written under another name";
    BITMAP* image = Bitmap(name);
    EXPECT_EQ(3, image->w);
    destroy_bitmap(image);
}

TEST(ImageCheckDeathTest, MalformedFileEndsInBitmapLoadFailed) {
    TempDir dir;
    // 0x87 is a run packet of 7 + 1 = 8 pixels, twice the line of 4.
    std::string bad = dir.Write("bad.tga", Tga(0, 10, 4, 2, 24, Bytes({0x87, 0, 0, 255})));
    // The reason must be printed before the general message; (.|\n)* lets other lines stand
    // between the two.
    EXPECT_FATAL(Bitmap(bad), 1,
                 "infamy: cannot load image '.*/bad.tga': RLE packet .* goes past the "
                 "line\n(.|\n)*Bitmap load failed!");
    std::string absent = dir / "absent.bmp";
    EXPECT_FATAL(Bitmap(absent), 1, "infamy: cannot load image '.*/absent.bmp'(.|\n)*Bitmap load");
}

// The library would open "a.dat#b.bmp" as an object inside a datafile, past the
// check; a FIFO would block the loader for good.
TEST(ImageCheck, RefusesNamesWithHashAndFilesThatAreNoFiles) {
    TempDir dir;
    std::string why;
    EXPECT_FALSE(ImageFileIsSound(SaveSolid(dir / "a#b.bmp", 2, 2, 'b'), why));
    EXPECT_THAT(why, ::testing::HasSubstr("'#'"));
    // The part before '#' names a datafile and the part after it an object inside, the form that
    // the library would look up.
    EXPECT_FALSE(ImageFileIsSound(DATA_DIR "/font.dat#FONT_BMP.bmp", why));
    EXPECT_THAT(why, ::testing::HasSubstr("'#'"));
    std::string fifo = dir / "pipe.bmp";
    // Nothing ever writes to this pipe, so a plain open for reading would hang the test rather
    // than fail it.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    EXPECT_FALSE(ImageFileIsSound(fifo, why));
    EXPECT_EQ(why, "the file is not a regular file");
    // The name is far beyond what a file system takes, yet the reason must be the length and not a
    // failed open, so the length is tested first.
    EXPECT_FALSE(ImageFileIsSound(dir / (std::string(5000, 'n') + ".bmp"), why));
    EXPECT_THAT(why, ::testing::HasSubstr("longer than 4096 bytes"));
}
