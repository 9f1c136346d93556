// The mute key as the screens' loops poll it: one press mutes or unmutes
// once, however long it is held, and the key is whatever the game says it is.
#include "sound/sound.h"

#include <gtest/gtest.h>

TEST(Sound, EachPressOfTheMuteKeyTogglesTheMuteOnce) {
    bool held = false;
    MuteWith([&held] { return held; });
    SetSoundMuted(false);
    struct {
        bool held;
        bool muted;
    } polls[] = {{false, false}, {true, true},  {true, true},  {true, true},
                 {false, true},  {true, false}, {false, false}};
    for (const auto& p : polls) {
        held = p.held;
        PollSoundKeys();
        EXPECT_EQ(p.muted, SoundMuted()) << "held " << p.held;
    }
    // Without a way to learn of the key, nothing mutes.
    MuteWith(nullptr);
    PollSoundKeys();
    EXPECT_FALSE(SoundMuted());
}
