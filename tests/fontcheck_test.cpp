// The font datafile check before the library's loader: the shipped font and
// sound variants pass and load; every cut of it and every altered count or
// size is refused with a reason, and the loader never sees it.
#include "core/fontcheck.h"
#include "support.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Opened as binary and read byte by byte without skipping white space, so that the offsets below
// hold for the string as they do for the file.
std::string ShippedFont() {
    std::ifstream in(DATA_DIR "/font.dat", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Highest byte first, as the datafile stores its numbers: Be32(0x1062) gives the bytes 00 00 10
// 62.
std::string Be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}
std::string Be16(unsigned v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v)};
}

// Where the fields of the shipped file lie: the header, one NAME property,
// then the font object's type and sizes, its format, range count and first range.
const std::size_t OBJECT_COUNT = 8;
// The property fills bytes 12 to 31: its length lies at PROPERTY + 8 and its text starts at
// PROPERTY + 12, which leaves 8 bytes of text before OBJECT_TYPE.
const std::size_t PROPERTY = 12;
const std::size_t OBJECT_TYPE = 32;
const std::size_t STORED_SIZE = 36;
const std::size_t UNPACKED_SIZE = 40;
const std::size_t FONT_FORMAT = 44;
const std::size_t RANGE_COUNT = 46;
// A single byte, so the 4-byte numbers of the range after it start at the odd offsets 49 and 53,
// and the first glyph's 2-byte width at 57.
const std::size_t RANGE_MONO = 48;
const std::size_t RANGE_FIRST = 49;
const std::size_t RANGE_LAST = 53;
const std::size_t GLYPH_W = 57;

// Overwrites as many bytes as are given, so later fields keep their offsets. The file is taken by
// value: the caller's copy stays unaltered and calls can be nested to change two fields. An offset
// past the end makes replace throw.
std::string With(std::string file, std::size_t at, const std::string& bytes) {
    file.replace(at, bytes.size(), bytes);
    return file;
}

bool Sound(const std::string& file, std::string& why) {
    return FontBytesAreSound(reinterpret_cast<const unsigned char*>(file.data()), file.size(), why);
}

// A DATA object of `bytes`, with no properties.
std::string DataObject(const std::string& bytes) {
    // The stored and the unpacked size are the same, which marks the object as not compressed.
    return "DATA" + Be32(bytes.size()) + Be32(bytes.size()) + bytes;
}

} // namespace

TEST(FontCheck, TheShippedFontPassesAndLoads) {
    std::string why;
    EXPECT_TRUE(FontFileIsSound(DATA_DIR "/font.dat", why)) << why;
    // A datafile that was loaded belongs to the caller, who must unload it; a refused one is null,
    // with the reason in why.
    DATAFILE* data = LoadFontDatafile(DATA_DIR "/font.dat", why);
    ASSERT_NE(data, nullptr) << why;
    EXPECT_EQ(data[0].type, DAT_FONT);
    unload_datafile(data);
}

// Sound variants the loader reads: more plain objects after the font, and a
// font without properties.
TEST(FontCheck, SoundVariantsLoad) {
    const std::string font = ShippedFont();
    // Stops here if the font is too short; otherwise the replace and substr calls below could
    // throw for an offset past the end.
    ASSERT_GT(font.size(), GLYPH_W);
    // The count in the header has to rise with the added object, or its bytes would be refused as
    // lying after the last object.
    std::string with_data = With(font, OBJECT_COUNT, Be32(2)) + DataObject("notes");
    // Leaves out bytes 12 to 31, the whole property, so the object's type follows the header
    // directly.
    std::string bare = font.substr(0, PROPERTY) + font.substr(OBJECT_TYPE);
    TempDir dir;
    for (const std::string& variant : {with_data, bare}) {
        std::string why;
        std::string path = dir.Write("variant.dat", variant);
        DATAFILE* data = LoadFontDatafile(path, why);
        ASSERT_NE(data, nullptr) << why;
        EXPECT_EQ(data[0].type, DAT_FONT);
        unload_datafile(data);
    }
}

// The library crashed, freed twice or drew a broken font on most of these.
TEST(FontCheck, RefusesEveryCutOfTheShippedFont) {
    const std::string font = ShippedFont();
    TempDir dir;
    std::string path = dir.Write("font.dat", font);
    // Cut shorter one byte at a time, from the whole file less one down to nothing.
    for (std::size_t keep = font.size(); keep-- > 0;) {
        // The same file is shortened in place, which works because keep only falls: a font of N
        // bytes is tried at N - 1, N - 2 and so on to 0.
        ASSERT_EQ(0, truncate(path.c_str(), static_cast<off_t>(keep)));
        std::string why;
        DATAFILE* data = LoadFontDatafile(path, why);
        EXPECT_EQ(data, nullptr) << "a cut of " << keep << " bytes was loaded";
        // A cut that does load is a failure but does not end the loop, so it is unloaded before
        // the next one.
        if (data != nullptr) {
            unload_datafile(data);
        }
        EXPECT_FALSE(why.empty()) << keep;
    }
}

TEST(FontCheck, RefusesAlteredCountsAndSizes) {
    const std::string font = ShippedFont();
    // Glyphs 0 to 2147483647 are 2^31 of them, one more than a signed 32-bit count can hold.
    const std::string range_2_31 = Be32(0) + Be32(0x7fffffff);
    // Each case alters the shipped font and names part of the reason expected. Changing one size
    // alone makes the two differ, which is refused as compressed; changing both alike gets past
    // that, so 0x1000 (4096) ends before the glyphs do and 0x1062 (4194) runs past the end of the
    // file. Setting only the first glyph's width to 0 leaves its height, hence "0 x 20".
    struct {
        const char* name;
        std::string file;
        const char* why;
    } cases[] = {
        {"empty datafile", font.substr(0, OBJECT_COUNT) + Be32(0), "holds 0 objects"},
        {"header only", font.substr(0, OBJECT_COUNT), "ends inside the header"},
        {"object count bumped", With(font, OBJECT_COUNT, Be32(2)), "ends inside object 2"},
        {"object count huge", With(font, OBJECT_COUNT, Be32(100000)), "holds 100000 objects"},
        {"packed", With(font, 0, "slh!"), "packed"},
        {"no datafile", With(font, 4, "ALL!"), "not an Allegro datafile"},
        {"no glyph ranges", With(font, RANGE_COUNT, Be16(0)), "0 glyph ranges"},
        {"range count bumped", With(font, RANGE_COUNT, Be16(2)), "ends inside object 1's glyph range 2"},
        {"range of 2^31 glyphs", With(font, RANGE_FIRST, range_2_31), "to 2147483647"},
        {"range backwards", With(font, RANGE_FIRST, Be32(126) + Be32(32)), "from 126 to 32"},
        {"colour range", With(font, RANGE_MONO, std::string(1, '\0')), "not of one colour"},
        {"huge first glyph", With(font, GLYPH_W, Be16(65535) + Be16(65535)), "65535 x 65535"},
        {"glyph of width 0", With(font, GLYPH_W, Be16(0)), "0 x 20"},
        {"old font format", With(font, FONT_FORMAT, Be16(8)), "old format 8"},
        {"compressed object", With(font, UNPACKED_SIZE, Be32(0xffffef9f)), "compressed"},
        {"object size short", With(font, STORED_SIZE, Be32(0x1000) ) , "compressed"},
        {"both sizes short", With(With(font, STORED_SIZE, Be32(0x1000)), UNPACKED_SIZE, Be32(0x1000)),
         "goes past the end of object 1"},
        {"both sizes long", With(With(font, STORED_SIZE, Be32(0x1062)), UNPACKED_SIZE, Be32(0x1062)),
         "ends inside object 1 (4194 bytes)"},
        {"nested datafile", With(font, OBJECT_COUNT, Be32(2)) + "FILE" + Be32(4) + Be32(4) + Be32(0),
         "object 2 is a nested datafile"},
        {"nested datafile first", With(font, OBJECT_TYPE, "FILE"), "not a font but of type 'FILE'"},
        {"first object plain data",
         With(font, OBJECT_COUNT, Be32(2)).substr(0, PROPERTY) + DataObject("x") +
             font.substr(PROPERTY),
         "first object is not a font but of type 'DATA'"},
        {"a bitmap object", With(font, OBJECT_COUNT, Be32(2)) + "BMP " + Be32(6) + Be32(6) +
                                std::string(6, '\0'),
         "type 'BMP '"},
        {"bytes after the end", font + "more", "4 bytes after its last object"},
        {"property too long", With(font, PROPERTY + 8, Be32(100000)), "property of 100000 bytes"},
        {"property not text", With(font, PROPERTY + 12, "\xff\xfe"), "not UTF-8 text"},
    };
    for (const auto& c : cases) {
        std::string why;
        // Only the bytes are checked here; the library's loader is not called on these files.
        EXPECT_FALSE(Sound(c.file, why)) << c.name;
        // The reason is compared as well, so a case refused by some other rule than the one it is
        // meant for fails.
        EXPECT_THAT(why, ::testing::HasSubstr(c.why)) << c.name;
    }
}

TEST(FontCheck, RefusesFilesThatAreNoFiles) {
    TempDir dir;
    std::string why;
    EXPECT_EQ(LoadFontDatafile(dir / "absent.dat", why), nullptr);
    EXPECT_THAT(why, ::testing::HasSubstr("cannot be opened"));
    // A folder can exist and still be no font, so its reason differs from that of an absent file.
    EXPECT_EQ(LoadFontDatafile(dir.path, why), nullptr);
    EXPECT_THAT(why, ::testing::HasSubstr("not a regular file"));
}
