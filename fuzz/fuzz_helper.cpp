// The fuzz build's own fatal unit, in place of src/core/fatal.cpp, and the
// targets' common start-up and fixtures.
#include "fuzz_helper.h"
#include "scratch.h"

#include "core/fatal.h"
#include "harness/headless.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// The throw unwinds the reader's locals up to the target's catch. Bitmaps held by plain pointer
// are not freed by that, which is why the list below exists.
void Fatal(const std::string& message, int status, const std::string& detail) {
    throw FatalExit{message, status, detail};
}

std::vector<BITMAP*> loaded_bitmaps;

// The fuzz build links with --wrap=load_bitmap, so every image the game's
// units load passes through here on its way from the library.
extern "C" BITMAP* __real_load_bitmap(const char* filename, RGB* pal);
extern "C" BITMAP* __wrap_load_bitmap(const char* filename, RGB* pal) {
    BITMAP* image = __real_load_bitmap(filename, pal);
    if (image != nullptr) {
        // A failed load gives null and is left out, so the list has no null entries.
        loaded_bitmaps.push_back(image);
    }
    return image;
}

// Destroys whatever is still listed, so a target must clear the list once another object owns the
// bitmaps, or they would be destroyed twice.
void FreeLoadedBitmaps() {
    for (BITMAP* b : loaded_bitmaps) {
        destroy_bitmap(b);
    }
    loaded_bitmaps.clear();
}

static std::string work_dir;
static std::string start_dir;
static bool in_work_dir = false;

std::string StartHeadless() {
    if (!InstallHeadless()) {
        std::abort();
    }
    char cwd[4096];
    start_dir = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
    work_dir = MakeScratchFolder({TempParent("/tmp")});
    if (chdir(work_dir.c_str()) != 0) {
        std::abort();
    }
    in_work_dir = true;
    // The target spawner traces to standard output; libFuzzer reports on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return work_dir;
}

void LeaveWorkDir() {
    if (chdir(start_dir.c_str()) != 0) {
        std::abort();
    }
    in_work_dir = false;
}

// Only the first call after LeaveWorkDir changes folder; for later inputs the flag saves the
// system call.
void EnterWorkDir() {
    if (!in_work_dir && chdir(work_dir.c_str()) != 0) {
        std::abort();
    }
    in_work_dir = true;
}

void WriteFile(const std::string& path, const unsigned char* data, std::size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // fclose is checked too, because buffered bytes may not reach the file until then. An empty
    // input writes 0 of 0 bytes and passes.
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::abort();
    }
}

void WriteFile(const std::string& path, const std::string& text) {
    WriteFile(path, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// The drawing order decides overlaps: bottom row black, then red, then green in the top left
// corner, so a 1 x 1 image ends up green. The default red position of -1, -1 lies outside and
// putpixel clips it.
void SaveFixture(const std::string& path, int w, int h, int red_x, int red_y) {
    BITMAP* b = create_bitmap(w, h);
    clear_to_color(b, makecol(255, 255, 255));
    for (int x = 0; x < w; ++x) {
        putpixel(b, x, h - 1, makecol(0, 0, 0));
    }
    putpixel(b, red_x, red_y, makecol(255, 0, 0));
    putpixel(b, 0, 0, makecol(0, 255, 0));
    if (save_bitmap(path.c_str(), b, nullptr) != 0) {
        std::abort();
    }
    destroy_bitmap(b);
}

void ExpectCleanExit(const FatalExit& e, int status, std::initializer_list<const char*> known) {
    bool listed = false;
    for (const char* k : known) {
        // Compares the text, not the pointers, so the whole message must match.
        listed = listed || e.message == k;
    }
    if (!listed || e.status != status) {
        std::fprintf(stderr, "unexpected fatal stop: \"%s\", status %d (%s)\n", e.message.c_str(),
                     e.status, e.detail.c_str());
        std::abort();
    }
}
