// The acts file: any text ends either in acts that draw their backdrops from
// any view, or in a complaint naming its line, never in a crash or a stop.
#include "fuzz_helper.h"
#include "levels/levels.h"

#include <climits>

static Levels* set = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartHeadless();
    SaveFixture("t.bmp", 4, 3);
    SaveFixture("a.bmp", 6, 4, 2, 1);
    SaveFixture("sky.bmp", 1, 7);
    SaveFixture("wide.bmp", 300, 5);
    WriteFile("levels", "t.bmp t.bmp t.bmp 3 a.bmp 1 9 a.bmp 1 9 a.bmp 1 9");
    set = new Levels("levels");
    loaded_bitmaps.clear();
    LeaveWorkDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    EnterWorkDir();
    WriteFile("acts", data, size);
    std::string error = set->acts.Read("acts", set->count, set->TileWidth(), set->TileHeight());
    if (!error.empty() && (error.rfind("acts:", 0) != 0 || !set->acts.acts.empty())) {
        __builtin_trap();
    }
    // The acts own their images now.
    loaded_bitmaps.clear();
    BITMAP* dest = create_bitmap(800, 600);
    for (int i = 0; i < set->count; ++i) {
        for (int x : {INT_MIN / 2, -100, 0, 13, 100000, INT_MAX / 2}) {
            set->DrawBackground(x, x / 3, i, dest);
            set->Draw(x, x / 3, i, {}, dest);
        }
    }
    destroy_bitmap(dest);
    set->acts.acts.clear();
    return 0;
}
