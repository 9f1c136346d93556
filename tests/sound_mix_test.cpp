// How the shipped sounds stand against each other as the game mixes them (every
// voice at the same gain): the clock's tick over the levels' music, stepped
// back while the clock ticks; the bed under the pictures well below the music.
#include "sound/sound.h"
#include "support.h"

#include <allegro.h>

#include <cmath>
#include <string>

namespace {

// The RMS of `seconds` of a 16-bit sample (the library keeps them unsigned)
// from `from`, as a fraction of full scale; the whole sample with seconds 0.
double Rms(const SAMPLE* s, double from = 0, double seconds = 0) {
    const auto* data = static_cast<const unsigned short*>(s->data);
    long first = static_cast<long>(from * s->freq);
    long count = seconds > 0 ? static_cast<long>(seconds * s->freq) : static_cast<long>(s->len);
    long last = std::min<long>(first + count, static_cast<long>(s->len));
    double sum = 0;
    for (long i = first; i < last; ++i) {
        double v = (data[i] - 32768) / 32768.0;
        sum += v * v;
    }
    return last > first ? std::sqrt(sum / (last - first)) : 0;
}

double Decibels(double a, double b) {
    return 20 * std::log10(a / b);
}

SAMPLE* Load(const std::string& name) {
    SAMPLE* s = load_wav((std::string(DATA_DIR) + "/" + name).c_str());
    EXPECT_NE(s, nullptr) << name;
    if (s != nullptr) {
        EXPECT_EQ(s->bits, 16) << name;
        EXPECT_EQ(s->stereo, 0) << name;
    }
    return s;
}

// The tick is short: what is heard of it is its loudest few hundredths of a second.
const double TICK_HEARD_SECONDS = 0.03;

}  // namespace

TEST(SoundMix, TheClockTickStandsClearlyOverEveryLevelsMusic) {
    const double TICK_OVER_MUSIC_DB = 6;
    SAMPLE* tick = Load("tick.wav");
    ASSERT_NE(tick, nullptr);
    double heard = Rms(tick, 0, TICK_HEARD_SECONDS);
    for (const char* music : {"level.wav", "late_levels.wav"}) {
        SAMPLE* m = Load(music);
        ASSERT_NE(m, nullptr);
        double under = Rms(m) * TICKING_MUSIC_PERCENT / 100;
        EXPECT_GT(Decibels(heard, under), TICK_OVER_MUSIC_DB)
            << music << ": tick RMS " << heard << ", the music under it " << under;
        destroy_sample(m);
    }
    destroy_sample(tick);
}

TEST(SoundMix, TheBedUnderThePicturesIsWellBelowTheMusic) {
    const double BED_UNDER_MUSIC_DB = 10;
    SAMPLE* bed = Load("interlude.wav");
    ASSERT_NE(bed, nullptr);
    EXPECT_GT(Rms(bed), 0.005) << "the bed is heard";
    for (const char* music : {"title.wav", "level.wav", "late_levels.wav"}) {
        SAMPLE* m = Load(music);
        ASSERT_NE(m, nullptr);
        EXPECT_GT(Decibels(Rms(m), Rms(bed)), BED_UNDER_MUSIC_DB) << music;
        destroy_sample(m);
    }
    destroy_sample(bed);
}
