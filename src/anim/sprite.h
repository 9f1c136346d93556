// Run-length sprites of our own for 15- and 16-bit pixels: an image's opaque
// pixels row by row in runs, copied whole onto a memory bitmap of the same depth.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <vector>

// Drawn with the same pixels as draw_sprite of the image it was made from:
// every pixel but those of the mask colour, clipped to the clipping rectangle.
// The runs are copied as blocks of memory, where the library's own sprites
// copy pixel by pixel.
class Sprite {
  public:
    int w = 0;
    int h = 0;

    Sprite() = default;
    // Made from a 15- or 16-bit `image`, as stored or mirrored left to right.
    Sprite(BITMAP* image, bool mirrored);

    // With its top-left corner at (left, top) of `dest`, a 15- or 16-bit
    // bitmap of the sprite's depth.
    void Draw(BITMAP* dest, int left, int top) const;
    // Whether it has no see-through pixel: it hides all it is drawn over.
    bool Opaque() const { return opaque; }

  private:
    struct Run {
        int16_t x; // where the run starts in its row
        int16_t length;
        int32_t first; // its first pixel in `pixels`
    };
    int depth = 16;
    // Every row one run the whole width long, as the wall tiles are: drawn as
    // rows, without looking at the runs.
    bool opaque = false;
    std::vector<uint16_t> pixels;
    std::vector<Run> runs;
    // The runs of row y are runs[row_start[y]] up to runs[row_start[y + 1]].
    std::vector<int32_t> row_start;
};
