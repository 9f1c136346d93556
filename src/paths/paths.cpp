/*
 * Settles where a run reads its data and keeps the player's files, then serves paths into the
 * second place. FindPlaces gathers the flag, the environment and the build's setting, and passes
 * them to ChooseDataFolder and then StateFolder, because the state folder can depend on the data
 * folder chosen. Its answer takes effect only once UseStateFolder stores it in the variable that
 * StateFile, MakeStateFolder and StoreStateFile share. An empty state folder means nothing is
 * kept, so those three test for it before building a path or touching the disk.
 */
#include "paths/paths.h"

#include "core/datafiles.h"
#include "core/files.h"

#include <allegro.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef INFAMY_DATA_DIR
#define INFAMY_DATA_DIR ""
#endif

static const char* const STATE_SUBFOLDER = "/infamy";

// Allegro's own call re-encodes every byte of the path as if it were Latin-1
// and cuts it at its buffer, so it is only the fallback for a system without
// /proc.
static std::string AllegroExecutablePath() {
    std::vector<char> buf(PATH_MAX + 1, '\0');
    get_executable_name(buf.data(), static_cast<int>(buf.size()));
    // Given no buffer, realpath allocates its result, which must be released with free. It yields
    // null on failure, and the name is then returned with its links unresolved.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(buf.data(), nullptr), &std::free);
    return real != nullptr ? std::string(real.get()) : std::string(buf.data());
}

std::string ExecutablePath() {
    std::vector<char> buf(256);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) {
            return AllegroExecutablePath();
        }
        // A full buffer may hold a cut path: try again with a larger one.
        if (static_cast<std::size_t>(n) < buf.size()) {
            // readlink writes no terminating zero, so the length has to come from n.
            return std::string(buf.data(), static_cast<std::size_t>(n));
        }
        // A path of exactly 256 bytes fills the first buffer and is read again into 512.
        buf.resize(buf.size() * 2);
    }
}

std::string BuiltInDataFolder() {
    return INFAMY_DATA_DIR;
}

static std::string WorkingDirectory() {
    std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    return cwd != nullptr ? std::string(cwd.get()) : std::string(".");
}

std::string AbsolutePath(const std::string& path) {
    // An empty path stays empty instead of turning into the working directory. Nothing is
    // normalised: "../x" named in /a/b becomes "/a/b/../x".
    return path.empty() || path[0] == '/' ? path : WorkingDirectory() + "/" + path;
}

std::string ChooseDataFolder(const std::string& flag, const char* env, const std::string& built_in,
                             const std::string& executable) {
    if (!flag.empty()) {
        return AbsolutePath(flag);
    }
    if (env != nullptr && env[0] != '\0') {
        return AbsolutePath(env);
    }
    if (!built_in.empty()) {
        return built_in;
    }
    // "/opt/game/infamy" has its last slash at 9, so the first 10 characters are kept and the
    // result is "/opt/game/data/". Without a slash, npos + 1 wraps to 0 and leaves "data/".
    return executable.substr(0, executable.rfind('/') + 1) + "data/";
}

static bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

std::string XdgFolder(const char* value, const char* home, const char* fallback) {
    // The XDG rules ignore a relative value, as if it were unset.
    if (IsAbsolute(value)) {
        return value;
    }
    if (IsAbsolute(home)) {
        return std::string(home) + fallback;
    }
    return "";
}

std::string StateFolder(const StatePlace& place) {
    if (!place.fixed_data && place.data_writable) {
        return place.data_folder;
    }
    std::string base = XdgFolder(place.xdg_data_home, place.home, "/.local/share");
    // The subfolder is added only to a base that was found; added to an empty one it would name a
    // folder at the root.
    return base.empty() ? base : base + STATE_SUBFOLDER;
}

std::string DataFolderProblem(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) != 0) {
        return std::string("cannot be found (") + std::strerror(errno) + ")";
    }
    if (!S_ISDIR(st.st_mode)) {
        return "is not a folder";
    }
    // back() needs a non-empty string, which holds here: stat fails on an empty folder name, so
    // that case has already returned.
    std::string slash = folder.back() == '/' ? "" : "/";
    std::vector<std::string> missing;
    std::vector<const char*> names = NamedDataFiles();
    for (const char* name : names) {
        // Only presence is tested; a file that exists but cannot be read does not count as
        // missing.
        if (stat((folder + slash + name).c_str(), &st) != 0) {
            missing.push_back(name);
        }
    }
    if (missing.empty()) {
        return "";
    }
    if (missing.size() == names.size()) {
        return "holds none of the game's data files (" + std::string(FONT_FILE) + ", " +
               LEVEL_LIST + ", ...)";
    }
    // The first few by name, the count of the rest.
    const size_t NAMED = 3;
    std::string list;
    for (size_t i = 0; i < missing.size() && i < NAMED; ++i) {
        // Two missing files read "a and b", three "a, b and c". With five, the third still gets a
        // comma and the line below ends the list: "a, b, c and 2 more".
        list += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    }
    if (missing.size() > NAMED) {
        list += " and " + std::to_string(missing.size() - NAMED) + " more";
    }
    return "lacks " + list + " of the game's data files";
}

Places FindPlaces(const std::string& data_dir_flag) {
    std::string built_in = BuiltInDataFolder();
    Places places;
    // The executable is looked up only when the build fixes no folder, since ChooseDataFolder gets
    // as far as using it only then.
    places.data = ChooseDataFolder(data_dir_flag, std::getenv("INFAMY_DATA_DIR"), built_in,
                                   built_in.empty() ? ExecutablePath() : std::string());
    // fixed_data follows the build, not the folder chosen: a packaged game started with --data-dir
    // still keeps its state in the per-user folder.
    StatePlace place = {!built_in.empty(), places.data, access(places.data.c_str(), W_OK) == 0,
                        std::getenv("XDG_DATA_HOME"), std::getenv("HOME")};
    places.state = StateFolder(place);
    return places;
}

static std::string state_folder = ".";

void UseStateFolder(const std::string& folder) {
    state_folder = folder;
}

std::string StateFolderInUse() {
    return state_folder;
}

std::string StateFile(const char* name) {
    if (state_folder.empty()) {
        return "";
    }
    return state_folder + (state_folder.back() == '/' ? "" : "/") + name;
}

bool MakeStateFolder() {
    return !state_folder.empty() && MakeFolders(state_folder);
}

bool StoreStateFile(const char* name, const std::string& text, const char* what) {
    std::string path = StateFile(name);
    if (path.empty()) {
        return false;
    }
    std::string why;
    if (!MakeStateFolder()) {
        // The reason comes from errno, so no call that could change it may come between the failed
        // MakeStateFolder and this line. ReplaceFile reports through `why` instead.
        why = "its folder cannot be made (" + std::string(std::strerror(errno)) + ")";
    } else if (ReplaceFile(path, text, why)) {
        return true;
    }
    std::fprintf(stderr, "infamy: cannot store %s in '%s': %s\n", what, path.c_str(), why.c_str());
    return false;
}
