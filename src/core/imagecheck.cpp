#include "core/imagecheck.h"

#include "core/fileread.h"

#include <allegro.h>

#include <cstdint>
#include <strings.h>

namespace {

// The bytes of a file, read little-endian as all three formats store numbers.
struct Bytes {
    const unsigned char* data;
    std::size_t size;

    bool Has(std::size_t at, std::size_t n) const { return at <= size && n <= size - at; }
    unsigned U8(std::size_t at) const { return data[at]; }
    unsigned U16(std::size_t at) const { return data[at] | data[at + 1] << 8; }
    std::uint32_t U32(std::size_t at) const {
        return static_cast<std::uint32_t>(U16(at)) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
    }
};

bool Refuse(std::string& why, const std::string& reason) {
    why = reason;
    return false;
}

std::string Num(long long n) {
    return std::to_string(n);
}

// Widths and heights come in as 64-bit values so that no header can overflow them.
bool SizeIsSane(long long w, long long h, std::string& why) {
    if (w <= 0 || h <= 0) {
        return Refuse(why, "its size " + Num(w) + " x " + Num(h) + " is not positive");
    }
    if (w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE) {
        return Refuse(why, "its size " + Num(w) + " x " + Num(h) + " is larger than " +
                               Num(MAX_IMAGE_SIDE) + " on a side");
    }
    if (w * h > MAX_IMAGE_PIXELS) {
        return Refuse(why, "its size " + Num(w) + " x " + Num(h) + " is more than " +
                               Num(MAX_IMAGE_PIXELS) + " pixels");
    }
    return true;
}

bool Fits(const Bytes& b, std::size_t at, long long n, const std::string& what, std::string& why) {
    if (n < 0 || !b.Has(at, static_cast<std::size_t>(n))) {
        return Refuse(why, "the file ends inside " + what);
    }
    return true;
}

// BMP -------------------------------------------------------------------------

const unsigned BI_RGB = 0;
const unsigned BI_RLE8 = 1;
const unsigned BI_RLE4 = 2;
const unsigned BI_BITFIELDS = 3;
const std::size_t WIN_HEADER = 40;
const std::size_t OS2_HEADER = 12;
const std::size_t FILE_HEADER = 14;

// Rows are stored bottom first; the loader counts them down from the top row of
// memory and writes each run straight into the row, so every run, literal and
// move must stay inside the row and the image. A stream that stops early is
// read on as end-of-file bytes, which make long runs: it must end properly.
bool BmpRunsAreSound(const Bytes& b, std::size_t at, long long w, long long h, bool nibbles,
                     std::string& why) {
    const std::string kind = nibbles ? "RLE4" : "RLE8";
    long long x = 0;
    long long row = h - 1;
    for (;;) {
        if (!Fits(b, at, 2, kind + " data before its end code", why)) {
            return false;
        }
        unsigned count = b.U8(at);
        unsigned code = b.U8(at + 1);
        at += 2;
        const std::string where = " at row " + Num(h - 1 - row) + " from the bottom";
        if (count > 0) {
            if (x + count > w) {
                return Refuse(why, kind + " run of " + Num(count) + where + " goes past the row");
            }
            x += count;
            continue;
        }
        if (code == 0) {
            x = 0;
            if (--row < 0) {
                return true;
            }
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (!Fits(b, at, 2, kind + " move", why)) {
                return false;
            }
            x += b.U8(at);
            row -= b.U8(at + 1);
            at += 2;
            if (x > w || row < 0) {
                return Refuse(why, kind + " move" + where + " goes outside the image");
            }
        } else {
            if (x + code > w) {
                return Refuse(why,
                              kind + " literal of " + Num(code) + where + " goes past the row");
            }
            // Literals are padded to whole 16-bit words.
            long long bytes = nibbles ? (code + 3) / 4 * 2 : code + (code & 1);
            if (!Fits(b, at, bytes, kind + " literal", why)) {
                return false;
            }
            at += static_cast<std::size_t>(bytes);
            x += code;
        }
    }
}

bool BitfieldsAreKnown(const Bytes& b, unsigned bits, std::string& why) {
    if (!Fits(b, FILE_HEADER + WIN_HEADER, 12, "the colour masks", why)) {
        return false;
    }
    std::uint32_t red = b.U32(FILE_HEADER + WIN_HEADER);
    std::uint32_t blue = b.U32(FILE_HEADER + WIN_HEADER + 8);
    bool known = bits == 16 ? blue == 0x1f && (red == 0x7c00 || red == 0xf800)
                            : bits == 32 && blue == 0xff && red == 0xff0000;
    if (!known) {
        return Refuse(why, "its colour masks are not 5-5-5, 5-6-5 or 8-8-8 for " + Num(bits) +
                               " bits per pixel");
    }
    return true;
}

bool BmpIsSound(const Bytes& b, std::string& why) {
    if (!Fits(b, 0, FILE_HEADER + 4, "the header", why)) {
        return false;
    }
    if (b.U8(0) != 'B' || b.U8(1) != 'M') {
        return Refuse(why, "it does not start with \"BM\"");
    }
    std::uint32_t offset = b.U32(10);
    std::uint32_t header = b.U32(FILE_HEADER);
    if (header != WIN_HEADER && header != OS2_HEADER) {
        return Refuse(why, "its info header of " + Num(header) + " bytes is neither 40 nor 12");
    }
    if (!Fits(b, FILE_HEADER, header, "the header", why)) {
        return false;
    }
    bool os2 = header == OS2_HEADER;
    std::size_t p = FILE_HEADER + 4;
    // Both operands widened first: a mixed conditional would make the signed width unsigned.
    long long w = os2 ? static_cast<long long>(b.U16(p))
                      : static_cast<long long>(static_cast<std::int32_t>(b.U32(p)));
    long long h = os2 ? static_cast<long long>(b.U16(p + 2))
                      : static_cast<long long>(static_cast<std::int32_t>(b.U32(p + 4)));
    unsigned bits = os2 ? b.U16(p + 6) : b.U16(p + 10);
    unsigned compression = os2 ? BI_RGB : b.U32(p + 12);
    // The loader refuses top-down images, so a negative height is never well formed.
    if (!SizeIsSane(w, h, why)) {
        return false;
    }

    bool known = (compression == BI_RGB && (bits == 1 || bits == 4 || bits == 8 || bits == 16 ||
                                            bits == 24 || bits == 32)) ||
                 (compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4) ||
                 (compression == BI_BITFIELDS && (bits == 16 || bits == 32));
    if (!known) {
        return Refuse(why, "compression " + Num(compression) + " with " + Num(bits) +
                               " bits per pixel is not a kind of BMP that loads");
    }
    std::size_t header_end = FILE_HEADER + header;
    if (offset < header_end || offset > b.size) {
        return Refuse(why, "its pixel offset " + Num(offset) + " is outside " + Num(header_end) +
                               " to " + Num(b.size));
    }
    // Masked images keep their masks where a colour table would be, and their
    // pixels follow the masks whatever the offset says.
    std::size_t start = offset;
    if (compression == BI_BITFIELDS) {
        if (!BitfieldsAreKnown(b, bits, why)) {
            return false;
        }
        start = header_end + 12;
    } else {
        std::size_t entry = os2 ? 3 : 4;
        std::size_t colours = (offset - header_end) / entry;
        if (colours > 256) {
            return Refuse(why,
                          "its colour table of " + Num(colours) + " entries is longer than 256");
        }
    }

    if (compression == BI_RLE8 || compression == BI_RLE4) {
        return BmpRunsAreSound(b, start, w, h, compression == BI_RLE4, why);
    }
    long long row_bytes = (w * bits + 31) / 32 * 4;
    return Fits(b, start, row_bytes * h, "the pixel data", why);
}

// TGA -------------------------------------------------------------------------

const std::size_t TGA_HEADER = 18;

// The loader reads a line at a time and writes each packet whole, so a packet
// must not run past its line.
bool TgaPacketsAreSound(const Bytes& b, std::size_t at, long long w, long long h, unsigned pixel,
                        std::string& why) {
    for (long long line = 0; line < h; ++line) {
        long long x = 0;
        while (x < w) {
            if (!Fits(b, at, 1, "the RLE packets", why)) {
                return false;
            }
            unsigned head = b.U8(at++);
            long long n = (head & 0x7f) + 1;
            if (x + n > w) {
                return Refuse(why, "RLE packet of " + Num(n) + " pixels at line " + Num(line) +
                                       " goes past the line");
            }
            long long bytes = (head & 0x80) ? pixel : n * pixel;
            if (!Fits(b, at, bytes, "an RLE packet", why)) {
                return false;
            }
            at += static_cast<std::size_t>(bytes);
            x += n;
        }
    }
    return true;
}

bool TgaIsSound(const Bytes& b, std::string& why) {
    if (!Fits(b, 0, TGA_HEADER, "the header", why)) {
        return false;
    }
    unsigned id_length = b.U8(0);
    unsigned map_type = b.U8(1);
    unsigned image_type = b.U8(2);
    unsigned map_length = b.U16(5);
    unsigned map_entry_bits = b.U8(7);
    long long w = b.U16(12);
    long long h = b.U16(14);
    unsigned bits = b.U8(16);

    if (map_type > 1) {
        return Refuse(why, "its colour map type " + Num(map_type) + " is neither 0 nor 1");
    }
    bool compressed = image_type & 8;
    unsigned kind = image_type & 7;
    bool known =
        (image_type & ~0xbu) == 0 &&
        ((kind == 1 && map_type == 1 && bits == 8) ||
         (kind == 2 && map_type == 0 && (bits == 15 || bits == 16 || bits == 24 || bits == 32)) ||
         (kind == 3 && map_type == 0 && bits == 8));
    if (!known) {
        return Refuse(why, "image type " + Num(image_type) + " with " + Num(bits) +
                               " bits per pixel and colour map type " + Num(map_type) +
                               " is not a kind of TGA that loads");
    }
    if (!SizeIsSane(w, h, why)) {
        return false;
    }
    // The loader keeps at most 256 colours, and skips no entries of a size it
    // does not know.
    long long map_bytes = 0;
    if (map_type == 1) {
        if (map_length > 256) {
            return Refuse(why,
                          "its colour map of " + Num(map_length) + " entries is longer than 256");
        }
        unsigned entry = map_entry_bits == 16   ? 2
                         : map_entry_bits == 24 ? 3
                         : map_entry_bits == 32 ? 4
                                                : 0;
        map_bytes = static_cast<long long>(map_length) * entry;
    }
    std::size_t start = TGA_HEADER + id_length;
    if (!Fits(b, TGA_HEADER, id_length + map_bytes, "the image id and colour map", why)) {
        return false;
    }
    start += static_cast<std::size_t>(map_bytes);
    unsigned pixel = (bits + 7) / 8;
    if (compressed) {
        return TgaPacketsAreSound(b, start, w, h, pixel, why);
    }
    return Fits(b, start, w * h * pixel, "the pixel data", why);
}

// PCX -------------------------------------------------------------------------

const std::size_t PCX_HEADER = 128;
// Lines may be padded beyond the width, but not without bound.
const long long PCX_MAX_LINE_PADDING = 64;

// Every line is encoded on its own: a run may cross from one colour plane to
// the next but not past the end of the line.
bool PcxIsSound(const Bytes& b, std::string& why) {
    if (!Fits(b, 0, PCX_HEADER, "the header", why)) {
        return false;
    }
    if (b.U8(3) != 8) {
        return Refuse(why, Num(b.U8(3)) + " bits per plane is not 8");
    }
    long long w = static_cast<long long>(b.U16(8)) - b.U16(4) + 1;
    long long h = static_cast<long long>(b.U16(10)) - b.U16(6) + 1;
    unsigned planes = b.U8(65);
    long long line_bytes = b.U16(66);
    if (planes != 1 && planes != 3) {
        return Refuse(why, Num(planes) + " colour planes is neither 1 nor 3");
    }
    if (!SizeIsSane(w, h, why)) {
        return false;
    }
    if (line_bytes < w || line_bytes > w + PCX_MAX_LINE_PADDING) {
        return Refuse(why,
                      "its " + Num(line_bytes) + " bytes per line do not fit its width " + Num(w));
    }
    long long line_total = line_bytes * planes;
    std::size_t at = PCX_HEADER;
    for (long long line = 0; line < h; ++line) {
        long long x = 0;
        while (x < line_total) {
            if (!Fits(b, at, 1, "the RLE data", why)) {
                return false;
            }
            unsigned ch = b.U8(at++);
            long long n = 1;
            if ((ch & 0xc0) == 0xc0) {
                n = ch & 0x3f;
                if (!Fits(b, at, 1, "an RLE run", why)) {
                    return false;
                }
                ++at;
            }
            if (x + n > line_total) {
                return Refuse(why, "RLE run of " + Num(n) + " bytes at line " + Num(line) +
                                       " goes past the line");
            }
            x += n;
        }
    }
    return true;
}

} // namespace

// The library's LBM reader writes past the image it makes even for some files
// it reads right (widths such as 1, 2, 7, 8 or 17), so no header check makes it safe.
static bool LbmRefused(std::string& why) {
    return Refuse(why, "LBM images are not read: the library's LBM reader writes past its image");
}

bool ImageBytesAreSound(const std::string& extension, const unsigned char* data, std::size_t size,
                        std::string& why) {
    Bytes b{data, size};
    why.clear();
    if (strcasecmp(extension.c_str(), "bmp") == 0) {
        return BmpIsSound(b, why);
    }
    if (strcasecmp(extension.c_str(), "tga") == 0) {
        return TgaIsSound(b, why);
    }
    if (strcasecmp(extension.c_str(), "pcx") == 0) {
        return PcxIsSound(b, why);
    }
    if (strcasecmp(extension.c_str(), "lbm") == 0) {
        return LbmRefused(why);
    }
    return true;
}

bool FileNameIsSound(const std::string& file, std::string& why) {
    // The library takes names as UTF-8, and some malformed sequences crash its
    // name handling (in pack_fopen, before any loader runs).
    if (!IsUtf8(file)) {
        return Refuse(why, "its name is not valid UTF-8");
    }
    // The library reads "a.dat#b.bmp" as the object b.bmp inside the datafile
    // a.dat, which no check here could follow.
    if (file.find('#') != std::string::npos) {
        return Refuse(why, "its name holds '#', which the library reads as an object in a datafile");
    }
    if (file.size() > MAX_IMAGE_NAME_BYTES) {
        return Refuse(why, "its name is longer than " + Num(MAX_IMAGE_NAME_BYTES) + " bytes");
    }
    return true;
}

bool ImageFileIsSound(const std::string& file, std::string& why) {
    if (!FileNameIsSound(file, why)) {
        return false;
    }
    // The extension as the library finds it, so the check and the loader agree on the format.
    std::string extension = get_extension(file.c_str());
    if (strcasecmp(extension.c_str(), "lbm") == 0) {
        return LbmRefused(why);
    }
    if (strcasecmp(extension.c_str(), "bmp") != 0 && strcasecmp(extension.c_str(), "tga") != 0 &&
        strcasecmp(extension.c_str(), "pcx") != 0) {
        why.clear();
        return true;
    }
    std::string data;
    std::string reason;
    if (!ReadWholeFile(file, MAX_IMAGE_FILE_BYTES, data, reason)) {
        return Refuse(why, "the file " + reason);
    }
    return ImageBytesAreSound(extension, reinterpret_cast<const unsigned char*>(data.data()),
                              data.size(), why);
}
