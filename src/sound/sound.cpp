#include "sound/sound.h"

#include "core/datafiles.h"
#include "core/fatal.h"
#include "core/wavcheck.h"

#include <allegro.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

static_assert(sizeof EFFECT_FILES / sizeof EFFECT_FILES[0] == EFFECT_COUNT,
              "a sound file for every effect");
static_assert(sizeof MUSIC_FILES / sizeof MUSIC_FILES[0] == MUSIC_FILE_COUNT,
              "a sound file for every piece of music");

namespace {

// Effects overlap (a volley, bursts, the clock): room for all of them and the music.
const int VOICES = 16;
const int FULL_VOLUME = 255;
const int CENTRE = 128;
// How far a shot's pitch may stray from the one it was made at, in thousandths.
const int SHOT_SPREAD = 40;
// A sound that stops fades out: cut on a sounding sample, it would click.
// The library's mixer moves a ramp on once every mixing period (512 frames,
// 12 ms), so a fade is a staircase whose last step is a small jump to
// silence. It falls quickly to a knee, then slowly to nothing, so that the
// last steps are tiny. Music that starts or comes back fades in over
// FADE_IN_MS, in steps small for the same reason.
const int FADE_TO_KNEE_MS = 50;
const int KNEE_VOLUME = 32;
const int FADE_FROM_KNEE_MS = 60;
const int FADE_IN_MS = 250;
// The bed under a picture comes in slowly, under the sting that ends the level.
const int BED_FADE_IN_MS = 1500;
// The music steps back this gently when the clock starts ticking.
const int STEP_BACK_MS = 120;
// At the end of the game the fades are waited for (the mixer runs ahead of
// the sound card by its queue of 35 ms), but not for ever.
const int LAST_FADE_MOST_MS = 250;
const int MIXER_QUEUE_MS = 60;
// The library's voices, of which play_sample and allocate_voice hand out numbers.
const int LIBRARY_VOICES = 256;

// A voice fading out; once silent a music voice is freed, an effect's frees itself.
struct Fade {
    int voice;
    bool past_knee;
    bool free_when_silent;
};

struct State {
    bool heard = false;
    SoundChoices choices;
    std::function<void(bool)> remember_mute;
    SAMPLE* effects[EFFECT_COUNT] = {};
    SAMPLE* music[MUSIC_COUNT] = {};
    // The acts' pieces as they were first asked for; music[ACT] is one of them.
    std::map<std::string, SAMPLE*> act_pieces;
    Music playing = Music::NONE;
    int voice = -1;
    bool paused = false;
    // Where the music was held for the pause: it fades out, and a fresh voice
    // takes it up from there (a stopped voice started again jumps in).
    int held_position = 0;
    bool stepped_back = false;
    std::vector<Fade> fades;
    bool mute_key_down = false;
    // The shots' own sequence, so sound draws nothing from the game's random numbers.
    unsigned shot_state = 12345;
};
State state;

int Scaled(int volume) {
    return volume * FULL_VOLUME / 100;
}

int MusicVolume() {
    if (state.choices.muted) {
        return 0;
    }
    int volume = Scaled(state.choices.music_volume);
    return state.stepped_back ? volume * TICKING_MUSIC_PERCENT / 100 : volume;
}

void QuietHandler(const char*, int, const char*, int, const char*, ...) {}

// The ALSA library prints its complaints (no card, no control device) to
// standard error unless it is given a handler of its own. It is loaded here
// before the library's sound module loads it, and stays: the module then uses
// this same copy, handler and all.
void QuietenAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (alsa == nullptr) {
        return;
    }
    auto set_handler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler != nullptr) {
        set_handler(QuietHandler);
    }
}

// Runs `open` with standard error pointed at /dev/null, for what the sound
// drivers print without asking.
template <typename F> int WithoutStderr(F open) {
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) {
        dup2(null, STDERR_FILENO);
    }
    int result = open();
    if (saved >= 0 && null >= 0) {
        dup2(saved, STDERR_FILENO);
    }
    if (null >= 0) {
        close(null);
    }
    if (saved >= 0) {
        close(saved);
    }
    return result;
}

// The library's ALSA driver mixes this many frames a period, and keeps this
// many periods queued: a new sound is heard after at most their length
// (3 x 512 frames at 44100 Hz: 35 ms), and the queue still rides out a busy moment.
const char ALSA_BUFFER[] = "[sound]\nalsa_fragsize = 512\nalsa_numfrags = 3\n";

bool OpenDevice() {
    QuietenAlsa();
    override_config_data(ALSA_BUFFER, sizeof ALSA_BUFFER - 1);
    reserve_voices(VOICES, 0);
    // When every driver fails, the library's error names the last one tried,
    // which says nothing useful; the one line just says there is no sound.
    bool opened =
        WithoutStderr([] { return install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr); }) == 0;
    if (!opened) {
        install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    }
    if (!opened || digi_driver == nullptr || digi_driver->id == DIGI_NONE) {
        std::fprintf(stderr, "infamy: no sound device could be opened; the game plays silently\n");
        return false;
    }
    return true;
}

SAMPLE* Load(const char* file) {
    std::string why;
    SAMPLE* sample = WavFileIsSound(file, why) ? load_wav(file) : nullptr;
    if (sample == nullptr) {
        Fatal("Sound load failed!", 1,
              std::string("cannot load sound '") + file + "'" + (why.empty() ? "" : ": " + why));
    }
    return sample;
}

void FadeOut(int voice, bool free_when_silent) {
    int volume = voice_get_volume(voice);
    if (volume > 0) {
        voice_ramp_volume(voice, FADE_TO_KNEE_MS, std::min(KNEE_VOLUME, volume));
    }
    for (Fade& f : state.fades) {
        if (f.voice == voice) {
            f.past_knee = false;
            f.free_when_silent = f.free_when_silent || free_when_silent;
            return;
        }
    }
    state.fades.push_back({voice, false, free_when_silent});
}

// The music comes back: its voice no longer fades.
void StopFading(int voice) {
    auto& fades = state.fades;
    fades.erase(std::remove_if(fades.begin(), fades.end(),
                               [voice](const Fade& f) { return f.voice == voice; }),
                fades.end());
}

// The music voice fades out and is freed once it is silent.
void RetireVoice() {
    if (state.voice >= 0) {
        FadeOut(state.voice, true);
        state.voice = -1;
    }
    state.playing = Music::NONE;
    state.stepped_back = false;
}

// Takes each fading voice on: from the knee down to silence, then freed.
// True when no fade is left.
bool FollowFades() {
    auto& fades = state.fades;
    for (std::size_t i = 0; i < fades.size();) {
        Fade& f = fades[i];
        int volume = voice_get_volume(f.voice);
        bool done = volume <= 0;
        if (!done && !f.past_knee && volume <= KNEE_VOLUME) {
            voice_ramp_volume(f.voice, FADE_FROM_KNEE_MS, 0);
            f.past_knee = true;
        }
        if (done) {
            if (f.free_when_silent) {
                deallocate_voice(f.voice);
            }
            f = fades.back();
            fades.pop_back();
        } else {
            ++i;
        }
    }
    return fades.empty();
}

// The library's mixer leaves a voice at volume 0 alone, ramp and all, until
// a later period lifts it with a jump: a ramp up starts from the faintest volume.
const int FAINTEST = 1;

void RampUp(int voice, int ms, int volume) {
    voice_set_volume(voice, std::max(FAINTEST, voice_get_volume(voice)));
    voice_ramp_volume(voice, ms, volume);
}

void StartMusic(Music music, int fade_in_ms, int position = 0) {
    state.playing = music;
    if (state.paused) {
        state.held_position = position;
        return;
    }
    state.voice = allocate_voice(state.music[static_cast<int>(music)]);
    if (state.voice < 0) {
        return;
    }
    voice_set_playmode(state.voice, music == Music::CLOSING ? PLAYMODE_PLAY : PLAYMODE_LOOP);
    voice_set_volume(state.voice, 0);
    voice_set_pan(state.voice, CENTRE);
    voice_set_position(state.voice, position);
    voice_start(state.voice);
    RampUp(state.voice, fade_in_ms, MusicVolume());
}

// Every voice that sounds, music and effects, fades to silence.
void FadeEveryVoice() {
    for (int v = 0; v < LIBRARY_VOICES; ++v) {
        if (voice_check(v) != nullptr && voice_get_position(v) >= 0) {
            FadeOut(v, false);
        }
    }
}

// At exit the library stops the sound device wherever its voices are: they
// fade first, and the silence reaches the device.
void FadeOutAtExit() {
    if (!state.heard) {
        return;
    }
    FadeEveryVoice();
    for (int waited = 0; waited < LAST_FADE_MOST_MS && !FollowFades(); ++waited) {
        rest(1);
    }
    rest(MIXER_QUEUE_MS);
}

// The closing piece plays once; the bed goes on under the picture after it.
void FollowTheClosingPiece() {
    if (state.playing == Music::CLOSING && state.voice >= 0 && voice_get_position(state.voice) < 0) {
        RetireVoice();
        StartMusic(Music::INTERLUDE, BED_FADE_IN_MS);
    }
}

// Takes the fades on; the bed follows the closing piece.
void Service() {
    if (!state.heard) {
        return;
    }
    FollowFades();
    FollowTheClosingPiece();
}

} // namespace

void StartSound(const SoundChoices& choices, std::function<void(bool)> remember_mute) {
    state.choices = choices;
    state.remember_mute = std::move(remember_mute);
    if (choices.enabled) {
        state.heard = OpenDevice();
        if (state.heard) {
            std::atexit(FadeOutAtExit);
        }
    } else {
        install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    }
    for (int e = 0; e < EFFECT_COUNT; ++e) {
        state.effects[e] = Load(EFFECT_FILES[e]);
    }
    for (int m = 0; m < MUSIC_FILE_COUNT; ++m) {
        state.music[m] = Load(MUSIC_FILES[m]);
    }
}

void PlayActMusic(const std::string& file) {
    if (!state.heard) {
        return;
    }
    SAMPLE*& piece = state.act_pieces[file];
    if (piece == nullptr) {
        piece = Load(file.c_str());
    }
    SAMPLE*& act = state.music[static_cast<int>(Music::ACT)];
    if (act != piece && state.playing == Music::ACT) {
        PlayMusic(Music::NONE);
    }
    act = piece;
    PlayMusic(Music::ACT);
}

void PlayEffect(Effect effect, int pitch) {
    if (!state.heard || state.choices.muted || state.choices.effects_volume == 0) {
        return;
    }
    play_sample(state.effects[static_cast<int>(effect)], Scaled(state.choices.effects_volume),
                CENTRE, pitch, 0);
    if (effect == Effect::TICK && !state.stepped_back) {
        state.stepped_back = true;
        if (state.voice >= 0 && !state.paused) {
            voice_ramp_volume(state.voice, STEP_BACK_MS, MusicVolume());
        }
    }
}

void PlayShot() {
    state.shot_state = state.shot_state * 1103515245u + 12345u;
    int shade = static_cast<int>((state.shot_state >> 16) % (2 * SHOT_SPREAD + 1)) - SHOT_SPREAD;
    PlayEffect(Effect::SHOT, 1000 + shade);
}

void PlayMusic(Music music) {
    if (!state.heard || music == state.playing) {
        return;
    }
    Service();
    RetireVoice();
    if (music != Music::NONE) {
        StartMusic(music, music == Music::INTERLUDE ? BED_FADE_IN_MS : FADE_IN_MS);
    }
}

void PauseMusic(bool paused) {
    if (!state.heard || paused == state.paused) {
        return;
    }
    if (paused) {
        Music held = state.playing;
        bool stepped_back = state.stepped_back;
        state.held_position = state.voice >= 0 ? std::max(0, voice_get_position(state.voice)) : 0;
        RetireVoice();
        state.playing = held;
        state.stepped_back = stepped_back;
        state.paused = true;
        return;
    }
    state.paused = false;
    if (state.playing != Music::NONE) {
        StartMusic(state.playing, FADE_IN_MS, state.held_position);
    }
}

bool SoundMuted() {
    return state.choices.muted;
}

void SetSoundMuted(bool muted) {
    state.choices.muted = muted;
    if (!state.heard) {
        return;
    }
    if (muted) {
        FadeEveryVoice();
    } else if (state.voice >= 0 && !state.paused) {
        StopFading(state.voice);
        RampUp(state.voice, FADE_IN_MS, MusicVolume());
    }
}

void SetSoundVolumes(int effects_volume, int music_volume) {
    state.choices.effects_volume = effects_volume;
    state.choices.music_volume = music_volume;
    // Ramped, as a step of the volume in one sample would click.
    if (state.heard && state.voice >= 0) {
        voice_ramp_volume(state.voice, STEP_BACK_MS, MusicVolume());
    }
}

void PollSoundKeys(bool mute_held) {
    Service();
    bool down = mute_held;
    if (down && !state.mute_key_down) {
        SetSoundMuted(!state.choices.muted);
        if (state.remember_mute) {
            state.remember_mute(state.choices.muted);
        }
    }
    state.mute_key_down = down;
}
