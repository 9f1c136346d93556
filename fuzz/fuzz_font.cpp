// Font datafiles through the check, and those that pass it through the
// library's datafile loader and onto a bitmap as text: nothing that passes may
// crash the loader, write past one of its heap blocks, take longer than
// LOAD_LIMIT_MS, or load as anything but a font first.
#include "core/fontcheck.h"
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
static BITMAP* canvas = nullptr;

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
    input_path = input_dir + "/font.dat";
    std::atexit(RemoveInput);
    canvas = create_bitmap(800, 40);
    return 0;
}

static double ThreadMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Loads the input file with every heap block of the loader guarded, and draws
// every character the game prints with the font; returns the processor time.
static double GuardedLoad() {
    double start = ThreadMs();
    GuardAllocations(true);
    DATAFILE* data = load_datafile(input_path.c_str());
    if (data != nullptr) {
        if (data[0].type != DAT_FONT) {
            std::fprintf(stderr, "a datafile that passed the check loaded with no font first\n");
            std::abort();
        }
        FONT* font = static_cast<FONT*>(data[0].dat);
        textout_ex(canvas, font, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0,
                   0, makecol(128, 0, 0), -1);
        textout_ex(canvas, font, "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\xc3\xa9", 0, 20,
                   makecol(0, 0, 0), -1);
        unload_datafile(data);
    }
    GuardAllocations(false);
    return ThreadMs() - start;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    // The check reads a copy that ends at a guard page, so a read past the file traps.
    unsigned char* copy = GuardedCopy(data, size);
    std::string why;
    bool sound = FontBytesAreSound(copy, size, why);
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
