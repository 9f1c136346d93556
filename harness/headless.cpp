#include "harness/headless.h"

#include "core/datafiles.h"
#include "core/library.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <ftw.h>
#include <unistd.h>

bool InstallHeadless() {
    if (!StartLibrary(SYSTEM_NONE)) {
        return false;
    }
    set_color_depth(16);
    return true;
}

FakeScreen::FakeScreen(int w, int h) : saved(gfx_driver) {
    std::memset(&driver, 0, sizeof driver);
    driver.w = w;
    driver.h = h;
    gfx_driver = &driver;
}

FakeScreen::~FakeScreen() {
    gfx_driver = saved;
}

std::string LinkDataFiles(const std::string& data, const std::string& into) {
    DIR* dir = opendir(data.c_str());
    if (dir == nullptr) {
        return data + ": cannot read the data folder";
    }
    std::string error;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || IsStateFile(name)) {
            continue;
        }
        if (symlink((data + "/" + name).c_str(), (into + "/" + name).c_str()) != 0) {
            error = into + "/" + name + ": cannot make the link";
            break;
        }
    }
    closedir(dir);
    return error;
}

static void EnterOrExit(const std::string& path) {
    if (chdir(path.c_str()) != 0) {
        std::fprintf(stderr, "cannot enter '%s': %s\n", path.c_str(), std::strerror(errno));
        std::exit(2);
    }
}

WorkIn::WorkIn(const std::string& path) {
    char cwd[4096];
    previous = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "/";
    EnterOrExit(path);
}

WorkIn::~WorkIn() {
    EnterOrExit(previous);
}

DataMirror::DataMirror(const std::string& data) {
    char absolute[PATH_MAX];
    if (realpath(data.c_str(), absolute) == nullptr) {
        error = data + ": no such data folder";
        return;
    }
    char folder[] = "/tmp/infamy-data-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        error = "cannot make a temporary folder";
        return;
    }
    path = folder;
    error = LinkDataFiles(absolute, path);
}

static int RemoveEntry(const char* p, const struct stat*, int, struct FTW*) {
    return remove(p);
}

DataMirror::~DataMirror() {
    if (!path.empty()) {
        nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
}
