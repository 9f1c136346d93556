// Runs the unit tests headless: Allegro without a system driver still gives
// memory bitmaps, colours, image files and datafiles.
#include "harness/headless.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    if (!InstallHeadless()) {
        return 2;
    }
    return RUN_ALL_TESTS();
}
