/*
 * Compiles text descriptions of sounds into WAV files. ReadSoundSource turns each line into single
 * voices, instruments made of layers, or notes for an instrument's part, and collects them in a
 * SoundScore; BuildSound renders that score, checks its peak and writes the file. Lines are read
 * once, in order, so an instrument must be defined before its notes, and tempo and meter must be
 * settled before the first note. Limits on length, count and mixing work are checked before
 * rendering starts, and an error names the source and, where one is to blame, its line.
 */
#include "gen.h"
#include "synth.h"

#include "core/wavcheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// The longest sound the game loads: a WAV file of it (a 44-byte header, then
// two bytes a sample) is at most MAX_WAV_FILE_BYTES. A longer one is refused
// while its source is read, before anything is rendered.
const long MOST_SAMPLES = (MAX_WAV_FILE_BYTES - 44) / 2;
// Voices and layers of notes one source may sound: far more than any tune,
// and few enough to hold and to measure in no time.
const long MOST_SOUNDS = 100000;
// Every sound is mixed sample by sample: all of them together may take this
// many times the longest sound, seconds of rendering at most.
const double MOST_MIXED = 16.0 * MOST_SAMPLES;

// Rounds to a tenth of a second, for messages only; the limits themselves are compared in samples.
std::string Seconds(double samples) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", samples / SAMPLE_RATE);
    return text;
}

// Where an error is reported. It only refers to the file name, so it must not outlive that string;
// ReadSoundSource makes a new one for each line. Its Fail never returns, which lets callers go on
// without a dummy result. The `::` is needed because the member's name hides the global function.
struct Place {
    const std::string& file;
    int line;
    [[noreturn]] void Fail(const std::string& what) const { ::Fail(file, line, what); }
};

double Real(const std::string& token, double low, double high, const Place& at,
            const std::string& what) {
    char* end = nullptr;
    double v = std::strtod(token.c_str(), &end);
    // strtod alone is too lenient: it stops quietly at the `s` of `3s`, reads an empty token as 0
    // and accepts `inf` and `nan`. These tests refuse all of that. Both ends of the range below
    // are allowed.
    if (token.empty() || *end != '\0' || !std::isfinite(v)) {
        at.Fail(what + " must be a number, not '" + token + "'");
    }
    if (v < low || v > high) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", low, high);
        at.Fail(what + " " + token + " is outside " + range);
    }
    return v;
}

bool WaveNamed(const std::string& name, Wave& wave) {
    static const std::map<std::string, Wave> WAVES = {
        {"sine", SINE}, {"square", SQUARE}, {"triangle", TRIANGLE}, {"saw", SAW}, {"noise", NOISE}};
    auto found = WAVES.find(name);
    if (found == WAVES.end()) {
        return false;
    }
    wave = found->second;
    return true;
}

// A pitch in hertz or as a note name.
double Pitch(const std::string& token, const Place& at) {
    double hz;
    // Note names are tried first, and whatever is not one must be a number from 1 to 20000. A
    // misspelt note is therefore reported as a bad number.
    if (NotePitch(token, hz)) {
        return hz;
    }
    return Real(token, 1, 20000, at, "the pitch");
}

// The settings after the wave name of a `voice` or `instrument` line. Layer
// settings are allowed only when `layer` is given, the pitch only when not.
void ReadVoiceSettings(const std::vector<std::string>& t, std::size_t i, const Place& at,
                       Voice& v, Layer* layer, Instrument* inst) {
    // Moves i on to the setting's value, and the loop's own ++i then lands on the next setting. In
    // `attack 0.01 decay 0.2`, i goes from `attack` to `0.01` and then to `decay`.
    auto value = [&](const std::string& name) -> const std::string& {
        if (i + 1 >= t.size()) {
            at.Fail("'" + name + "' needs a value");
        }
        return t[++i];
    };
    auto time = [&](const std::string& name) { return Real(value(name), 0, 60, at, name); };
    auto hertz = [&](const std::string& name) { return Real(value(name), 20, 20000, at, name); };
    for (; i < t.size(); ++i) {
        const std::string key = t[i];
        if (key == "pitch" && layer == nullptr) {
            v.pitch = Pitch(value(key), at);
            // A slide is optional, so the next token is only looked at. When it is `to`, i steps
            // onto it and the value after it is the end pitch; otherwise the loop takes that token
            // as the next setting.
            if (i + 1 < t.size() && t[i + 1] == "to") {
                ++i;
                v.pitch_end = Pitch(value("to"), at);
            }
        } else if (key == "at") {
            v.start = time(key);
        } else if (key == "duty") {
            v.duty = Real(value(key), 0.01, 0.99, at, key);
        } else if (key == "vibrato") {
            // Takes two values, depth and then rate; both must be given.
            v.vibrato_depth = Real(value(key), 0, 12, at, "the vibrato's depth");
            v.vibrato_rate = Real(value(key), 0, 50, at, "the vibrato's rate");
        } else if (key == "attack") {
            v.attack = time(key);
        } else if (key == "decay") {
            v.decay = time(key);
        } else if (key == "sustain") {
            v.sustain = Real(value(key), 0, 1, at, key);
        } else if (key == "hold" && layer == nullptr) {
            // Refused for an instrument like the pitch, since each of its notes brings its own
            // length.
            v.hold = time(key);
        } else if (key == "release") {
            v.release = time(key);
        } else if (key == "lowpass") {
            v.lowpass = hertz(key);
            if (i + 1 < t.size() && t[i + 1] == "to") {
                ++i;
                v.lowpass_end = hertz("to");
            }
        } else if (key == "highpass") {
            v.highpass = hertz(key);
        } else if (key == "resonance") {
            v.resonance = Real(value(key), 0.1, 20, at, key);
        } else if (key == "volume") {
            v.volume = Real(value(key), 0, 1, at, key);
        } else if (key == "seed") {
            v.seed = static_cast<std::uint32_t>(Number(value(key), 0, 1000000, at.file, at.line));
        } else if (key == "octave" && layer != nullptr) {
            layer->octave = Number(value(key), -4, 4, at.file, at.line);
        } else if (key == "detune" && layer != nullptr) {
            layer->detune = Real(value(key), -1200, 1200, at, key);
        } else if (key == "slide" && layer != nullptr) {
            layer->slide = Real(value(key), -96, 96, at, key);
        } else if (key == "gate" && inst != nullptr) {
            // Belongs to the whole instrument, not to the layer on this line: given on several
            // layer lines, the last one counts.
            inst->gate = Real(value(key), 0.05, 1, at, key);
        } else {
            at.Fail("'" + key + "' is not a setting of " +
                    (layer != nullptr ? "an instrument" : "a voice"));
        }
    }
}

// The beats of a length such as "8" (an eighth: half a beat) or "4." (dotted quarter).
bool LengthBeats(const std::string& text, double& beats) {
    std::string digits = text;
    bool dotted = !digits.empty() && digits.back() == '.';
    if (dotted) {
        digits.pop_back();
    }
    // A beat is a quarter note whatever the meter is. `8.` gives 0.5 * 1.5 = 0.75 beats. For an
    // unknown length `beats` keeps its old value.
    static const std::map<std::string, double> LENGTHS = {
        {"1", 4}, {"2", 2}, {"4", 1}, {"8", 0.5}, {"16", 0.25}, {"32", 0.125}};
    auto found = LENGTHS.find(digits);
    if (found == LENGTHS.end()) {
        return false;
    }
    beats = found->second * (dotted ? 1.5 : 1);
    return true;
}

// Where a part's next note goes and how long notes are until a length is given.
struct Cursor {
    double beat = 0;
    // The beat at which the bar being written began; each `|` moves it up to `beat`.
    double bar_start = 0;
    double beats = 1;
};

// Counts the voices and note layers read so far; the source is refused at
// the line that takes them past MOST_SOUNDS.
struct SoundCount {
    long sounds = 0;
    void Add(long more, const Place& at) {
        sounds += more;
        if (sounds > MOST_SOUNDS) {
            at.Fail("more than " + std::to_string(MOST_SOUNDS) +
                    " voices and layers of notes in one source");
        }
    }
};

// Reads one line of notes into its instrument's part. The cursor outlives the line, so the next
// line for the same instrument carries on where this one ended, with the same note length, while
// other instruments keep their own place and sound at the same time.
void ReadNotes(const std::vector<std::string>& t, const Place& at, const SoundScore& s, Part& part,
               Cursor& c, SoundCount& count) {
    const int meter = s.meter;
    const long layers = static_cast<long>(s.instruments[part.instrument].layers.size());
    // At tempo 120 a beat lasts half a second, so half of SAMPLE_RATE. This stays right for the
    // notes already read because the tempo cannot change once notes have started.
    const double samples_per_beat = 60.0 / s.tempo * SAMPLE_RATE;
    std::size_t end = t.size();
    int times = 1;
    // A last token such as `x4` plays the line four times. The first token, the instrument's name,
    // is never taken for it.
    if (end > 1 && t[end - 1].size() > 1 && t[end - 1][0] == 'x') {
        times = Number(t[end - 1].substr(1), 1, 64, at.file, at.line);
        end--;
    }
    for (int round = 0; round < times; ++round) {
        for (std::size_t i = 1; i < end; ++i) {
            const std::string& token = t[i];
            if (token == "|") {
                double held = c.beat - c.bar_start;
                // An empty bar passes, so a `|` may open a line whose predecessor closed its bar.
                // Comparing doubles exactly is sound here: every length is a whole number of
                // sixteenths of a beat, which add up without rounding.
                if (held != 0 && held != meter) {
                    char what[96];
                    std::snprintf(what, sizeof what,
                                  "the bar before '|' holds %g beats, not %d", held, meter);
                    at.Fail(what);
                }
                c.bar_start = c.beat;
                continue;
            }
            std::size_t colon = token.find(':');
            std::string pitches = token.substr(0, colon);
            // Writes the length into the cursor, so it holds for the notes that follow: `c4:8 e4
            // g4:4` lasts 0.5, 0.5 and 1 beats.
            if (colon != std::string::npos && !LengthBeats(token.substr(colon + 1), c.beats)) {
                at.Fail("'" + token + "': a length is 1, 2, 4, 8, 16 or 32, maybe dotted");
            }
            // A rest adds no note but still moves the cursor below. A chord such as `a4+c5:2` adds
            // one note for each name, all on the same beat and equally long.
            if (pitches != "r") {
                std::size_t from = 0;
                for (;;) {
                    std::size_t plus = pitches.find('+', from);
                    std::string name = pitches.substr(from, plus - from);
                    Note n;
                    if (!NotePitch(name, n.pitch)) {
                        at.Fail("'" + token + "' is not a note (such as a4, c#5, bb3 or r, "
                                              "then maybe :8 for its length)");
                    }
                    n.beat = c.beat;
                    n.beats = c.beats;
                    n.line = at.line;
                    // Each note sounds every layer its instrument has so far. Layers defined later
                    // add their share in ReadSoundSource.
                    count.Add(layers, at);
                    part.notes.push_back(n);
                    if (plus == std::string::npos) {
                        break;
                    }
                    from = plus + 1;
                }
            }
            c.beat += c.beats;
            // Tested after each token, so a long repeat stops early instead of piling up notes. It
            // sees only the written lengths; the tails after them are measured once the whole
            // source is read.
            if (c.beat * samples_per_beat > MOST_SAMPLES) {
                at.Fail("the notes run past " + Seconds(MOST_SAMPLES) +
                        ", the longest sound the game loads");
            }
        }
    }
}

}  // namespace

SoundScore ReadSoundSource(const std::string& file) {
    SoundScore s;
    std::map<std::string, int> instruments;
    std::map<int, int> part_of;  // instrument -> its part
    // cursors[i] belongs to s.parts[i]; the two must grow together.
    std::vector<Cursor> cursors;
    SoundCount count;
    bool notes_started = false;
    for (const SourceLine& line : MeaningfulLines(file)) {
        Place at{file, line.number};
        std::vector<std::string> t = Tokens(file, line);
        const std::string& word = t[0];
        auto known = instruments.find(word);
        if (word == "tempo" || word == "meter") {
            // ReadNotes has already checked bars and lengths with the old values, so a change now
            // would make those checks worthless.
            if (notes_started) {
                at.Fail("'" + word + "' comes before the notes");
            }
            if (t.size() != 2) {
                at.Fail("'" + word + "' takes one number");
            }
            if (word == "tempo") {
                s.tempo = Real(t[1], 20, 400, at, "the tempo");
            } else {
                s.meter = Number(t[1], 1, 16, file, line.number);
            }
        } else if (word == "loop") {
            if (t.size() != 1) {
                at.Fail("'loop' takes nothing after it");
            }
            s.loop = true;
        } else if (word == "voice") {
            Voice v;
            if (t.size() < 2 || !WaveNamed(t[1], v.wave)) {
                at.Fail("a voice starts with its wave: sine, square, triangle, saw or noise");
            }
            ReadVoiceSettings(t, 2, at, v, nullptr, nullptr);
            count.Add(1, at);
            s.voices.push_back(v);
        } else if (word == "instrument") {
            if (t.size() < 3) {
                at.Fail("an instrument line is 'instrument NAME WAVE settings...'");
            }
            // A name seen before keeps its index, and this line becomes one more layer of that
            // instrument.
            auto [it, added] = instruments.emplace(t[1], static_cast<int>(s.instruments.size()));
            if (added) {
                s.instruments.push_back(Instrument{t[1], {}, 0.9});
            }
            Instrument& inst = s.instruments[it->second];
            Layer layer;
            if (!WaveNamed(t[2], layer.voice.wave)) {
                at.Fail("'" + t[2] + "' is not a wave: sine, square, triangle, saw or noise");
            }
            ReadVoiceSettings(t, 3, at, layer.voice, &layer, &inst);
            // Notes already written for it sound this layer too.
            auto part = part_of.find(it->second);
            // Counts the new layer itself and one more sound for each note already written: after
            // 200 notes a second layer adds 201.
            count.Add(1 + (part == part_of.end()
                               ? 0
                               : static_cast<long>(s.parts[part->second].notes.size())),
                      at);
            inst.layers.push_back(layer);
        } else if (known != instruments.end()) {
            notes_started = true;
            // The size is taken before the push, so it is the index the new part is about to get.
            auto [it, added] = part_of.emplace(known->second, static_cast<int>(s.parts.size()));
            if (added) {
                s.parts.push_back(Part{known->second, {}});
                cursors.emplace_back();
            }
            ReadNotes(t, at, s, s.parts[it->second], cursors[it->second], count);
        } else {
            at.Fail("'" + word + "' is neither a keyword (tempo, meter, loop, voice, "
                                 "instrument) nor an instrument defined above");
        }
    }
    if (s.voices.empty() && s.parts.empty()) {
        Fail(file, 0, "the source makes no sound: it has no voice and no notes");
    }
    if (s.loop && s.parts.empty()) {
        Fail(file, 0, "a loop needs notes: its length is its bars");
    }
    // With every instrument known, the notes' tails are known too.
    ScoreSize size = MeasureScore(s);
    if (size.samples > MOST_SAMPLES) {
        Fail(file, size.last_line,
             "the sound would last " + Seconds(size.samples) + ", longer than the " +
                 Seconds(MOST_SAMPLES) + " of the longest sound the game loads");
    }
    // A source can be short and still costly when many long sounds overlap, so the sum of their
    // lengths has a limit of its own.
    if (size.mixed > MOST_MIXED) {
        Fail(file, 0,
             "its voices and notes add up to " + Seconds(size.mixed) + " of sound to mix, more than " +
                 Seconds(MOST_MIXED));
    }
    return s;
}

// Returns the peak so that a caller can print it. A peak of exactly 1 still passes. The check
// comes before the output is opened, so a refused sound leaves an earlier WAV file as it was.
float BuildSound(const std::string& source, const std::string& wav) {
    std::vector<float> samples = RenderScore(ReadSoundSource(source));
    float peak = Peak(samples);
    if (peak > 1) {
        char what[96];
        std::snprintf(what, sizeof what, "it would clip: its peak is %.2f, above 1; lower the volumes",
                      peak);
        Fail(source, 0, what);
    }
    std::vector<unsigned char> bytes = WavBytes(samples);
    FILE* f = std::fopen(wav.c_str(), "wb");
    // The tests run in this order: nothing is written without an open file, and closing is checked
    // too because buffered data may fail to reach the disk only then.
    if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
        Fail(wav, 0, "cannot write the sound");
    }
    return peak;
}

void BuildSounds(const std::string& dir, const std::string& out) {
    for (const std::string& name : FilesEndingIn(dir, ".txt", "folder of sound sources")) {
        // The four characters cut off are the `.txt` that the listing asked for: door.txt becomes
        // door.wav.
        BuildSound(dir + "/" + name, out + "/" + name.substr(0, name.size() - 4) + ".wav");
    }
}
