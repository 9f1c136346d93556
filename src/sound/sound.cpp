#include "sound/sound.h"

#include "core/datafiles.h"
#include "core/fatal.h"
#include "core/wavcheck.h"

#include <allegro.h>

#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

static_assert(sizeof EFFECT_FILES / sizeof EFFECT_FILES[0] == EFFECT_COUNT,
              "a sound file for every effect");
static_assert(sizeof MUSIC_FILES / sizeof MUSIC_FILES[0] == MUSIC_COUNT,
              "a sound file for every piece of music");

namespace {

// Effects overlap (a volley, bursts, the clock): room for all of them and the music.
const int VOICES = 16;
const int FULL_VOLUME = 255;
const int CENTRE = 128;
// How far a shot's pitch may stray from the one it was made at, in thousandths.
const int SHOT_SPREAD = 40;

struct State {
    bool heard = false;
    SoundChoices choices;
    std::function<void(bool)> remember_mute;
    std::function<bool()> mute_held;
    SAMPLE* effects[EFFECT_COUNT] = {};
    SAMPLE* music[MUSIC_COUNT] = {};
    Music playing = Music::NONE;
    int voice = -1;
    bool paused = false;
    bool mute_key_down = false;
    // The shots' own sequence, so sound draws nothing from the game's random numbers.
    unsigned shot_state = 12345;
};
State state;

int Scaled(int volume) {
    return volume * FULL_VOLUME / 100;
}

int MusicVolume() {
    return state.choices.muted ? 0 : Scaled(state.choices.music_volume);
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

void StopVoice() {
    if (state.voice >= 0) {
        deallocate_voice(state.voice);
        state.voice = -1;
    }
    state.playing = Music::NONE;
}

} // namespace

void StartSound(const SoundChoices& choices, std::function<void(bool)> remember_mute) {
    state.choices = choices;
    state.remember_mute = std::move(remember_mute);
    if (choices.enabled) {
        state.heard = OpenDevice();
    } else {
        install_sound(DIGI_NONE, MIDI_NONE, nullptr);
    }
    for (int e = 0; e < EFFECT_COUNT; ++e) {
        state.effects[e] = Load(EFFECT_FILES[e]);
    }
    for (int m = 0; m < MUSIC_COUNT; ++m) {
        state.music[m] = Load(MUSIC_FILES[m]);
    }
}

bool SoundHeard() {
    return state.heard;
}

void PlayEffect(Effect effect, int pitch) {
    if (!state.heard || state.choices.muted || state.choices.effects_volume == 0) {
        return;
    }
    play_sample(state.effects[static_cast<int>(effect)], Scaled(state.choices.effects_volume),
                CENTRE, pitch, 0);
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
    StopVoice();
    if (music == Music::NONE) {
        return;
    }
    state.voice = allocate_voice(state.music[static_cast<int>(music)]);
    if (state.voice < 0) {
        return;
    }
    state.playing = music;
    voice_set_playmode(state.voice, music == Music::CLOSING ? PLAYMODE_PLAY : PLAYMODE_LOOP);
    voice_set_volume(state.voice, MusicVolume());
    voice_set_pan(state.voice, CENTRE);
    if (!state.paused) {
        voice_start(state.voice);
    }
}

void PauseMusic(bool paused) {
    if (paused == state.paused) {
        return;
    }
    state.paused = paused;
    if (state.voice >= 0) {
        if (paused) {
            voice_stop(state.voice);
        } else {
            voice_start(state.voice);
        }
    }
}

bool SoundMuted() {
    return state.choices.muted;
}

void SetSoundMuted(bool muted) {
    state.choices.muted = muted;
    if (state.voice >= 0) {
        voice_set_volume(state.voice, MusicVolume());
    }
}

void MuteWith(std::function<bool()> held) {
    state.mute_held = std::move(held);
}

void SetSoundVolumes(int effects_volume, int music_volume) {
    state.choices.effects_volume = effects_volume;
    state.choices.music_volume = music_volume;
    if (state.voice >= 0) {
        voice_set_volume(state.voice, MusicVolume());
    }
}

void PollSoundKeys() {
    bool down = state.mute_held && state.mute_held();
    if (down && !state.mute_key_down) {
        SetSoundMuted(!state.choices.muted);
        if (state.remember_mute) {
            state.remember_mute(state.choices.muted);
        }
    }
    state.mute_key_down = down;
}
