#include "demo/demo_file.h"

#include "core/files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

// The real path of `path`'s folder, with a separator at its end; empty when
// it cannot be resolved.
static std::string RealFolderOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    char real[PATH_MAX];
    if (realpath(folder.c_str(), real) == nullptr) {
        return "";
    }
    std::string resolved = real;
    return resolved.back() == '/' ? resolved : resolved + "/";
}

// The real path of the file a write to `path` replaces: where its links
// lead, in its folder's real path; empty when that folder cannot be resolved.
static std::string RealFileOf(const std::string& path) {
    std::string target = FinalTarget(path);
    std::string folder = RealFolderOf(target);
    return folder.empty() ? "" : folder + target.substr(target.find_last_of('/') + 1);
}

// Whether two paths name one file: the same real path, or (a hard link) the
// same file on the same device.
static bool SameFile(const std::string& a, const std::string& b) {
    std::string real_a = RealFileOf(a);
    if (!real_a.empty() && real_a == RealFileOf(b)) {
        return true;
    }
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string DemoFileProblem(const std::string& path, const std::vector<GameFolder>& folders,
                            const std::vector<std::string>& own_files) {
    std::string problem = NewFileProblem(path);
    if (!problem.empty()) {
        return problem;
    }
    std::string folder = RealFolderOf(FinalTarget(path));
    for (const GameFolder& game : folders) {
        std::string real = RealFolderOf(game.path + "/");
        if (!real.empty() && folder.compare(0, real.size(), real) == 0) {
            return "inside the " + game.called + " '" + game.path + "', among the game's own files";
        }
    }
    for (const std::string& own : own_files) {
        if (!own.empty() && SameFile(path, own)) {
            return "it is the game's own file '" + own + "'";
        }
    }
    return "";
}

DemoFile::~DemoFile() {
    if (out.is_open()) {
        out.close();
    }
    if (!temp.empty() && !placed) {
        std::remove(temp.c_str());
    }
}

void DemoFile::Say(const std::string& why) {
    if (!said) {
        std::fprintf(stderr, "infamy: %s: cannot write the demo: %s\n", path.c_str(), why.c_str());
    }
    said = true;
}

void DemoFile::Open() {
    temp = TemporaryFileFor(path);
    // Cleared first, so an error left by an earlier call is not given as the reason here.
    errno = 0;
    out.open(temp, std::ios::out | std::ios::trunc);
    if (!out) {
        Say(errno != 0 ? std::strerror(errno) : "it cannot be opened");
    }
}

void DemoFile::PutInPlace(const std::string& failure) {
    std::string why;
    if (Written(failure) && !::PutInPlace(temp, path, why)) {
        Say(why);
    }
    placed = !said;
}

bool DemoFile::Written(const std::string& failure) {
    if (!failure.empty()) {
        Say(failure);
    }
    return !said;
}
