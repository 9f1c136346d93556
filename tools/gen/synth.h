// The generator's synthesiser: voices (an oscillator or noise under an
// envelope, with pitch slides, vibrato and filters), the score renderer that
// plays notes on instruments made of the same voices, and the WAV writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every sound is rendered as 16-bit mono at this rate.
constexpr int SAMPLE_RATE = 22050;

enum Wave { SINE, SQUARE, TRIANGLE, SAW, NOISE };

// One layer of a sound. Times are in seconds, pitches in hertz; for NOISE the
// pitch is how often a new random value is drawn (the sample rate by default:
// white noise; lower is grittier and darker).
struct Voice {
    Wave wave = SINE;
    double start = 0;
    double pitch = 440;
    // The pitch the voice slides to, exponentially over its whole length; 0 keeps it.
    double pitch_end = 0;
    // Square waves only: the part of each period spent high.
    double duty = 0.5;
    double vibrato_depth = 0;  // semitones
    double vibrato_rate = 0;   // hertz
    // The envelope: rise to full level, fall to the sustain level, stay there
    // for `hold`, fade to silence.
    double attack = 0.005;
    double decay = 0;
    double sustain = 1;
    double hold = 0;
    double release = 0.05;
    // Resonant filters; 0 leaves them out. The low-pass may sweep to `lowpass_end`.
    double lowpass = 0;
    double lowpass_end = 0;
    double highpass = 0;
    double resonance = 0.707;
    double volume = 0.5;
    std::uint32_t seed = 1;
};

// Seconds from the voice's start to the end of its release.
double VoiceLength(const Voice& v);

// Adds the voice into `out` from sample `at` on (plus its own start time). With
// `wrap`, what runs past the end comes round to the beginning, so a loop's
// last notes ring on into its first; otherwise `out` grows to hold it all.
void MixVoice(const Voice& v, long at, bool wrap, std::vector<float>& out);

// A note of a score: its start and length in beats, its pitch in hertz.
struct Note {
    double beat = 0;
    double beats = 1;
    double pitch = 440;
    // The line of the source it was written on, for a complaint about it.
    int line = 0;
};

// An instrument is one or more layers played together for each note; their
// pitches are relative: `octave` shifts and `detune` (cents) spreads them.
struct Layer {
    Voice voice;
    int octave = 0;
    double detune = 0;
    double slide = 0;  // semitones over the note's sound
};
struct Instrument {
    std::string name;
    std::vector<Layer> layers;
    // The part of a note's length its key is held; the release follows.
    double gate = 0.9;
};
struct Part {
    int instrument = 0;
    std::vector<Note> notes;
};
struct SoundScore {
    double tempo = 120;  // beats a minute
    int meter = 4;       // beats in a bar
    bool loop = false;
    // Effects: layers played once, at their own start times.
    std::vector<Voice> voices;
    std::vector<Instrument> instruments;
    std::vector<Part> parts;
};

// The beat the score's last note ends on, rounded up to a whole bar.
double ScoreBeats(const SoundScore& s);

// What rendering `s` takes, found without rendering it: the samples
// RenderScore returns, the samples of all its voices mixed in (each voice and
// each layer of each note counted for its own length), and the line of the
// note whose sound ends last (0 when a voice does).
struct ScoreSize {
    long samples = 0;
    double mixed = 0;
    int last_line = 0;
};
ScoreSize MeasureScore(const SoundScore& s);

// The samples of the score, from -1 to 1 at full scale. A loop is exactly its
// bars long and its tails wrap round; anything else lasts until its last sound
// has died away.
std::vector<float> RenderScore(const SoundScore& s);

// The pitch of a note name such as "a4" (440 Hz), "c#5" or "bb2"; false when
// `name` is not one.
bool NotePitch(const std::string& name, double& hertz);

// A RIFF WAVE file of 16-bit mono PCM at SAMPLE_RATE. The samples must lie in
// -1 .. 1.
std::vector<unsigned char> WavBytes(const std::vector<float>& samples);

// The largest magnitude among the samples.
float Peak(const std::vector<float>& samples);

// Reads a sound source (see assets/sounds/README.md); errors end the generator
// with the file and line.
SoundScore ReadSoundSource(const std::string& file);

// Renders the source `source` to the WAV file `wav`; returns its peak. A sound
// that would clip ends the generator.
float BuildSound(const std::string& source, const std::string& wav);

// Renders every source `<name>.txt` in `dir` to `<name>.wav` in `out`; a sound
// that would clip ends the generator.
void BuildSounds(const std::string& dir, const std::string& out);
