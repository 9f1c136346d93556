// The generator's synthesiser and score renderer: pitches, envelope lengths,
// loops that meet themselves, repeatable renders, the WAV it writes, and the
// sound sources' complaints.
#include "core/fileread.h"
#include "core/wavcheck.h"
#include "support.h"
#include "synth.h"

#include <gmock/gmock.h>

#include <cmath>
#include <fstream>
#include <sys/stat.h>

namespace {

// The pitch of a steady signal from its rising zero crossings, between the
// first and the last one seen.
double MeasuredPitch(const std::vector<float>& s, long from, long to) {
    // The first crossing only starts the count, so `crossings` is the number of whole periods
    // between `first` and `last`. Crossings at samples 100, 200 and 300 give 2 periods in 200
    // samples, or SAMPLE_RATE / 100 hertz. The caller keeps `to` within the signal.
    long first = -1, last = -1, crossings = 0;
    for (long i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (first < 0) {
                first = i;
            } else {
                crossings++;
            }
            last = i;
        }
    }
    // With fewer than two crossings there is no period to measure; returning 0 also avoids
    // dividing by a zero distance.
    return crossings == 0 ? 0 : crossings * double(SAMPLE_RATE) / (last - first);
}

// A voice held for a full second between very short ramps, which leaves a long stretch of even
// loudness to count crossings in.
Voice Steady(Wave wave, double pitch) {
    Voice v;
    v.wave = wave;
    v.pitch = pitch;
    v.attack = 0.01;
    v.hold = 1;
    v.release = 0.01;
    return v;
}

std::vector<float> Render(const Voice& v) {
    std::vector<float> out;
    // The buffer starts empty and MixVoice makes it as long as the voice, so its size can be
    // checked as well as its samples.
    MixVoice(v, 0, false, out);
    return out;
}

TEST(Synth, EveryWaveSoundsAtItsPitch) {
    struct {
        Wave wave;
        double pitch;
    } cases[] = {{SINE, 110}, {SINE, 440}, {SINE, 3000}, {SQUARE, 220}, {SQUARE, 1000},
                 {TRIANGLE, 440}, {SAW, 330}, {SAW, 2000}};
    for (const auto& c : cases) {
        std::vector<float> s = Render(Steady(c.wave, c.pitch));
        // Measured from 0.1 s to 1 s: past the 0.01 s attack and before the release, which cannot
        // start until 1.01 s. The tolerance is half a percent, so 0.55 Hz at 110 and 15 Hz at
        // 3000.
        EXPECT_NEAR(MeasuredPitch(s, SAMPLE_RATE / 10, SAMPLE_RATE), c.pitch, c.pitch * 0.005)
            << "wave " << c.wave;
    }
}

TEST(Synth, PitchSlidesFromItsStartToItsEnd) {
    Voice v = Steady(SINE, 880);
    v.pitch_end = 220;
    std::vector<float> s = Render(v);
    const long n = static_cast<long>(s.size());
    // Exponential: at each point of the way, the pitch a whole-way fraction of two octaves down.
    for (double along : {0.05, 0.5, 0.95}) {
        // A window of a tenth of the sound, centred on the point. At 0.05 and 0.95 it just reaches
        // the first and last samples without passing them.
        long mid = std::lround(along * n);
        // 220 is a quarter of 880, hence the base 0.25: halfway along, the pitch is 880 * 0.5 =
        // 440. Averaging a curve over the window reads slightly high, by less than a tenth of a
        // percent, well inside the one percent allowed.
        double expected = 880 * std::pow(0.25, along);
        EXPECT_NEAR(MeasuredPitch(s, mid - n / 20, mid + n / 20), expected, expected * 0.01)
            << along;
    }
}

TEST(Synth, NoteNamesHaveTheirPitches) {
    struct {
        const char* name;
        double hertz;  // 0: not a note
    } cases[] = {{"a4", 440},     {"A4", 440},     {"a5", 880},        {"a0", 27.5},
                 {"c4", 261.626}, {"c#4", 277.183}, {"db4", 277.183}, {"bb3", 233.082},
                 {"e2", 82.407},  {"h4", 0},       {"c9", 0},         {"a", 0},
                 {"c##4", 0},     {"cx4", 0}};
    for (const auto& c : cases) {
        double hz = 0;
        // The result tells whether the name is a note, so it must be true exactly for the cases
        // with a nonzero pitch. A sharp and the flat above it, such as c#4 and db4, share one
        // pitch.
        EXPECT_EQ(NotePitch(c.name, hz), c.hertz != 0) << c.name;
        if (c.hertz != 0) {
            EXPECT_NEAR(hz, c.hertz, 0.01) << c.name;
        }
    }
}

TEST(Synth, TheEnvelopeLastsItsLengthAndPeaksAfterTheAttack) {
    struct {
        double attack, decay, sustain, hold, release;
    } cases[] = {{0.01, 0, 1, 0, 0.1}, {0.1, 0.2, 0.5, 0.3, 0.4}, {0.001, 0.05, 0, 0, 0.2},
                 {0, 0, 1, 0.25, 0.01}};
    for (const auto& c : cases) {
        Voice v;
        v.wave = SQUARE;  // full scale wherever the envelope is
        v.pitch = 100;
        v.volume = 1;
        v.attack = c.attack;
        v.decay = c.decay;
        v.sustain = c.sustain;
        v.hold = c.hold;
        v.release = c.release;
        std::vector<float> s = Render(v);
        double length = c.attack + c.decay + c.hold + c.release;
        // A part of a sample at the end counts as a whole one, hence the ceil; lround only turns
        // the already whole number into a long.
        EXPECT_EQ(static_cast<long>(s.size()), std::lround(std::ceil(length * SAMPLE_RATE)));
        EXPECT_NEAR(VoiceLength(v), length, 1e-12);
        // Silent at the very end, loud just after the attack.
        EXPECT_LT(std::fabs(s.back()), 0.02) << "release " << c.release;
        // The sample where the attack should be over. With no attack this is 2, so the search
        // below has to clamp its start to 0.
        long top = std::lround(c.attack * SAMPLE_RATE) + 2;
        float near_top = 0;
        for (long i = std::max(0L, top - 40); i < top + 40 && i < long(s.size()); ++i) {
            // The square wave is negative for half of its period, so the size of the sample counts
            // and not its sign.
            near_top = std::max(near_top, std::fabs(s[i]));
        }
        EXPECT_GT(near_top, 0.9) << "attack " << c.attack;
    }
}

// A little loop whose last notes ring on past its end.
SoundScore TailingLoop() {
    // At tempo 240 half a beat lasts 0.125 s, so eight such notes fill one bar of 4 beats, or 1 s.
    // The release of 0.5 s is longer than a note, which makes neighbours overlap and carries the
    // last ones over the end of the bar.
    SoundScore s;
    s.tempo = 240;
    s.meter = 4;
    s.loop = true;
    Instrument inst;
    Layer layer;
    layer.voice.wave = SAW;
    layer.voice.release = 0.5;
    layer.voice.lowpass = 2000;
    inst.layers.push_back(layer);
    s.instruments.push_back(inst);
    Part part;
    for (int i = 0; i < 8; ++i) {
        // The pitches go 220, 440, 660 and round again, so a tail that wraps meets a note of
        // another pitch.
        part.notes.push_back(Note{i * 0.5, 0.5, 220.0 * (1 + i % 3)});
    }
    s.parts.push_back(part);
    return s;
}

TEST(Synth, ALoopIsItsBarsLongAndItsTailsComeRound) {
    SoundScore loop = TailingLoop();
    std::vector<float> wrapped = RenderScore(loop);
    // 4 beats at 240 a minute: one second.
    ASSERT_EQ(wrapped.size(), std::size_t(SAMPLE_RATE));
    // The same notes rendered without the loop keep their tails after the bar, which gives
    // something independent to compare the wrapped render with.
    SoundScore once = loop;
    once.loop = false;
    std::vector<float> open = RenderScore(once);
    // Without a tail past the bar, the folding below would prove nothing.
    ASSERT_GT(open.size(), wrapped.size());
    std::vector<float> folded(wrapped.size(), 0.0f);
    for (std::size_t i = 0; i < open.size(); ++i) {
        // Adds a sample past the end to the one it would sound together with on the next round:
        // with N samples in the loop, sample N + 3 goes onto sample 3.
        folded[i % folded.size()] += open[i];
    }
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        // Not compared exactly, because the two ways may add the same floats in a different order
        // and round differently.
        ASSERT_NEAR(wrapped[i], folded[i], 1e-5) << "sample " << i;
    }
}

TEST(Synth, ALoopsLastSampleMeetsItsFirst) {
    std::vector<float> s = RenderScore(TailingLoop());
    float largest_step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        largest_step = std::max(largest_step, std::fabs(s[i] - s[i - 1]));
    }
    // A silent render would pass the check below with 0 <= 0, so it is ruled out first.
    ASSERT_GT(largest_step, 0);
    // The jump from the last sample back to the first may be no larger than one the sound makes
    // anyway; a larger one would be heard as a click at each repeat.
    EXPECT_LE(std::fabs(s.front() - s.back()), largest_step);
}

std::uint32_t U32(const std::vector<unsigned char>& b, std::size_t at) {
    // Little-endian. The top byte is made unsigned before its shift, since a byte of 0x80 or more
    // moved up by 24 does not fit a signed int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

TEST(Synth, TheWavFileHoldsTheSamplesAsTheLibraryReadsThem) {
    std::vector<float> samples = {0, 0.5f, -0.5f, 1, -1, 0.25f};
    std::vector<unsigned char> bytes = WavBytes(samples);
    // A header of 44 bytes, then two bytes a sample: 56 for these six. The size at offset 4 leaves
    // out the first 8 bytes, so it is 48, and the one at offset 40 covers the samples alone, 12.
    ASSERT_EQ(bytes.size(), 44 + 2 * samples.size());
    EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(U32(bytes, 40), 2 * samples.size());
    std::string why;
    EXPECT_TRUE(WavBytesAreSound(bytes.data(), bytes.size(), why)) << why;
    TempDir dir;
    std::string file = dir / "s.wav";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load_wav opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    SAMPLE* spl = load_wav(file.c_str());
    ASSERT_NE(spl, nullptr);
    EXPECT_EQ(spl->bits, 16);
    EXPECT_EQ(spl->stereo, 0);
    EXPECT_EQ(spl->freq, SAMPLE_RATE);
    ASSERT_EQ(spl->len, samples.size());
    // The library keeps 16-bit samples unsigned.
    const unsigned short* data = static_cast<const unsigned short*>(spl->data);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Silence is stored as 32768, so 1 comes back as 65535 and -1 as 1. The tolerance is about
        // three steps of a 16-bit sample.
        EXPECT_NEAR((data[i] - 32768) / 32767.0, samples[i], 1e-4) << i;
    }
    destroy_sample(spl);
}

// Two lines for `lead` give one instrument two layers, and a note without a length takes that of
// the note before it. The lead's first bar is 1 + 0.5 + 0.5 + 1 = 3 beats and its second a dotted
// half, also 3; the drum's bar of six eighths is played twice. Both parts therefore end at beat 6.
// The noise in it makes the render repeatable only if the noise itself is.
const char* const SMALL_SOURCE = R"(# a little of everything
tempo 150
meter 3
loop
voice noise pitch 3000 lowpass 5000 to 800 release 0.2 volume 0.2
instrument lead square duty 0.3 vibrato 0.2 5 release 0.3 volume 0.2 gate 0.8
instrument lead triangle octave -1 detune 5 release 0.3 volume 0.2
instrument drum noise highpass 2000 release 0.05 volume 0.2
lead | c5:4 e5:8 g5 c6:4 | a4+c5+e5:2. |
drum | c4:8 c4 c4 c4 c4 c4 | x2
)";

TEST(Synth, TheSameSourceRendersTheSameBytes) {
    TempDir dir;
    std::string source = dir.Write("s.txt", SMALL_SOURCE);
    SoundScore score = ReadSoundSource(source);
    EXPECT_EQ(score.tempo, 150);
    EXPECT_EQ(score.meter, 3);
    // The bare `voice` line is no part: only the lead and the drum count here.
    ASSERT_EQ(score.parts.size(), 2u);
    ASSERT_EQ(score.instruments[0].layers.size(), 2u);
    EXPECT_EQ(score.parts[0].notes.size(), 7u);  // the chord is three notes
    EXPECT_EQ(ScoreBeats(score), 6);
    std::vector<unsigned char> first = WavBytes(RenderScore(score));
    // Read and rendered from the start a second time, so anything carried over from the first run,
    // such as the state of the noise, would show as a difference.
    std::vector<unsigned char> again = WavBytes(RenderScore(ReadSoundSource(source)));
    EXPECT_EQ(first, again);
    // Six beats at 150 a minute are 2.4 s. The score loops, so the releases add nothing to that
    // length.
    EXPECT_EQ(first.size(), 44u + 2 * std::size_t(std::lround(6 * 60.0 / 150 * SAMPLE_RATE)));
}

std::string FileBytes(const std::string& file) {
    std::string bytes, why;
    // A failed read is reported here with its reason, but the test goes on with whatever `bytes`
    // holds.
    EXPECT_TRUE(ReadWholeFile(file, MAX_WAV_FILE_BYTES, bytes, why)) << file << ": " << why;
    return bytes;
}

TEST(Synth, TheShippedSoundsAreWhatTheirSourcesRenderTo) {
    TempDir dir;
    for (const char* name : {"title", "shot"}) {
        std::string wav = dir / (std::string(name) + ".wav");
        BuildSound(std::string(ASSETS_DIR) + "/sounds/" + name + ".txt", wav);
        // Compared byte for byte, so a change to the synthesiser or to one of these sources fails
        // here until the data folder is generated again.
        EXPECT_EQ(FileBytes(wav), FileBytes(std::string(DATA_DIR) + "/" + name + ".wav")) << name;
    }
}

// Line numbers count from 1. Faults that belong to the source as a whole, such as a loop without
// notes or a peak of 2 from two full-volume squares, name the file without a line. The bar of
// three notes is refused against 4 beats although its source sets no meter, so 4 is the default.
TEST(SynthDeathTest, SourcesWithFaultsNameTheirFileAndLine) {
    struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"voice sine\nvoice hum\n", "s.txt:2: a voice starts with its wave"},
        {"voice sine pitch 99999\n", "s.txt:1: the pitch 99999 is outside 1 to 20000"},
        {"voice sine pitch q5\n", "s.txt:1: the pitch must be a number, not 'q5'"},
        {"voice sine volume\n", "s.txt:1: 'volume' needs a value"},
        {"voice sine octave 1\n", "s.txt:1: 'octave' is not a setting of a voice"},
        {"instrument a sine pitch 440\n", "s.txt:1: 'pitch' is not a setting of an instrument"},
        {"instrument a sine\na | c4 d4 e4 |\n", "s.txt:2: the bar before '|' holds 3 beats, not 4"},
        {"instrument a sine\na c4:3\n", "s.txt:2: 'c4:3': a length is 1, 2, 4, 8, 16 or 32"},
        {"instrument a sine\na c4 k4\n", "s.txt:2: 'k4' is not a note"},
        {"instrument a sine\nb c4\n", "s.txt:2: 'b' is neither a keyword"},
        {"instrument a sine\na c4\ntempo 90\n", "s.txt:3: 'tempo' comes before the notes"},
        {"loop\nvoice sine\n", "s.txt: a loop needs notes"},
        {"# nothing\n", "s.txt: the source makes no sound"},
        {"voice square volume 1\nvoice square volume 1\n", "s.txt: it would clip: its peak is 2"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string source = dir.Write("s.txt", c.text);
        // The message is looked for as plain text within the output, because the temporary
        // folder's path stands before `s.txt` and differs from run to run.
        EXPECT_EXIT(BuildSound(source, dir / "s.wav"), ::testing::ExitedWithCode(1),
                    ::testing::HasSubstr(c.message))
            << c.text;
    }
}

// A few bytes of source may ask for hours of sound: what the game would not
// load (a WAV file past 64 MiB) is refused at its line while it is read, as
// are more sounds than any tune has, before anything is rendered.
TEST(SynthDeathTest, ScoresTooLongOrTooLargeAreRefusedByLine) {
    // 2001 notes in one chord. Played 64 times they make 128064, past the limit of 100000 on the
    // line itself. Played 40 times they make 80040, which is allowed until a second layer doubles
    // it, so that case is refused at the later `instrument` line.
    std::string chord = "c4";
    for (int i = 0; i < 2000; ++i) {
        chord += "+c4";
    }
    // Each voice lasts 4 * 60 = 240 s and they sound together, so the result is short enough to
    // load. It is the sum, 110 * 240 = 26400 s of mixing, that is refused, and no single line is
    // to blame for it.
    std::string slow_voices;
    for (int i = 0; i < 110; ++i) {
        slow_voices += "voice sine attack 60 decay 60 hold 60 release 60 volume 0.001\n";
    }
    struct {
        std::string text;
        const char* message;
    } cases[] = {
        // The tester's 97 bytes, at the slowest tempo: 3072 s.
        {"tempo 20\ninstrument lead square\nlead c4:1 x64\nlead c4:1 x64\nlead c4:1 x64\n"
         "lead c4:1 x64\n",
         "s.txt:4: the notes run past 1521.7 s, the longest sound the game loads"},
        // The notes end in time; the last one's release does not.
        {"tempo 20\ninstrument a sine release 60\na c4:1 x64\na c4:1 x59\n",
         "s.txt:4: the sound would last 1534.8 s, longer than the 1521.7 s"},
        {"instrument a sine\na " + chord + ":32 x64\n",
         "s.txt:2: more than 100000 voices and layers of notes in one source"},
        {"instrument a sine\na " + chord + ":32 x40\ninstrument a saw\n",
         "s.txt:3: more than 100000 voices and layers"},
        {slow_voices, "s.txt: its voices and notes add up to 26400.0 s of sound to mix"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::string source = dir.Write("s.txt", c.text);
        EXPECT_EXIT(BuildSound(source, dir / "s.wav"), ::testing::ExitedWithCode(1),
                    ::testing::HasSubstr(c.message))
            << c.message;
    }
}

// Sources are read through the game's file reader: what is no regular file is
// refused at once (never waited on, never read for ever), and so is a source
// larger than the game's text files.
TEST(SynthDeathTest, SourcesThatAreNoFilesOrTooLargeAreRefusedAtOnce) {
    TempDir dir;
    std::string fifo = dir / "fifo.txt";
    // Nothing ever writes to this pipe, so a reader that opened it in the ordinary blocking way
    // would wait for ever.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // The huge source is a valid voice followed by one long comment, so its size is the only
    // reason to refuse it: the 11 bytes of the first line put it over the limit.
    struct {
        std::string path;
        std::string message;
    } cases[] = {
        {"/dev/zero", "infamy-gen: /dev/zero: is not a regular file"},
        // The child of a death test runs the test again, in a folder of its own.
        {fifo, "/fifo.txt: is not a regular file"},
        {dir.path, ": is not a regular file"},
        {dir / "absent.txt", ": cannot be opened: No such file or directory"},
        {dir.Write("huge.txt", "voice sine\n" + std::string(MAX_TEXT_FILE_BYTES, '#')),
         ": is larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(BuildSound(c.path, dir / "s.wav"), ::testing::ExitedWithCode(1),
                    ::testing::HasSubstr(c.message))
            << c.path;
    }
}

// The measure that the limits are held to is what rendering makes.
TEST(Synth, AScoreIsMeasuredAsLongAsItRenders) {
    // Three ways for a sound to end: a loop, whose tails do not lengthen it; bare voices, one of
    // them starting late; and notes whose layers start and ring on differently, beside a voice
    // that begins at 2 s.
    const char* const sources[] = {
        SMALL_SOURCE,
        "voice sine at 0.5 release 0.2\nvoice noise attack 0.1 hold 0.3\n",
        "tempo 90\ninstrument a sine release 1.5 at 0.2\ninstrument a saw octave 1\n"
        "a c4:8 d4 e4:4 f4:2 | r:2 g4+b4:2 |\nvoice square at 2 release 3\n",
    };
    for (const char* text : sources) {
        TempDir dir;
        SoundScore score = ReadSoundSource(dir.Write("s.txt", text));
        ScoreSize size = MeasureScore(score);
        // Must match to the sample: the measure is what long sources are refused by, so a
        // difference would let through a sound over the limit or refuse one within it.
        EXPECT_EQ(size.samples, static_cast<long>(RenderScore(score).size())) << text;
        // The amount of mixing is only checked to be above zero, as the render gives no figure to
        // hold it to.
        EXPECT_GT(size.mixed, 0) << text;
    }
}

}  // namespace
