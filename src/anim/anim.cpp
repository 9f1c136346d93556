/*
 * Turns a loaded bitmap into two sprites and the packed bits that Opaque reads.
 */
#include "anim/anim.h"

Image::Image(const std::string& file, BITMAP* image)
    : file(file), w(image->w), h(image->h), sprite(image, false), mirrored(image, true) {
    const int mask = bitmap_mask_color(image);
    opaque.assign((static_cast<long>(w) * h + 31) / 32, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (getpixel(image, x, y) != mask) {
                // Opaque computes the same index: at width 40, pixel (5, 2) is bit 85, so bit 21
                // of word 2.
                long bit = static_cast<long>(y) * w + x;
                opaque[bit >> 5] |= uint32_t(1) << (bit & 31);
            }
        }
    }
}
