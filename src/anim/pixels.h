// Pixels written straight into the rows of 15- and 16-bit memory bitmaps:
// which bitmaps allow it, and rectangles filled as rectfill fills them.
#pragma once

#include <allegro.h>

// Whether the rows of `dest` can be written straight: a memory bitmap of 15
// or 16 bits a pixel.
inline bool RowsWritable(BITMAP* dest) {
    int depth = bitmap_color_depth(dest);
    return is_memory_bitmap(dest) && (depth == 15 || depth == 16);
}

// rectfill's pixels in the solid drawing mode: the rectangle between the
// corners (x1, y1) and (x2, y2), both included and given in either order,
// within the clipping rectangle.
void FillRect(BITMAP* dest, int x1, int y1, int x2, int y2, int colour);
