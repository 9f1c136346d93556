#include "core/bitmap.h"

#include "core/fatal.h"
#include "core/imagecheck.h"

BITMAP* TryBitmap(const std::string& file, std::string& why) {
    // The library's loaders trust what a file says of itself; a malformed file
    // is refused here rather than crash it inside the loader.
    why.clear();
    return ImageFileIsSound(file, why) ? load_bitmap(file.c_str(), nullptr) : nullptr;
}

BITMAP* Bitmap(std::string file) {
    std::string why;
    BITMAP* image = TryBitmap(file, why);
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
