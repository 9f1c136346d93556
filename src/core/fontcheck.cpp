/*
 * Walks a font datafile's bytes from front to back and hands the file to the library's loader when
 * the whole walk succeeds. LoadFontDatafile checks through FontFileIsSound, which reads the file
 * into memory for FontBytesAreSound; that reads the header, then calls ObjectIsSound once per
 * object, which goes on to PropertiesAreSound and FontIsSound. They share one Reader, whose
 * position each step must leave at the first byte of the next item, since nothing seeks by offset.
 * The first failure stops the walk, and its reason reaches the caller through `why`.
 */
#include "core/fontcheck.h"

#include "core/fileread.h"

#include <cstdint>

namespace {

// Packs four characters into the number that a big-endian read of the same bytes gives: "slh."
// becomes 0x736c682e. The casts through unsigned char keep a character above 127 from
// sign-extending over the others.
constexpr std::uint32_t Id(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}

const std::uint32_t UNPACKED_MAGIC = Id('s', 'l', 'h', '.');
const std::uint32_t PACKED_MAGIC = Id('s', 'l', 'h', '!');
const std::uint32_t DATAFILE_MAGIC = Id('A', 'L', 'L', '.');
const std::uint32_t PROPERTY_MAGIC = Id('p', 'r', 'o', 'p');
const std::uint32_t FONT_TYPE = Id('F', 'O', 'N', 'T');
const std::uint32_t NESTED_TYPE = Id('F', 'I', 'L', 'E');
// Objects the loader keeps as plain bytes: raw data, and the grabber's notes.
const std::uint32_t PLAIN_TYPES[] = {Id('D', 'A', 'T', 'A'), Id('i', 'n', 'f', 'o')};
const unsigned MONO_RANGE = 1;
// Code points stop at U+10FFFF.
const long long LAST_CHARACTER = 0x10ffff;

std::string Num(long long n) {
    return std::to_string(n);
}

std::string TypeName(std::uint32_t id) {
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>(id >> shift & 0xff);
        name += c >= 32 && c < 127 ? c : '?';
    }
    return "'" + name + "'";
}

// A reader over the file's bytes, big-endian as datafiles store numbers; every
// read past the end fails and says where.
struct Reader {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
    std::string& why;

    // The first reason wins: a caller may add a broader one after a failed read, and the precise
    // one stays. It returns false in every case so that a check can end with `return r.Fail(...)`.
    bool Fail(const std::string& reason) {
        if (why.empty()) {
            why = reason;
        }
        return false;
    }
    // `at` never passes `size`, because every advance is tested here first, so the subtraction
    // can't wrap. Writing it as `at + n > size` could overflow for a huge `n`.
    bool Has(std::size_t n, const std::string& what) {
        if (n > size - at) {
            return Fail("the file ends inside " + what + " (at byte " + Num(at) + ")");
        }
        return true;
    }
    bool U8(unsigned& v, const std::string& what) {
        if (!Has(1, what)) {
            return false;
        }
        v = data[at++];
        return true;
    }
    bool U16(unsigned& v, const std::string& what) {
        if (!Has(2, what)) {
            return false;
        }
        v = data[at] << 8 | data[at + 1];
        at += 2;
        return true;
    }
    bool U32(std::uint32_t& v, const std::string& what) {
        if (!Has(4, what)) {
            return false;
        }
        v = static_cast<std::uint32_t>(data[at]) << 24 | static_cast<std::uint32_t>(data[at + 1]) << 16 |
            static_cast<std::uint32_t>(data[at + 2]) << 8 | static_cast<std::uint32_t>(data[at + 3]);
        at += 4;
        return true;
    }
    bool Skip(std::size_t n, const std::string& what) {
        if (!Has(n, what)) {
            return false;
        }
        at += n;
        return true;
    }
};

// Properties have no count in front of them: they go on as long as the next four bytes are 'prop'.
// Anything else is the object's type.
bool PropertiesAreSound(Reader& r, const std::string& object) {
    for (long n = 0;; ++n) {
        std::uint32_t magic;
        if (!r.U32(magic, object + "'s type")) {
            return false;
        }
        if (magic != PROPERTY_MAGIC) {
            // Steps back over the four bytes, since ObjectIsSound reads them again as the type.
            r.at -= 4;
            return true;
        }
        // Tested after the magic is seen, so exactly 64 properties pass and a 65th is refused.
        if (n == MAX_OBJECT_PROPERTIES) {
            return r.Fail(object + " has more than " + Num(MAX_OBJECT_PROPERTIES) + " properties");
        }
        std::uint32_t type = 0;
        std::uint32_t length;
        if (!r.U32(type, object + "'s property") || !r.U32(length, object + "'s property")) {
            return false;
        }
        if (length > MAX_PROPERTY_BYTES) {
            return r.Fail(object + " has a property of " + Num(length) + " bytes, more than " +
                          Num(MAX_PROPERTY_BYTES));
        }
        // Kept before Skip moves on; the text is built after Skip has shown that all `length`
        // bytes are there.
        std::size_t start = r.at;
        if (!r.Skip(length, object + "'s property " + TypeName(type))) {
            return false;
        }
        std::string text(reinterpret_cast<const char*>(r.data) + start, length);
        if (!IsUtf8(text) || text.find('\0') != std::string::npos) {
            return r.Fail(object + "'s property " + TypeName(type) + " is not UTF-8 text");
        }
    }
}

// The font object's contents, which must fill exactly its `size` bytes.
bool FontIsSound(Reader& r, std::size_t size, const std::string& object) {
    // ObjectIsSound has already found `size` bytes left, so `end` lies inside the file.
    std::size_t end = r.at + size;
    unsigned format;
    if (!r.U16(format, object + "'s font format")) {
        return false;
    }
    if (format != 0) {
        return r.Fail(object + " is a font of the old format " + Num(format) +
                      "; only the current format 0 is read");
    }
    unsigned ranges;
    if (!r.U16(ranges, object + "'s range count")) {
        return false;
    }
    if (ranges == 0 || ranges > MAX_FONT_RANGES) {
        return r.Fail(object + " has " + Num(ranges) + " glyph ranges, not 1 to " +
                      Num(MAX_FONT_RANGES));
    }
    long long glyphs = 0;
    for (unsigned i = 0; i < ranges; ++i) {
        const std::string range = object + "'s glyph range " + Num(i + 1);
        unsigned mono;
        std::uint32_t first;
        std::uint32_t last;
        if (!r.U8(mono, range) || !r.U32(first, range) || !r.U32(last, range)) {
            return false;
        }
        if (mono != MONO_RANGE) {
            return r.Fail(range + " is not of one colour; only one-colour fonts are read");
        }
        // The glyph loop below counts up from `first` until it equals `last`, so a descending
        // range must not reach it.
        if (first > last || last > LAST_CHARACTER) {
            return r.Fail(range + " runs from " + Num(first) + " to " + Num(last) +
                          ", not an ascending range of characters up to " + Num(LAST_CHARACTER));
        }
        // Both ends count, so 32 to 126 adds 95. The sum runs over all ranges and is tested before
        // the glyphs are walked, which bounds the loop.
        glyphs += static_cast<long long>(last) - first + 1;
        if (glyphs > MAX_FONT_GLYPHS) {
            return r.Fail(object + " has more than " + Num(MAX_FONT_GLYPHS) + " glyphs");
        }
        for (std::uint32_t c = first;; ++c) {
            const std::string glyph = object + "'s glyph " + Num(c);
            unsigned w;
            unsigned h;
            if (!r.U16(w, glyph) || !r.U16(h, glyph)) {
                return false;
            }
            // Limits the bitmap size worked out next: a 9 x 16 glyph takes (9 + 7) / 8 = 2 bytes a
            // row, 32 in all, and the largest 128 x 1024.
            if (w == 0 || h == 0 || w > MAX_GLYPH_SIDE || h > MAX_GLYPH_SIDE) {
                return r.Fail(glyph + " is " + Num(w) + " x " + Num(h) + ", not 1 to " +
                              Num(MAX_GLYPH_SIDE) + " on a side");
            }
            // One bit a pixel, every row filled up to whole bytes.
            if (!r.Skip(static_cast<std::size_t>((w + 7) / 8) * h, glyph)) {
                return false;
            }
            // Reader knows the file's end but not the object's, so a glyph could run on into the
            // next object unnoticed.
            if (r.at > end) {
                return r.Fail(glyph + " goes past the end of " + object);
            }
            if (c == last) {
                break;
            }
        }
    }
    // Each range holds at least one glyph, and `at` was compared with `end` after each, so here it
    // can only fall short and the difference is positive.
    if (r.at != end) {
        return r.Fail(object + " holds " + Num(static_cast<long long>(end - r.at)) +
                      " bytes after its last glyph");
    }
    return true;
}

// Reads one object in stored order: properties, type, stored size, unpacked size, contents.
// `index` counts from 0, messages from 1.
bool ObjectIsSound(Reader& r, long index) {
    const std::string object = "object " + Num(index + 1);
    if (!PropertiesAreSound(r, object)) {
        return false;
    }
    std::uint32_t type = 0;
    std::uint32_t stored;
    std::uint32_t unpacked;
    if (!r.U32(type, object + "'s type") || !r.U32(stored, object + "'s size") ||
        !r.U32(unpacked, object + "'s size")) {
        return false;
    }
    // The loader takes a negative unpacked size for a compressed object.
    if (unpacked & 0x80000000u || stored != unpacked) {
        return r.Fail(object + " is compressed; the font datafile must be stored uncompressed");
    }
    if (index == 0 && type != FONT_TYPE) {
        return r.Fail("its first object is not a font but of type " + TypeName(type));
    }
    // Looks ahead without moving: FontIsSound starts from the first content byte, and plain data
    // is stepped over below on the strength of this test.
    if (!r.Has(stored, object + " (" + Num(stored) + " bytes)")) {
        return false;
    }
    if (type == FONT_TYPE) {
        return FontIsSound(r, stored, object);
    }
    if (type == NESTED_TYPE) {
        return r.Fail(object + " is a nested datafile, which the game does not read");
    }
    for (std::uint32_t plain : PLAIN_TYPES) {
        if (type == plain) {
            r.at += stored;
            return true;
        }
    }
    return r.Fail(object + " is of type " + TypeName(type) + ", which the game does not read");
}

} // namespace

bool FontBytesAreSound(const unsigned char* data, std::size_t size, std::string& why) {
    // Fail writes only into an empty `why`, so text left from an earlier call would hide the real
    // reason.
    why.clear();
    Reader r{data, size, 0, why};
    std::uint32_t magic;
    if (!r.U32(magic, "the header")) {
        return false;
    }
    if (magic == PACKED_MAGIC) {
        return r.Fail("it is packed (compressed); the font datafile must be stored unpacked");
    }
    std::uint32_t datafile;
    // The order matters: the second word is read only after the first matches, and compared only
    // if that read succeeded. A file cut after "slh." keeps the reason that it ends inside the
    // header.
    if (magic != UNPACKED_MAGIC || !r.U32(datafile, "the header") || datafile != DATAFILE_MAGIC) {
        return r.Fail("it is not an Allegro datafile (it does not start with \"slh.ALL.\")");
    }
    std::uint32_t count;
    if (!r.U32(count, "the header")) {
        return false;
    }
    if (count == 0 || count > MAX_DATAFILE_OBJECTS) {
        return r.Fail("it holds " + Num(count) + " objects, not 1 to " + Num(MAX_DATAFILE_OBJECTS));
    }
    for (long i = 0; i < static_cast<long>(count); ++i) {
        if (!ObjectIsSound(r, i)) {
            return false;
        }
    }
    // Each object leaves `at` just past its contents, so after the last one it must equal the
    // file's size.
    if (r.at != size) {
        return r.Fail("it holds " + Num(static_cast<long long>(size - r.at)) +
                      " bytes after its last object");
    }
    return true;
}

bool FontFileIsSound(const std::string& file, std::string& why) {
    std::string data;
    std::string reason;
    if (!ReadWholeFile(file, MAX_FONT_FILE_BYTES, data, reason)) {
        why = "the file " + reason;
        return false;
    }
    return FontBytesAreSound(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                             why);
}

// The caller owns the result and releases it with unload_datafile. Looking at the first entry
// needs no count, as the check refuses a datafile of 0 objects.
DATAFILE* LoadFontDatafile(const std::string& file, std::string& why) {
    if (!FontFileIsSound(file, why)) {
        return nullptr;
    }
    DATAFILE* fontdat = load_datafile(file.c_str());
    if (fontdat == nullptr) {
        why = "the library could not load it";
    } else if (fontdat[0].type != DAT_FONT) {
        // The check saw a font first; a loader that disagrees is not trusted.
        unload_datafile(fontdat);
        fontdat = nullptr;
        why = "the library did not load a font as its first object";
    }
    return fontdat;
}
