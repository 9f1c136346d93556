// Runs the unit tests headless: Allegro without a system driver still gives
// memory bitmaps, colours, image files and datafiles.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        return 2;
    }
    set_color_depth(16);
    return RUN_ALL_TESTS();
}
