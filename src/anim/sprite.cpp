/*
 * Turns an image once into lists of its unmasked pixels, then draws it by copying those lists. The
 * constructor scans the rows from top to bottom, appending pixels to one shared array and noting
 * where each run and each row begins. Draw follows the same indexes back, clipping as it goes, and
 * changes nothing in the sprite.
 */
#include "anim/sprite.h"

#include <algorithm>
#include <cstring>

Sprite::Sprite(BITMAP* image, bool mirrored)
    : w(image->w), h(image->h), depth(bitmap_color_depth(image)) {
    if (depth != 15 && depth != 16) {
        // Another depth is taken as 16 bits, as blit converts it.
        BITMAP* converted = create_bitmap_ex(16, w, h);
        if (converted != nullptr) {
            blit(image, converted, 0, 0, 0, 0, w, h);
            *this = Sprite(converted, mirrored);
            // The sprite holds its own copies of the pixels, so the converted bitmap is no longer
            // needed.
            destroy_bitmap(converted);
        }
        return;
    }
    const int mask = bitmap_mask_color(image);
    row_start.reserve(h + 1);
    for (int y = 0; y < h; ++y) {
        row_start.push_back(static_cast<int32_t>(runs.size()));
        const uint16_t* row = reinterpret_cast<const uint16_t*>(image->line[y]);
        // Mirroring is settled here, so Draw has no case for it: with w = 5, x = 0 reads column 4.
        auto pixel = [&](int x) { return row[mirrored ? w - 1 - x : x]; };
        for (int x = 0; x < w;) {
            if (pixel(x) == mask) {
                ++x;
                continue;
            }
            Run run{static_cast<int16_t>(x), 0, static_cast<int32_t>(pixels.size())};
            for (; x < w && pixel(x) != mask; ++x) {
                pixels.push_back(pixel(x));
            }
            run.length = static_cast<int16_t>(x - run.x);
            runs.push_back(run);
        }
    }
    // One entry past the last row, so that row h - 1 also finds its end at row_start[y + 1].
    row_start.push_back(static_cast<int32_t>(runs.size()));
    // The counts match only if no pixel was masked; pixel (x, y) then lies at y * w + x, which
    // Draw relies on.
    opaque = pixels.size() == static_cast<size_t>(w) * h;
    pixels.shrink_to_fit();
    runs.shrink_to_fit();
}

void Sprite::Draw(BITMAP* dest, int left, int top) const {
    const int SHORT_RUN = 8;
    // putpixel clips for itself, so this path needs no bounds.
    if (!is_memory_bitmap(dest) || bitmap_color_depth(dest) != depth) {
        // Not a bitmap the runs can be copied onto: pixel by pixel.
        for (int y = 0; y < h; ++y) {
            for (int r = row_start[y]; r < row_start[y + 1]; ++r) {
                for (int k = 0; k < runs[r].length; ++k) {
                    putpixel(dest, left + runs[r].x + k, top + y, pixels[runs[r].first + k]);
                }
            }
        }
        return;
    }
    const int cl = dest->cl, cr = dest->cr;
    // The level draws all its targets, most of them wholly left or right of
    // the view, where their rows would be looked at only to copy nothing.
    if (left >= cr || left + w <= cl) {
        return;
    }
    const int first = std::max(0, dest->ct - top), last = std::min(h, dest->cb - top);
    if (opaque) {
        const int from = std::max(left, cl), to = std::min(left + w, cr);
        for (int y = first; y < last; ++y) {
            std::memcpy(reinterpret_cast<uint16_t*>(dest->line[top + y]) + from,
                        &pixels[static_cast<size_t>(y) * w + (from - left)],
                        (to - from) * sizeof(uint16_t));
        }
        return;
    }
    for (int y = first; y < last; ++y) {
        uint16_t* out = reinterpret_cast<uint16_t*>(dest->line[top + y]);
        for (int r = row_start[y]; r < row_start[y + 1]; ++r) {
            int x = left + runs[r].x;
            int length = runs[r].length;
            const uint16_t* from = &pixels[runs[r].first];
            // With cl = 0, a run of 10 at x = -3 becomes 7 pixels from its fourth. A run wholly
            // outside ends with length zero or less, which fails the SHORT_RUN test and copies
            // nothing in the loop, so memcpy never gets a negative count.
            if (x < cl) {
                length -= cl - x;
                from += cl - x;
                x = cl;
            }
            if (x + length > cr) {
                length = cr - x;
            }
            if (length > SHORT_RUN) {
                std::memcpy(out + x, from, length * sizeof *out);
            } else {
                // A call to memcpy costs more than a few pixels take to copy.
                for (int k = 0; k < length; ++k) {
                    out[x + k] = from[k];
                }
            }
        }
    }
}
