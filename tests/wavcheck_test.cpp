// The WAV check before the library's reader: headers that lie about sizes or
// the samples' format are refused with a reason; files that pass load as they say.
#include "core/wavcheck.h"
#include "support.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

// Builds a tag, a 32-bit length and the body. A negative length means the body's true size; any
// other value is written in its place while the body stays as it is, which is how the cases forge
// a header. No pad byte follows an odd body.
std::string Chunk(const std::string& tag, const std::string& body, long length = -1) {
    std::string s = tag;
    Put32(s, length >= 0 ? static_cast<std::uint32_t>(length) : body.size());
    return s + body;
}

// The 16-byte body of a format chunk. Byte rate and block size are derived from the other
// arguments, so they agree unless a case alters them afterwards: 1 channel of 16 bits at 22050 Hz
// gives 44100 bytes a second and blocks of 2.
std::string Format(unsigned channels, unsigned bits, std::uint32_t rate, unsigned format = 1) {
    std::string s;
    Put16(s, format);
    Put16(s, channels);
    Put32(s, rate);
    Put32(s, rate * channels * bits / 8);
    Put16(s, channels * bits / 8);
    Put16(s, bits);
    return s;
}

// A RIFF WAVE file of the chunks, its header's size right unless `riff` is given.
std::string Wav(const std::string& chunks, long riff = -1) {
    std::string s = "RIFF";
    // The RIFF size leaves out its own tag and length field, 8 bytes together, and the 4 stands
    // for "WAVE". A 24-byte format chunk and a 16-byte data chunk give 44 here for a file of 52
    // bytes; a forged 1000 is therefore reported as 1008.
    Put32(s, riff >= 0 ? static_cast<std::uint32_t>(riff) : 4 + chunks.size());
    return s + "WAVE" + chunks;
}

std::string Samples(std::size_t bytes) {
    return std::string(bytes, '\x10');
}

bool Check(const std::string& bytes, std::string& why) {
    return WavBytesAreSound(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            why);
}

// Each reason is matched as a part of the message, so the cases fix the numbers and key words but
// not the full wording.
TEST(WavCheck, RefusesFilesThatLieOrThatTheReaderWouldMisread) {
    const std::string fmt16 = Chunk("fmt ", Format(1, 16, 22050));
    const std::string data8 = Chunk("data", Samples(8));
    std::string bad_rate = Format(1, 16, 22050);
    // Format, channels and rate take up bytes 0 to 7, so byte 8 is the lowest of the byte rate:
    // 44100 becomes 44033, which no longer equals rate times block size.
    bad_rate[8] = 1;  // the byte rate
    struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not a RIFF WAVE file"},
        {"not wave", "RIFF\4\0\0\0AVI ", "not a RIFF WAVE file"},
        {"riff size too large", Wav(fmt16 + data8, 1000), "header says 1008 bytes, the file is 52"},
        {"riff size too small", Wav(fmt16 + data8, 20), "header says 28 bytes"},
        {"data longer than the file", Wav(fmt16 + Chunk("data", Samples(8), 0x7fffffff)),
         "chunk 'data' says 2147483647 bytes, 8 are left"},
        {"data length negative as an int", Wav(fmt16 + Chunk("data", Samples(8), 0xfffffff0L)),
         "chunk 'data' says 4294967280 bytes"},
        {"truncated chunk header", Wav(fmt16 + data8 + "LIST"), "ends inside a chunk header"},
        {"odd chunk before others", Wav(Chunk("LIST", "abc") + fmt16 + data8), "odd size"},
        {"short format", Wav(Chunk("fmt ", Format(1, 16, 22050).substr(0, 14)) + data8),
         "format chunk is 14 bytes"},
        {"compressed", Wav(Chunk("fmt ", Format(1, 16, 22050, 2)) + data8), "not plain PCM"},
        {"six channels", Wav(Chunk("fmt ", Format(6, 16, 22050)) + data8), "6 channels"},
        {"24-bit", Wav(Chunk("fmt ", Format(1, 24, 22050)) + Chunk("data", Samples(6))),
         "24-bit"},
        {"no channels", Wav(Chunk("fmt ", Format(0, 16, 22050)) + data8), "0 channels"},
        {"rate zero", Wav(Chunk("fmt ", Format(1, 16, 0)) + data8), "rate 0 Hz"},
        {"rate absurd", Wav(Chunk("fmt ", Format(1, 8, 4000000)) + data8), "rate 4000000 Hz"},
        {"byte rate lies", Wav(Chunk("fmt ", bad_rate) + data8), "does not match"},
        {"data before format", Wav(data8 + fmt16), "data chunk comes before its format"},
        {"two formats", Wav(fmt16 + fmt16 + data8), "two format chunks"},
        {"two data chunks", Wav(fmt16 + data8 + data8), "two data chunks"},
        {"no data", Wav(fmt16), "no data chunk"},
        {"empty data", Wav(fmt16 + Chunk("data", "")), "holds 0 bytes"},
        {"half a stereo sample", Wav(Chunk("fmt ", Format(2, 16, 22050)) + Chunk("data", Samples(6))),
         "holds 6 bytes"},
    };
    for (const auto& c : cases) {
        // A fresh string for every case, so a reason left by an earlier one cannot satisfy the
        // match.
        std::string why;
        EXPECT_FALSE(Check(c.bytes, why)) << c.what;
        EXPECT_THAT(why, ::testing::HasSubstr(c.reason)) << c.what;
    }
}

// Every file goes through the check in memory, then through the check on disk, and last through
// load_wav, whose sample must match the header that was written. The third case shows that an odd
// chunk is accepted in last place, while the refusals above include one that stands before others.
TEST(WavCheck, FilesThatPassLoadAsTheySay) {
    struct {
        const char* what;
        std::string bytes;
        // The length counts sample frames, not bytes: 8 bytes are 4 frames both in 16-bit mono and
        // in 8-bit stereo.
        int bits, stereo, freq, len;
    } cases[] = {
        {"16-bit mono", Wav(Chunk("fmt ", Format(1, 16, 22050)) + Chunk("data", Samples(8))), 16,
         0, 22050, 4},
        {"8-bit stereo", Wav(Chunk("fmt ", Format(2, 8, 11025)) + Chunk("data", Samples(8))), 8, 1,
         11025, 4},
        {"long format chunk, other chunks around, odd last chunk",
         Wav(Chunk("LIST", "info") + Chunk("fmt ", Format(1, 8, 8000) + "xx") +
             Chunk("data", Samples(4)) + Chunk("note", "odd")),
         8, 0, 8000, 4},
    };
    TempDir dir;
    for (const auto& c : cases) {
        std::string why;
        EXPECT_TRUE(Check(c.bytes, why)) << c.what << ": " << why;
        std::string file = dir / "s.wav";
        // The unnamed stream is closed at the end of this statement, so the bytes are on disk
        // before the file is read back. Binary mode keeps them unchanged on systems that translate
        // line ends.
        std::ofstream(file, std::ios::binary) << c.bytes;
        // An assertion rather than an expectation: a refused file must not go on to load_wav.
        ASSERT_TRUE(WavFileIsSound(file, why)) << c.what << ": " << why;
        SAMPLE* spl = load_wav(file.c_str());
        ASSERT_NE(spl, nullptr) << c.what;
        EXPECT_EQ(spl->bits, c.bits) << c.what;
        EXPECT_EQ(spl->stereo != 0, c.stereo != 0) << c.what;
        EXPECT_EQ(spl->freq, c.freq) << c.what;
        EXPECT_EQ(static_cast<int>(spl->len), c.len) << c.what;
        destroy_sample(spl);
    }
}

TEST(WavCheck, FilesThatCannotBeReadSaySo) {
    TempDir dir;
    std::string why;
    EXPECT_FALSE(WavFileIsSound(dir / "absent.wav", why));
    EXPECT_THAT(why, ::testing::HasSubstr("cannot be opened"));
    // The byte 0xff never occurs in UTF-8. This file does not exist either, so the expected reason
    // shows that the name is judged before a failed opening is reported.
    EXPECT_FALSE(WavFileIsSound(dir / "bad\xff.wav", why));
    EXPECT_THAT(why, ::testing::HasSubstr("not valid UTF-8"));
}

}  // namespace
