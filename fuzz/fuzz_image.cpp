// Image or sound files of one format (FUZZ_EXTENSION) through the check, and
// those that pass it through the library's loader: nothing that passes may
// crash the loader, write past one of its heap blocks or take longer than
// LOAD_LIMIT_MS.
#include "core/imagecheck.h"
#include "core/wavcheck.h"
#include "guard_alloc.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>

static const double LOAD_LIMIT_MS = 100;
static std::string input_path;
static std::string input_dir;

static void RemoveInput() {
    unlink(input_path.c_str());
    rmdir(input_dir.c_str());
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::abort();
    }
    set_color_depth(16);
    char dir[] = "/dev/shm/infamy-fuzz-XXXXXX";
    char fallback[] = "/tmp/infamy-fuzz-XXXXXX";
    const char* made = mkdtemp(dir);
    if (made == nullptr) {
        made = mkdtemp(fallback);
    }
    if (made == nullptr) {
        std::abort();
    }
    input_dir = made;
    input_path = input_dir + "/input." FUZZ_EXTENSION;
    std::atexit(RemoveInput);
    return 0;
}

static double ThreadMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Loads the input file with every heap block of the loader guarded; returns the
// processor time it took.
static const bool WAV = std::string(FUZZ_EXTENSION) == "wav";

static double GuardedLoad() {
    double start = ThreadMs();
    GuardAllocations(true);
    BITMAP* image = WAV ? nullptr : load_bitmap(input_path.c_str(), nullptr);
    SAMPLE* sample = WAV ? load_wav(input_path.c_str()) : nullptr;
    GuardAllocations(false);
    double took = ThreadMs() - start;
    if (image != nullptr) {
        destroy_bitmap(image);
    }
    if (sample != nullptr) {
        destroy_sample(sample);
    }
    return took;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    // The check reads a copy that ends at a guard page, so a read past the file traps.
    unsigned char* copy = GuardedCopy(data, size);
    std::string why;
    bool sound = WAV ? WavBytesAreSound(copy, size, why)
                     : ImageBytesAreSound(FUZZ_EXTENSION, copy, size, why);
    std::free(copy);
    if (!sound) {
        return 0;
    }
    int fd = open(input_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size) || close(fd) != 0) {
        std::abort();
    }
    // Timed twice before it counts, so a busy machine alone does not fail it.
    if (GuardedLoad() > LOAD_LIMIT_MS && GuardedLoad() > LOAD_LIMIT_MS) {
        std::fprintf(stderr, "a file that passed the check took over %.0f ms to load\n",
                     LOAD_LIMIT_MS);
        std::abort();
    }
    return 0;
}
