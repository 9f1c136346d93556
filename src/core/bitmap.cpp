#include "core/bitmap.h"

#include "core/fatal.h"
#include "core/imagecheck.h"

BITMAP* Bitmap(std::string file) {
    // The library's loaders trust what a file says of itself; a malformed file
    // must end the game here rather than crash it inside the loader.
    std::string why;
    BITMAP* image = ImageFileIsSound(file, why) ? load_bitmap(file.c_str(), nullptr) : nullptr;
    if (image == nullptr) {
        BitmapLoadFailed("cannot load image '" + file + "'" + (why.empty() ? "" : ": " + why));
    }
    return image;
}

void BitmapLoadFailed(const std::string& detail) {
    if (screen != nullptr) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    }
    Fatal("Bitmap load failed!", 1, detail);
}
