#include "anim/anim.h"

Image::Image(const std::string& file, BITMAP* image) : file(file), w(image->w), h(image->h) {
    // The mirrored sprite is made from the image flipped onto the mask colour,
    // as draw_sprite_h_flip shows it.
    BITMAP* flipped = create_bitmap(w, h);
    if (flipped != nullptr) {
        clear_to_color(flipped, bitmap_mask_color(flipped));
        draw_sprite_h_flip(flipped, image, 0, 0);
        mirrored = get_rle_sprite(flipped);
        destroy_bitmap(flipped);
    }
    sprite = get_rle_sprite(image);
    if (sprite == nullptr || mirrored == nullptr) {
        Fatal("Out of memory!", 1,
              "no room for the sprites of a " + std::to_string(w) + " x " + std::to_string(h) +
                  " animation frame");
    }
    // The library's mask colour: transparent in sprites, and for hits too.
    const int mask = makecol(255, 0, 255);
    opaque.assign((static_cast<long>(w) * h + 31) / 32, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (getpixel(image, x, y) != mask) {
                long bit = static_cast<long>(y) * w + x;
                opaque[bit >> 5] |= uint32_t(1) << (bit & 31);
            }
        }
    }
}

Image::~Image() {
    destroy_rle_sprite(sprite);
    destroy_rle_sprite(mirrored);
}
