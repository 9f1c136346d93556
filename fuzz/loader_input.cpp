/*
 * Runs one fuzz input through a check and, if that accepts it, through a library loader under a
 * time limit. StartLoaderInput must run first, since it starts the library and names the file.
 * CheckThenLoad then rewrites that same file for an accepted input, and the load callback reads it
 * back.
 */
#include "loader_input.h"

#include "guard_alloc.h"
#include "scratch.h"

#include "core/library.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

std::string StartLoaderInput(const std::string& name) {
    if (!StartLibrary(SYSTEM_NONE)) {
        std::abort();
    }
    set_color_depth(16);
    // In memory where it can be, unless TMPDIR says where.
    return MakeScratchFolder({TempParent("/dev/shm"), "/tmp"}) + "/" + name;
}

void WriteLoaderInput(const std::string& path, const unsigned char* data, std::size_t size) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size) || close(fd) != 0) {
        std::abort();
    }
}

// Processor time of the calling thread alone, so waiting for the disk or for other processes does
// not count.
static double ThreadMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static double Timed(const std::function<void()>& load) {
    double start = ThreadMs();
    load();
    return ThreadMs() - start;
}

void ExpectLoadWithin(double limit_ms, const std::function<void()>& load) {
    // The second load runs only if the first was too slow, so load must be repeatable: 120 ms and
    // then 90 ms passes a limit of 100.
    if (Timed(load) > limit_ms && Timed(load) > limit_ms) {
        std::fprintf(stderr, "a file that passed the check took over %.0f ms to load\n", limit_ms);
        std::abort();
    }
}

void CheckThenLoad(const unsigned char* data, std::size_t size,
                   const std::function<bool(const unsigned char*, std::size_t)>& check,
                   const std::string& path, double limit_ms, const std::function<void()>& load) {
    unsigned char* copy = GuardedCopy(data, size);
    bool sound = check(copy, size);
    std::free(copy);
    if (sound) {
        WriteLoaderInput(path, data, size);
        ExpectLoadWithin(limit_ms, load);
    }
}
