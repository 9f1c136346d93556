// The mute key as the screen loop polls it: one press mutes or unmutes
// once, however long it is held, and the key is whatever the game says it is.
#include "sound/sound.h"

#include <gtest/gtest.h>

TEST(Sound, EachPressOfTheMuteKeyTogglesTheMuteOnce) {
    SetSoundMuted(false);
    struct {
        bool held;
        bool muted;
    } polls[] = {{false, false}, {true, true},  {true, true},  {true, true},
                 {false, true},  {true, false}, {false, false}};
    for (const auto& p : polls) {
        PollSoundKeys(p.held);
        EXPECT_EQ(p.muted, SoundMuted()) << "held " << p.held;
    }
}
