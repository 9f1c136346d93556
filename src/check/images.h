// Images as the game loads them: the file's header is checked before the
// library's loader sees it, and the loader converts it to the colour depth
// that the checker set, as the game's display does.
#pragma once

#include "core/imagecheck.h"

#include <allegro.h>

#include <map>
#include <string>
#include <sys/stat.h>

inline bool IsFile(const std::string& name) {
    struct stat st;
    return stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// What `name` is, which is there but IsFile refused: "is a FIFO, not a
// regular file", and so on.
inline std::string NotRegular(const std::string& name) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0) {
        return "is not a regular file";
    }
    const char* what = S_ISDIR(st.st_mode)                            ? "a folder"
                       : S_ISFIFO(st.st_mode)                         ? "a FIFO"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                      : "a socket";
    return std::string("is ") + what + ", not a regular file";
}

// What the report says of `name`, which IsFile refused: missing (and then
// `needed`, why the game needs it, when given), or in the folder as
// something the game never reads as a file.
inline std::string NotAFile(const std::string& name, const std::string& needed = "") {
    struct stat st;
    if (stat(name.c_str(), &st) != 0) {
        return "is missing" + (needed.empty() ? "" : ": " + needed);
    }
    return NotRegular(name) + ": the game refuses it";
}

class ImageResult {
  public:
    bool ok = false;
    std::string problem; // what follows the image's name in a report line
    int w = 0;
    int h = 0;
};

class Images {
  public:
    // Whether `name` loads; each name is tried once, however many files use it.
    const ImageResult& Check(const std::string& name) {
        auto found = checked.find(name);
        if (found != checked.end()) {
            return found->second;
        }
        ImageResult result;
        BITMAP* image = Load(name, result.problem);
        if (image != nullptr) {
            result.ok = true;
            result.w = image->w;
            result.h = image->h;
            destroy_bitmap(image);
        }
        return checked[name] = result;
    }

    // The image itself, for a look at its pixels; null with `problem` set when
    // it does not load. The caller destroys it.
    static BITMAP* Load(const std::string& name, std::string& problem) {
        if (!IsFile(name)) {
            problem = NotAFile(name);
            return nullptr;
        }
        std::string why;
        if (!ImageFileIsSound(name, why)) {
            problem = "cannot be loaded: " + why;
            return nullptr;
        }
        BITMAP* image = load_bitmap(name.c_str(), nullptr);
        if (image == nullptr) {
            problem = "cannot be loaded: the library reads no image from it (BMP, PCX, TGA or "
                      "LBM are read)";
        }
        return image;
    }

  private:
    std::map<std::string, ImageResult> checked;
};
