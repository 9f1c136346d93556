#include "core/files.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The folder part of `path`, with its separator, and the name after it.
static std::string FolderOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string FinalTarget(const std::string& path) {
    const int MOST_LINKS = 40;
    std::string p = path;
    for (int hops = 0; hops < MOST_LINKS; ++hops) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return p;
        }
        std::vector<char> buf(PATH_MAX);
        ssize_t n = readlink(p.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) {
            return path;
        }
        std::string target(buf.data(), static_cast<std::size_t>(n));
        p = target[0] == '/' ? target : FolderOf(p) + target;
    }
    return path;
}

static bool IsDeadWriter(const std::string& pid_text) {
    if (pid_text.empty() || pid_text.size() > 9 ||
        pid_text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    pid_t pid = static_cast<pid_t>(std::stol(pid_text));
    return pid > 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

// The temporary files "NAME.PID.tmp" beside `path` that writers killed
// half-way left behind; those of live processes are theirs to finish.
static void RemoveLeftTemporaries(const std::string& path) {
    std::string folder = FolderOf(path);
    std::string prefix = path.substr(folder.size()) + ".";
    const std::string suffix = ".tmp";
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            IsDeadWriter(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()))) {
            unlink((folder + name).c_str());
        }
    }
    closedir(dir);
}

// The system's reason for the last failed call, kept as the first failure's.
static bool Failed(std::string& why) {
    if (why.empty()) {
        why = std::strerror(errno);
    }
    return false;
}

// Beside the target, so the rename stays within one file system.
static std::string TemporaryBeside(const std::string& target) {
    return target + "." + std::to_string(getpid()) + ".tmp";
}

static bool WriteAndRename(const std::string& target, const std::string& text, std::string& why) {
    std::string temp = TemporaryBeside(target);
    // The file keeps the permissions its owner gave it, from the start: a
    // settings file kept private is never readable by others, not even while
    // it is written. A new one gets the usual ones.
    struct stat old;
    bool kept = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    mode_t mode = kept ? old.st_mode & 07777 : 0666;
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 0777);
    FILE* out = fd < 0 ? nullptr : fdopen(fd, "w");
    if (out == nullptr) {
        Failed(why);
        if (fd >= 0) {
            close(fd);
            std::remove(temp.c_str());
        }
        return false;
    }
    bool written = !kept || fchmod(fd, mode) == 0 || Failed(why);
    written = (std::fwrite(text.data(), 1, text.size(), out) == text.size() || Failed(why)) &&
              written;
    written = (std::fflush(out) == 0 || Failed(why)) && written;
    written = (fsync(fileno(out)) == 0 || Failed(why)) && written;
    written = (std::fclose(out) == 0 || Failed(why)) && written;
    if (!written || std::rename(temp.c_str(), target.c_str()) != 0) {
        Failed(why);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool ReplaceFile(const std::string& path, const std::string& text, std::string& why) {
    why.clear();
    std::string target = FinalTarget(path);
    bool replaced = WriteAndRename(target, text, why);
    // Afterwards, whether the write worked or not: nothing of it waits on
    // the folder's other files.
    RemoveLeftTemporaries(target);
    return replaced;
}

bool ReplaceFile(const std::string& path, const std::string& text) {
    std::string why;
    return ReplaceFile(path, text, why);
}

std::string TemporaryFileFor(const std::string& path) {
    return TemporaryBeside(FinalTarget(path));
}

bool PutInPlace(const std::string& temp, const std::string& path, std::string& why) {
    std::string target = FinalTarget(path);
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    RemoveLeftTemporaries(target);
    return true;
}

std::string NewFileProblem(const std::string& path) {
    std::string target = FinalTarget(path);
    struct stat st;
    if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        return "not a plain file";
    }
    std::string temp = TemporaryBeside(target);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return std::strerror(errno);
    }
    close(fd);
    unlink(temp.c_str());
    return "";
}

FolderLock::FolderLock(const std::string& path) {
    std::string folder = FolderOf(FinalTarget(path));
    fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // Another copy holds it only while it reads and writes a small file; one
    // that is stopped must not hold this copy for good.
    const int TRIES = 500;
    const useconds_t PAUSE_US = 10000;
    for (int i = 0; i < TRIES; ++i) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            held = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            break;
        }
        usleep(PAUSE_US);
    }
}

FolderLock::~FolderLock() {
    if (fd >= 0) {
        close(fd);
    }
}

void IgnoreFileSizeLimitSignal() {
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG, which
    // the writers handle, instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
}

static bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolders(const std::string& path) {
    if (path.empty() || IsFolder(path)) {
        return !path.empty();
    }
    std::string::size_type slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) {
        return false;
    }
    // Another process may make it in between: that is as good.
    return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsFolder(path));
}

bool MakeFoldersFor(const std::string& path) {
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    return MakeFolders(folder.empty() ? "." : folder);
}
