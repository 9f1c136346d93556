// Animation files that once crashed the game or left the player guessing: a
// huge frame count in a short file, durations that overflow the cycle, and
// an image name missing at the end. Each ends with the reader's message and
// status, and an error line naming the animation file.
#include "anim/anim.h"

#include "support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(AnimationDeathTest, HostileFilesStopWithTheirMessage) {
    TempDir dir;
    WorkIn in(dir.path);
    SaveSolid(dir / "a.bmp", 2, 2, '#');
    struct {
        const char* name;
        const char* text;
        int status;
        const char* stop;
    } cases[] = {
        // Two thousand million frames were once allocated before the first
        // was read: the game died of std::bad_alloc.
        {"huge.anim", "2000000000\na.bmp 1\n", 1,
         "infamy: huge.anim: frame 2 has no image name(.|\n)*Bitmap load failed!"},
        // The sum of the durations overflowed an int.
        {"long.anim", "3 a.bmp 2000000000 a.bmp 2000000000 a.bmp 2000000000", 255,
         "infamy: long.anim: the durations must add up to(.|\n)*Impossible tic count detected "
         "in animation file!"},
        {"long2.anim", "2 a.bmp 2147483647 a.bmp 1", 255, "Impossible tic count"},
        // The loader was handed an empty name and could not say whose it was.
        {"short.anim", "2 a.bmp 1\n", 1,
         "infamy: short.anim: frame 2 has no image name(.|\n)*Bitmap load failed!"},
    };
    for (const auto& c : cases) {
        dir.Write(c.name, c.text);
        EXPECT_FATAL(Animation anim(c.name), c.status, c.stop) << c.name;
    }
    // A million frames of one image once grew the game by 73 MB a second, and
    // an animation that is a FIFO kept it waiting for good.
    std::string many = "2000";
    for (int i = 0; i < 1001; ++i) {
        many += " a.bmp 1";
    }
    dir.Write("many.anim", many);
    EXPECT_FATAL(Animation anim("many.anim"), 255,
                 "infamy: many.anim: more than 1000 frames(.|\n)*Invalid frame count");
    dir.Write("big.anim", "1 a.bmp 1" + std::string(MAX_TEXT_FILE_BYTES, '\n'));
    EXPECT_FATAL(Animation anim("big.anim"), 255,
                 "infamy: big.anim: the file is larger than 1048576 bytes(.|\n)*Invalid frame count");
    ASSERT_EQ(0, mkfifo((dir / "fifo.anim").c_str(), 0600));
    EXPECT_FATAL(Animation anim("fifo.anim"), 255,
                 "infamy: fifo.anim: the file is not a regular file(.|\n)*Invalid frame count");
}

TEST(Animation, AThousandFramesAreRead) {
    TempDir dir;
    WorkIn in(dir.path);
    SaveSolid(dir / "a.bmp", 2, 2, '#');
    std::string text = "1000";
    for (int i = 0; i < 1000; ++i) {
        text += " a.bmp 1";
    }
    Animation anim(dir.Write("full.anim", text));
    EXPECT_EQ(1000, anim.frame_count);
    EXPECT_EQ(anim.frame_array[999].image, anim.GetImage(999));
}

TEST(Animation, TheLongestCycleTheClockCanCountIsRead) {
    TempDir dir;
    WorkIn in(dir.path);
    SaveSolid(dir / "a.bmp", 2, 2, '#');
    Animation anim(dir.Write("max.anim", "2 a.bmp 2147483646 a.bmp 1"));
    EXPECT_EQ(2147483647, anim.tic_sum);
    EXPECT_EQ(anim.frame_array[1].image, anim.GetImage(-1));
    EXPECT_EQ(anim.frame_array[0].image, anim.GetImage(2147483647));
}
