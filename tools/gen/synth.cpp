/*
 * Turns scores of notes and single voices into mono samples and packs samples into a 16-bit WAV.
 * RenderScore makes one voice per note and instrument layer, and MixVoice adds each to a shared
 * buffer, which has a fixed length for a loop and grows otherwise. MeasureScore walks the same
 * notes with the same rounding but renders nothing, so the two must change together. Levels are
 * free to pass 1 while mixing; WavBytes clamps them at the end, and Peak tells how high they went.
 * Noise comes from seeds alone, so equal scores give equal samples.
 */
#include "synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

const double PI = 3.14159265358979323846;
// Filter coefficients follow a sweep in steps this many samples apart.
const int FILTER_STEP = 32;

// Loudness at t seconds into the voice: a straight rise to 1, a curved fall to the sustain level,
// the hold, then a curved fall to zero. Each stage takes its own length off t before the next.
// With attack 0.1, decay 0.2 and sustain 0.5, t = 0.2 is halfway through the decay and gives 0.5 +
// 0.5 * 0.25 = 0.625. A stage of zero length fails its test and is never divided by.
double Envelope(const Voice& v, double t) {
    if (t < 0) {
        return 0;
    }
    if (t < v.attack) {
        return t / v.attack;
    }
    t -= v.attack;
    if (t < v.decay) {
        double x = 1 - t / v.decay;
        return v.sustain + (1 - v.sustain) * x * x;
    }
    t -= v.decay;
    if (t < v.hold) {
        return v.sustain;
    }
    t -= v.hold;
    if (t < v.release) {
        double x = 1 - t / v.release;
        return v.sustain * x * x;
    }
    return 0;
}

// The correction that takes the step out of a naive waveform's jump, which
// would otherwise alias into a buzz at high pitches.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// A small generator of its own, so every render draws the same noise.
struct Noise {
    std::uint32_t state;
    double Next() {
        state = state * 1664525u + 1013904223u;
        // Uses the upper 24 bits, as the low bits of such a generator repeat quickly, and scales
        // them to the range from -1 to just under 1.
        return static_cast<double>(state >> 8) / (1 << 23) - 1;
    }
};

// A second-order resonant filter (the usual "cookbook" biquad).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // Replaces the coefficients but leaves the past samples alone, so a sweep can call it in the
    // middle of a sound without a click. `q` must not be zero. The cutoff is held below half the
    // sample rate, beyond which the formulas no longer describe the filter asked for.
    void Set(bool high, double cutoff, double q) {
        cutoff = std::min(cutoff, SAMPLE_RATE * 0.45);
        double w = 2 * PI * cutoff / SAMPLE_RATE;
        double alpha = std::sin(w) / (2 * q);
        double c = std::cos(w);
        double a0 = 1 + alpha;
        b1 = (high ? -(1 + c) : 1 - c) / a0;
        b0 = b2 = (high ? (1 + c) / 2 : (1 - c) / 2) / a0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    double Run(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

}  // namespace

// Leaves out the voice's `start` delay, which only shifts where it is mixed.
double VoiceLength(const Voice& v) {
    return v.attack + v.decay + v.hold + v.release;
}

// Adds the voice to what `out` already holds, `at` samples in plus the voice's own delay. With
// `wrap` the buffer keeps its size and a tail running past the end continues at the beginning;
// without it the buffer is lengthened with silence first.
void MixVoice(const Voice& v, long at, bool wrap, std::vector<float>& out) {
    const double length = VoiceLength(v);
    const long count = static_cast<long>(std::ceil(length * SAMPLE_RATE));
    const long first = at + static_cast<long>(std::lround(v.start * SAMPLE_RATE));
    if (!wrap && first + count > static_cast<long>(out.size())) {
        out.resize(first + count, 0.0f);
    }
    const long size = static_cast<long>(out.size());
    // A loop of no length has nowhere to put a sample, and the modulo below would divide by zero.
    if (size == 0) {
        return;
    }
    // The pitch glides by equal ratios, not equal steps: from 440 to 880 it passes about 622
    // halfway. A pitch_end of zero means no glide.
    const double slide = v.pitch_end > 0 ? std::log(v.pitch_end / v.pitch) : 0;
    // The multiplication sets neighbouring seeds far apart; RenderScore hands them out one after
    // another.
    Noise noise{v.seed * 2654435761u + 1};
    double noise_value = noise.Next();
    Biquad low, high;
    if (v.highpass > 0) {
        high.Set(true, v.highpass, v.resonance);
    }
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SAMPLE_RATE;
        const double along = length > 0 ? t / length : 0;
        double hz = v.pitch * std::exp(slide * along);
        if (v.vibrato_depth != 0) {
            // The depth counts semitones, so a depth of 1 swings the pitch by a factor of about
            // 1.059 either way.
            hz *= std::pow(2.0, v.vibrato_depth / 12 * std::sin(2 * PI * v.vibrato_rate * t));
        }
        // Limited to half a cycle so that the corrected zones on either side of a jump cannot
        // overlap.
        const double dt = std::min(hz / SAMPLE_RATE, 0.5);
        double s = 0;
        switch (v.wave) {
        case SINE:
            s = std::sin(2 * PI * phase);
            break;
        case SQUARE:
            // The square jumps twice per cycle, so it needs two corrections: up at phase 0, and
            // down at `duty`, where the phase is shifted to make that jump fall on 0.
            s = (phase < v.duty ? 1 : -1) + PolyBlep(phase, dt) -
                PolyBlep(std::fmod(phase + 1 - v.duty, 1.0), dt);
            break;
        case TRIANGLE:
            s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
            break;
        case SAW:
            s = 2 * phase - 1 - PolyBlep(phase, dt);
            break;
        case NOISE:
            s = noise_value;
            break;
        }
        phase += hz / SAMPLE_RATE;
        // A new noise value is drawn once per cycle, so pitch sets how coarse the noise is: at a
        // tenth of the sample rate each value lasts about ten samples.
        if (phase >= 1) {
            phase -= std::floor(phase);
            noise_value = noise.Next();
        }
        if (v.lowpass > 0) {
            if (i % FILTER_STEP == 0) {
                double cutoff = v.lowpass_end > 0
                                    ? v.lowpass * std::pow(v.lowpass_end / v.lowpass, along)
                                    : v.lowpass;
                low.Set(false, cutoff, v.resonance);
            }
            s = low.Run(s);
        }
        if (v.highpass > 0) {
            s = high.Run(s);
        }
        long k = first + i;
        if (wrap) {
            k %= size;
        } else if (k >= size) {
            break;
        }
        // A voice that begins before sample 0 loses that part, also when wrapping, since the
        // remainder of a negative number stays negative.
        if (k >= 0) {
            out[k] += static_cast<float>(s * Envelope(v, t) * v.volume);
        }
    }
}

double ScoreBeats(const SoundScore& s) {
    double end = 0;
    for (const Part& p : s.parts) {
        for (const Note& n : p.notes) {
            end = std::max(end, n.beat + n.beats);
        }
    }
    // Rounds up to whole bars. The small subtraction keeps rounding errors in the beats from
    // adding a bar: in a meter of 4, an end a hair over 8 stays 8, while 9 becomes 12.
    return std::ceil(end / s.meter - 1e-9) * s.meter;
}

// The voice a layer of an instrument plays for one note.
static Voice NoteVoice(const Layer& layer, const Note& note, double seconds, double gate,
                       std::uint32_t seed) {
    Voice v = layer.voice;
    // Octaves are whole powers of two and detune is in cents, 1200 to the octave.
    v.pitch = note.pitch * std::pow(2.0, layer.octave + layer.detune / 1200);
    if (layer.slide != 0) {
        v.pitch_end = v.pitch * std::pow(2.0, layer.slide / 12);
    }
    // The key is held for the gated length; what the attack and decay do not
    // use of it is the hold.
    v.hold = std::max(0.0, seconds * gate - v.attack - v.decay);
    v.seed = v.seed + seed;
    return v;
}

// How many samples MixVoice mixes of `v` and where its last one lands.
static long VoiceSamples(const Voice& v) {
    return static_cast<long>(std::ceil(VoiceLength(v) * SAMPLE_RATE));
}
static long VoiceEnd(const Voice& v, long at) {
    return at + static_cast<long>(std::lround(v.start * SAMPLE_RATE)) + VoiceSamples(v);
}

ScoreSize MeasureScore(const SoundScore& s) {
    const double seconds_per_beat = 60.0 / s.tempo;
    ScoreSize size;
    for (const Voice& v : s.voices) {
        size.samples = std::max(size.samples, VoiceEnd(v, 0));
        size.mixed += VoiceSamples(v);
    }
    double last_beat = 0;
    int last_beat_line = 0;
    for (const Part& p : s.parts) {
        const Instrument& inst = s.instruments[p.instrument];
        for (const Note& n : p.notes) {
            if (n.beat + n.beats > last_beat) {
                last_beat = n.beat + n.beats;
                last_beat_line = n.line;
            }
            long at = std::lround(n.beat * seconds_per_beat * SAMPLE_RATE);
            for (const Layer& layer : inst.layers) {
                // The seed does not affect the length, so 0 will do.
                Voice v = NoteVoice(layer, n, n.beats * seconds_per_beat, inst.gate, 0);
                long end = VoiceEnd(v, at);
                if (end > size.samples) {
                    size.samples = end;
                    size.last_line = n.line;
                }
                size.mixed += VoiceSamples(v);
            }
        }
    }
    // A loop is its bars, however far its tails ring.
    if (s.loop) {
        size.samples = std::lround(ScoreBeats(s) * seconds_per_beat * SAMPLE_RATE);
        size.last_line = last_beat_line;
    }
    return size;
}

std::vector<float> RenderScore(const SoundScore& s) {
    const double seconds_per_beat = 60.0 / s.tempo;
    std::vector<float> out;
    if (s.loop) {
        // Allocated before any mixing because MixVoice takes the buffer's size as the loop length.
        out.assign(static_cast<std::size_t>(std::lround(ScoreBeats(s) * seconds_per_beat *
                                                        SAMPLE_RATE)),
                   0.0f);
    }
    for (const Voice& v : s.voices) {
        MixVoice(v, 0, s.loop, out);
    }
    for (const Part& p : s.parts) {
        const Instrument& inst = s.instruments[p.instrument];
        // Starts again for each part, so changing the notes of one part leaves the noise in the
        // others as it was.
        std::uint32_t seed = 0;
        for (const Note& n : p.notes) {
            long at = std::lround(n.beat * seconds_per_beat * SAMPLE_RATE);
            for (const Layer& layer : inst.layers) {
                MixVoice(NoteVoice(layer, n, n.beats * seconds_per_beat, inst.gate, seed++), at,
                         s.loop, out);
            }
        }
    }
    return out;
}

// Reads a letter, an optional # or b, and an octave digit from 0 to 8; on anything else it returns
// false and leaves `hertz` untouched. Octaves begin at c: a4 is 0 steps from a4, c4 is -9 (about
// 261.6), and cb4 comes to -10, the same as b3.
bool NotePitch(const std::string& name, double& hertz) {
    static const int STEPS[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g above c
    if (name.size() < 2 || name.size() > 3) {
        return false;
    }
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    if (letter < 'a' || letter > 'g') {
        return false;
    }
    int step = STEPS[letter - 'a'];
    std::size_t at = 1;
    if (name.size() == 3) {
        if (name[1] == '#') {
            step++;
        } else if (name[1] == 'b') {
            step--;
        } else {
            return false;
        }
        at = 2;
    }
    if (name[at] < '0' || name[at] > '8') {
        return false;
    }
    int octave = name[at] - '0';
    int from_a4 = (octave - 4) * 12 + step - 9;
    hertz = 440.0 * std::pow(2.0, from_a4 / 12.0);
    return true;
}

std::vector<unsigned char> WavBytes(const std::vector<float>& samples) {
    std::vector<unsigned char> b;
    // Bytes are pushed low first, as WAV requires, whatever the byte order of the machine.
    auto u16 = [&b](unsigned v) {
        b.push_back(v & 0xff);
        b.push_back((v >> 8) & 0xff);
    };
    auto u32 = [&u16](std::uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    };
    auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    b.reserve(44 + data_bytes);
    tag("RIFF");
    // This size leaves out the first 8 bytes of the 44-byte header: two samples give 4 data bytes,
    // 40 here and a file of 48.
    u32(36 + data_bytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(SAMPLE_RATE);
    u32(SAMPLE_RATE * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data_bytes);
    for (float f : samples) {
        // Clamping first keeps loud mixes from wrapping around to the opposite sign. A sample of
        // -0.5 becomes -16384, stored as the bytes 00 C0.
        long v = std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<unsigned>(v) & 0xffff);
    }
    return b;
}

// The largest distance from zero in either direction, and 0 for no samples. Above 1, WavBytes
// would flatten the tops.
float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float f : samples) {
        peak = std::max(peak, std::fabs(f));
    }
    return peak;
}
