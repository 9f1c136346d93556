// Animation files: any text ends either in an animation whose frame lookup and
// drawing work at every time or in one of the reader's own fatal stops.
#include "anim/anim.h"
#include "fuzz_helper.h"

#include <climits>
#include <cstdlib>
#include <new>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartHeadless();
    SaveFixture("a.bmp", 3, 5);
    SaveFixture("b.bmp", 1, 1);
    SaveFixture("c.tga", 8, 2);
    LeaveWorkDir();
    return 0;
}

static const std::initializer_list<const char*> ANIM_STOPS = {
    "Invalid frame count in animation file!", "Impossible tic count detected in animation file!"};

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    EnterWorkDir();
    WriteFile("x.anim", data, size);
    // Built in storage of the target's own, so that the frame array of a
    // constructor that stopped can still be found and freed.
    alignas(Animation) unsigned char storage[sizeof(Animation)];
    Animation* anim = nullptr;
    try {
        anim = new (storage) Animation("x.anim");
    } catch (const FatalExit& e) {
        // A frame image that does not load stops with the loader's status.
        if (e.message == "Bitmap load failed!") {
            ExpectCleanExit(e, 1, {"Bitmap load failed!"});
        } else {
            ExpectCleanExit(e, -1, ANIM_STOPS);
        }
        // The reader lets each image go as soon as its sprites are made and
        // releases the frames it had read.
        delete[] reinterpret_cast<Animation*>(storage)->frame_array;
        loaded_bitmaps.clear();
        return 0;
    }
    loaded_bitmaps.clear();
    BITMAP* dest = create_bitmap(20, 20);
    for (int t : {INT_MIN, INT_MIN + 1, -anim->tic_sum, -1, 0, 1, anim->tic_sum, INT_MAX}) {
        if (anim->GetImage(t) == nullptr) {
            std::abort();
        }
        anim->Draw2(10, 10, t, t % 2 == 0 ? 1.0f : -1.0f, dest);
    }
    destroy_bitmap(dest);
    anim->~Animation();
    return 0;
}
