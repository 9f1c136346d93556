// The level list: any text ends either in a level set that answers every query
// or in one of the reader's own fatal stops, never in a crash.
#include "fuzz_helper.h"
#include "levels/levels.h"

#include <climits>

static Animation* walk = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartHeadless();
    SaveFixture("t.bmp", 4, 3);
    SaveFixture("n.bmp", 1, 1);
    SaveFixture("a.bmp", 6, 4, 2, 1);
    SaveFixture("b.bmp", 3, 2);
    SaveFixture("c.pcx", 5, 5, 4, 0);
    WriteFile("walk.anim", "2 t.bmp 3 b.bmp 2");
    walk = new Animation("walk.anim");
    loaded_bitmaps.clear();
    LeaveWorkDir();
    return 0;
}

static const std::initializer_list<const char*> LIST_STOPS = {
    "Bitmap load failed!", "Level list is malformed!",
    "Tile images must be at least 2 pixels wide!"};
static const std::initializer_list<const char*> QUERY_STOPS = {
    "Level is missing starting position; cannot play!"};

// Every query on every level (the first few of a long list), at the edges and
// beyond of the map.
static void Query(const Levels& set) {
    BITMAP* dest = create_bitmap(40, 30);
    for (int i = 0; i < set.count && i < 4; ++i) {
        set.Width(i);
        set.Height(i);
        set.KillsRequired(i);
        set.TimeLimit(i);
        const float points[] = {-1e9f, -5, -0.5f, 0, 1, 7, 1e9f};
        for (float x : points) {
            for (float y : points) {
                set.Collide(Vec2f(x, y), i);
            }
        }
        try {
            set.StartPos(i);
        } catch (const FatalExit& e) {
            ExpectCleanExit(e, 1, QUERY_STOPS);
        }
        Random random;
        std::vector<Target> targets = set.Targets(i, walk, walk, walk, random);
        for (int step = 0; step < 3; ++step) {
            set.MoveTargets(targets, i);
        }
        for (int x : {INT_MIN / 2, -100, 0, 13, 100000}) {
            set.Draw(x, x / 2, i, targets, dest);
        }
    }
    destroy_bitmap(dest);
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    EnterWorkDir();
    WriteFile("levels", data, size);
    Levels* set = nullptr;
    try {
        set = new Levels("levels");
    } catch (const FatalExit& e) {
        ExpectCleanExit(e, 1, LIST_STOPS);
        FreeLoadedBitmaps();
        return 0;
    }
    // The set owns its bitmaps now.
    loaded_bitmaps.clear();
    Query(*set);
    delete set;
    return 0;
}
