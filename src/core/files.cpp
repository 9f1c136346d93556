#include "core/files.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

bool ReplaceFile(const std::string& path, const std::string& text) {
    // Beside the target, so the rename stays within one file system.
    std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
    FILE* out = std::fopen(temp.c_str(), "w");
    if (out == nullptr) {
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    written = std::fflush(out) == 0 && written;
    written = fsync(fileno(out)) == 0 && written;
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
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
