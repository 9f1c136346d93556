/*
 * Changes process-wide state for play without a window: the constructors swap the screen driver,
 * working directory or state folder and the destructors put the old one back, so overlapping
 * objects must end in reverse order.
 */
#include "harness/headless.h"

#include "core/library.h"
#include "paths/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <unistd.h>

bool InstallHeadless() {
    if (!StartLibrary(SYSTEM_NONE)) {
        return false;
    }
    set_color_depth(16);
    return true;
}

FakeScreen::FakeScreen(int w, int h) : saved(gfx_driver) {
    // SCREEN_W and SCREEN_H read w and h through gfx_driver; the driver's other fields, its
    // function pointers among them, stay zero.
    std::memset(&driver, 0, sizeof driver);
    driver.w = w;
    driver.h = h;
    gfx_driver = &driver;
}

FakeScreen::~FakeScreen() {
    gfx_driver = saved;
}

static void EnterOrExit(const std::string& path) {
    if (chdir(path.c_str()) != 0) {
        std::fprintf(stderr, "cannot enter '%s': %s\n", path.c_str(), std::strerror(errno));
        std::exit(2);
    }
}

WorkIn::WorkIn(const std::string& path) {
    char cwd[4096];
    // When getcwd fails, as for a path too long for the buffer, the destructor goes to the root
    // instead.
    previous = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
    EnterOrExit(path);
}

WorkIn::~WorkIn() {
    EnterOrExit(previous);
}

InDataFolder::InDataFolder(const std::string& data) : state(StateFolderInUse()) {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr) {
        error = "cannot tell the working directory: " + std::string(std::strerror(errno));
        return;
    }
    if (chdir(data.c_str()) != 0) {
        error = data + ": cannot enter the data folder: " + std::strerror(errno);
        return;
    }
    // Set only once the folder is entered: after either failure above it stays empty, which tells
    // the destructor to restore nothing.
    previous = cwd;
    UseStateFolder("");
}

InDataFolder::~InDataFolder() {
    if (!previous.empty()) {
        UseStateFolder(state);
        EnterOrExit(previous);
    }
}
