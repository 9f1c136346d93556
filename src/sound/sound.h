// Sound: the device the library opens (or silence), the effects and music
// loaded from the data folder, their volumes, the mute and music pausing.
#pragma once

#include <functional>
#include <string>

enum class Effect {
    SHOT,
    BURST_TROLL,
    BURST_CHILD,
    BURST_OLD,
    JUMP,
    LAND,
    TICK,
    TIME_UP,
    FALL,
    LEVEL_WON,
    COUNT_UP,
    LETTER,
    ACCEPT,
};
constexpr int EFFECT_COUNT = static_cast<int>(Effect::ACCEPT) + 1;

// INTERLUDE is the quiet bed under the picture screens, coming in slowly under
// the sound that ended the level, and after the closing piece. ACT is the
// music of the act being played, as the acts file names it (PlayActMusic);
// the others have files of their own names (MUSIC_FILES).
enum class Music { TITLE, LEVEL, LATE_LEVELS, CLOSING, INTERLUDE, ACT, NONE };
constexpr int MUSIC_FILE_COUNT = static_cast<int>(Music::ACT);
constexpr int MUSIC_COUNT = static_cast<int>(Music::NONE);

// While the clock ticks the music steps back to this share of its volume, so
// that every tick is heard over it.
constexpr int TICKING_MUSIC_PERCENT = 45;

// How the player set up the sound.
struct SoundChoices {
    bool enabled = true;
    int effects_volume = 100;  // 0 to 100
    int music_volume = 100;
    bool muted = false;
};

// Opens the sound device; to be called once the graphics mode is set. With
// `choices.enabled` false no device is asked for. A device that does not open
// leaves the game silent after one line on standard error; the sound
// library's own complaints are kept off it. Then loads every sound file from
// the working directory: one that is missing or malformed is fatal, as a
// picture is. `remember_mute` is called with the new state whenever the mute
// key changes it.
void StartSound(const SoundChoices& choices, std::function<void(bool)> remember_mute = nullptr);

// Starts an effect; `pitch` is 1000 for the sound as it was made, 1100 a tenth higher.
void PlayEffect(Effect effect, int pitch = 1000);
// A shot, a shade higher or lower than the last, so a volley is no machine.
void PlayShot();

// Starts `music` (looping, but for the closing piece) unless it is already on;
// Music::NONE stops whatever plays. Music never stops or starts on a sounding
// sample: it fades out and in over a few milliseconds. The clock's tick makes
// the music step back until the next piece starts.
void PlayMusic(Music music);
// Plays `file`, a WAV file in the working directory, as Music::ACT: loaded
// the first time it is asked for (one that does not load is fatal, as every
// sound is), then as PlayMusic plays a piece; a piece of another act takes
// over from the one playing.
void PlayActMusic(const std::string& file);
// Holds the music where it is (faded out), or lets it go on (faded in).
void PauseMusic(bool paused);

// Looks at the mute key (M, unless the settings bind another), held or not:
// a new press of it mutes or unmutes everything (fading every sound out, or
// the music back in); and frees the voices that have faded out. The screen
// loop calls it as it polls the keys.
void PollSoundKeys(bool mute_held);
bool SoundMuted();
// The volumes from now on (0 to 100); the music playing takes its new one at once.
void SetSoundVolumes(int effects_volume, int music_volume);
void SetSoundMuted(bool muted);
