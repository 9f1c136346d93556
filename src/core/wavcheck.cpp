/*
 * Judges a WAV file's bytes by walking its chunks from front to back and stopping at the first
 * broken rule, whose reason is left in `why`. For a file on disk the name is checked first, then
 * the file is read whole under a size limit and its bytes take the same walk. The format chunk has
 * to come before the data chunk because the block size found in it is what the data's length is
 * measured against.
 */
#include "core/wavcheck.h"

#include "core/fileread.h"
#include "core/imagecheck.h"

#include <cstdint>
#include <cstring>

namespace {

const long MIN_RATE = 1000;
const long MAX_RATE = 192000;
const std::size_t RIFF_HEADER = 12;
const std::size_t CHUNK_HEADER = 8;
const std::size_t FORMAT_BYTES = 16;
const unsigned PCM = 1;

// WAV numbers are little-endian: the bytes 0x44 0xAC give 0xAC44, which is 44100. The caller must
// have made sure the bytes are there.
std::uint32_t U16(const unsigned char* p) {
    return p[0] | p[1] << 8;
}
std::uint32_t U32(const unsigned char* p) {
    // The upper half is shifted as an unsigned value, so a top byte of 128 or more cannot overflow
    // a signed int.
    return U16(p) | U16(p + 2) << 16;
}

bool Refuse(std::string& why, const std::string& reason) {
    why = reason;
    return false;
}

std::string Num(long long n) {
    return std::to_string(n);
}

// The format chunk's fields, all of which must agree with one another.
bool FormatIsSound(const unsigned char* p, std::uint32_t length, std::string& why) {
    // A longer chunk passes; what follows its first 16 bytes is not looked at.
    if (length < FORMAT_BYTES) {
        return Refuse(why, "its format chunk is " + Num(length) + " bytes, fewer than 16");
    }
    unsigned format = U16(p), channels = U16(p + 2), bits = U16(p + 14);
    std::uint32_t rate = U32(p + 4), byte_rate = U32(p + 8);
    unsigned block = U16(p + 12);
    if (format != PCM) {
        return Refuse(why, "its samples are not plain PCM (format " + Num(format) + ")");
    }
    if (channels != 1 && channels != 2) {
        return Refuse(why, "it has " + Num(channels) + " channels, not 1 or 2");
    }
    if (bits != 8 && bits != 16) {
        return Refuse(why, "its samples are " + Num(bits) + "-bit, not 8- or 16-bit");
    }
    if (rate < MIN_RATE || rate > MAX_RATE) {
        return Refuse(why, "its rate " + Num(rate) + " Hz is outside " + Num(MIN_RATE) + " to " +
                               Num(MAX_RATE));
    }
    // 16-bit stereo at 44100 Hz needs a block of 2 * 16 / 8 = 4 and 176400 bytes a second. The
    // limits tested above keep the product far below 2^32.
    if (block != channels * bits / 8 || byte_rate != rate * block) {
        return Refuse(why, "its format's block size or byte rate does not match its samples");
    }
    return true;
}

}  // namespace

bool WavBytesAreSound(const unsigned char* data, std::size_t size, std::string& why) {
    why.clear();
    if (size < RIFF_HEADER || std::memcmp(data, "RIFF", 4) != 0 ||
        std::memcmp(data + 8, "WAVE", 4) != 0) {
        return Refuse(why, "it is not a RIFF WAVE file");
    }
    // The header's size leaves out the first 8 bytes: a 44-byte file must say 36. The size test
    // above keeps the subtraction from wrapping.
    if (U32(data + 4) != size - 8) {
        return Refuse(why, "its header says " + Num(U32(data + 4) + 8LL) + " bytes, the file is " +
                               Num(size));
    }
    bool format_seen = false, data_seen = false;
    unsigned block = 1;
    // The library reads chunk after chunk to the end of the file, skipping
    // what it does not know, with no pad byte after an odd-sized chunk.
    for (std::size_t at = RIFF_HEADER; at < size;) {
        if (size - at < CHUNK_HEADER) {
            return Refuse(why, "the file ends inside a chunk header");
        }
        const unsigned char* tag = data + at;
        std::uint32_t length = U32(data + at + 4);
        std::string name(reinterpret_cast<const char*>(tag), 4);
        at += CHUNK_HEADER;
        // Compared with the bytes left, since a sum of `at` and a huge length could wrap where
        // size_t has 32 bits.
        if (length > size - at) {
            return Refuse(why, "its chunk '" + name + "' says " + Num(length) + " bytes, " +
                                   Num(size - at) + " are left");
        }
        if (length % 2 != 0 && at + length != size) {
            return Refuse(why, "its chunk '" + name + "' has an odd size");
        }
        if (name == "fmt ") {
            if (format_seen) {
                return Refuse(why, "it has two format chunks");
            }
            if (!FormatIsSound(data + at, length, why)) {
                return false;
            }
            format_seen = true;
            // At least 1 once the format has passed, so the remainder taken for the data chunk
            // never divides by zero.
            block = U16(data + at + 12);
        } else if (name == "data") {
            if (!format_seen) {
                return Refuse(why, "its data chunk comes before its format chunk");
            }
            if (data_seen) {
                return Refuse(why, "it has two data chunks");
            }
            if (length == 0 || length % block != 0) {
                return Refuse(why, "its data chunk holds " + Num(length) +
                                       " bytes, not a whole number of samples above none");
            }
            data_seen = true;
        }
        at += length;
    }
    if (!data_seen) {
        return Refuse(why, "it has no data chunk");
    }
    return true;
}

bool WavFileIsSound(const std::string& file, std::string& why) {
    if (!FileNameIsSound(file, why)) {
        return false;
    }
    std::string data;
    std::string reason;
    if (!ReadWholeFile(file, MAX_WAV_FILE_BYTES, data, reason)) {
        return Refuse(why, "the file " + reason);
    }
    return WavBytesAreSound(reinterpret_cast<const unsigned char*>(data.data()), data.size(), why);
}
