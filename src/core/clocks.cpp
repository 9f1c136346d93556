#include "core/clocks.h"

#include "core/imagecheck.h"

std::atomic<int> logic_pending(0);
std::atomic<int> anim_time(0);

void logic_counter() {
    logic_pending++;
}

void anim_counter() {
    anim_time++;
}

void InstallClocks() {
    install_int_ex(logic_counter, BPS_TO_TIMER(60));
    install_int_ex(anim_counter, BPS_TO_TIMER(30));
}

BITMAP* Bitmap(std::string file) {
    // The library's loaders trust what a file says of itself; a malformed file
    // must end the game here rather than crash it inside the loader.
    std::string why;
    BITMAP* image = ImageFileIsSound(file, why) ? load_bitmap(file.c_str(), nullptr) : nullptr;
    if (image == nullptr) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        Fatal("Bitmap load failed!", 1,
              "cannot load image '" + file + "'" + (why.empty() ? "" : ": " + why));
    }
    return image;
}
