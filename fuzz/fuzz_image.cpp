// Image or sound files of one format (FUZZ_EXTENSION) through the check, and
// those that pass it through the library's loader: nothing that passes may
// crash the loader, write past one of its heap blocks or take longer than
// LOAD_LIMIT_MS.
#include "core/imagecheck.h"
#include "core/wavcheck.h"
#include "guard_alloc.h"
#include "loader_input.h"

#include <allegro.h>

#include <cstdlib>
#include <string>

static const double LOAD_LIMIT_MS = 100;
static std::string input_path;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input_path = StartLoaderInput("input." FUZZ_EXTENSION);
    return 0;
}

// Loads the input file with every heap block of the loader guarded.
static const bool WAV = std::string(FUZZ_EXTENSION) == "wav";

static void GuardedLoad() {
    GuardAllocations(true);
    BITMAP* image = WAV ? nullptr : load_bitmap(input_path.c_str(), nullptr);
    SAMPLE* sample = WAV ? load_wav(input_path.c_str()) : nullptr;
    GuardAllocations(false);
    if (image != nullptr) {
        destroy_bitmap(image);
    }
    if (sample != nullptr) {
        destroy_sample(sample);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    auto check = [](const unsigned char* bytes, std::size_t length) {
        std::string why;
        return WAV ? WavBytesAreSound(bytes, length, why)
                   : ImageBytesAreSound(FUZZ_EXTENSION, bytes, length, why);
    };
    CheckThenLoad(data, size, check, input_path, LOAD_LIMIT_MS, GuardedLoad);
    return 0;
}
