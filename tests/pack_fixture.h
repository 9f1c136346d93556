// A pack to test with: the game's figures as tiny animations in a data
// folder, and in it a pack of one level won by a shot from the start.
#pragma once

#include "core/datafiles.h"
#include "game/play.h"
#include "packs/pack.h"
#include "playback/playback.h"
#include "support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

inline Pack Loaded(const std::string& folder) {
    Pack pack;
    std::ostringstream complaints;
    EXPECT_TRUE(LoadPack(folder, pack, complaints)) << complaints.str();
    return pack;
}

inline const std::vector<std::string> TWO_OLD_MEN = {
    "..............................", "..............................",
    "..............................", "..............................",
    "..............................", "..............................",
    "..............................", "..............................",
    "..............................", "..S....OO.....................",
    "##############################", "..............................",
};

// The game's figures as tiny one-frame animations in `data` (tall old men
// that stand where the player's shot reaches them), and a pack in `data`'s
// folder "pack" whose one level has TWO_OLD_MEN.
class PackFixture : public ::testing::Test {
  protected:
    TempDir data;
    FakeScreen screen;
    std::string folder;

    void SetUp() override {
        SaveSolid(data / "player.bmp", 10, 20, '#');
        SaveSolid(data / "tall.bmp", 20, 300, 'x');
        SaveSolid(data / "small.bmp", 10, 10, 'b');
        const char* anims[][2] = {
            {CHILD_ANIM, "small.bmp"},  {TROLL_ANIM, "small.bmp"},  {OLD_ANIM, "tall.bmp"},
            {SLOW_ANIM, "player.bmp"},  {FAST_ANIM, "player.bmp"},  {CROUCH_ANIM, "player.bmp"},
            {SHOOT_ANIM, "player.bmp"}};
        for (auto& a : anims) {
            data.Write(a[0], std::string("1 ") + a[1] + " 1\n");
        }
        folder = data / "pack";
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
        for (const char* tile : {"left.bmp", "middle.bmp", "right.bmp"}) {
            SaveSolid(folder + "/" + tile, 32, 32, '#');
        }
        SaveGrid(folder + "/map.bmp", TWO_OLD_MEN);
        WriteList("map.bmp 2 90\n");
        Write(PACK_INFO_FILE, "name = Two old men\nauthor = A. Tester\n");
    }

    void TearDown() override { ReleaseKeysAndPad(); }

    void Write(const std::string& name, const std::string& text) const {
        FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    void WriteList(const std::string& records, int count = 1) const {
        Write(LEVEL_LIST, "left.bmp middle.bmp right.bmp " + std::to_string(count) + "\n" +
                              records);
    }

    // The level won by firing from the start, recorded as a demo from a fresh run.
    Demo RecordedWin() const {
        SteppedClock clock;
        std::ostringstream out;
        DemoRecorder recorder(out);
        ::Run run(folder + "/" + LEVEL_LIST);
        recorder.Begin(run);
        PlayListeners listeners;
        listeners.Add(recorder.Listener());
        Input input;
        key[KEY_SPACE] = 1;
        Settled settled = run.PlayAndSettle(nullptr, nullptr,
                                            clock.Source([&input] { return input.Sample(); }),
                                            listeners);
        key[KEY_SPACE] = 0;
        EXPECT_EQ(WIN, settled.ending);
        recorder.Finish(run.score, "", clock.ticks);
        std::istringstream in(out.str());
        return Demo::Read(in, "recorded");
    }
};

