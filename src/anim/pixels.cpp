#include "anim/pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Pixels set one by one before the rest of a row is copied from them.
const int SEED_PIXELS = 32;

// Sets `n` pixels to `pixel`. A pixel of two equal bytes, as black and white
// are, goes through memset, which fills a row several times faster than
// stores of our own can; any other is set in the first few pixels, which are
// then copied along the row in blocks that double, as memcpy copies nearly as
// fast as memset fills (the skies' rows are one colour each, never white).
void FillPixels(uint16_t* out, uint16_t pixel, int n) {
    if ((pixel & 0xff) == pixel >> 8) {
        std::memset(out, pixel & 0xff, n * sizeof *out);
        return;
    }
    int done = std::min(n, SEED_PIXELS);
    for (int i = 0; i < done; ++i) {
        out[i] = pixel;
    }
    while (done < n) {
        int copied = std::min(done, n - done);
        std::memcpy(out + done, out, copied * sizeof *out);
        done += copied;
    }
}

} // namespace

void FillRect(BITMAP* dest, int x1, int y1, int x2, int y2, int colour) {
    if (!RowsWritable(dest) || !dest->clip) {
        rectfill(dest, x1, y1, x2, y2, colour);
        return;
    }
    if (x2 < x1) {
        std::swap(x1, x2);
    }
    if (y2 < y1) {
        std::swap(y1, y2);
    }
    x1 = std::max(x1, dest->cl);
    x2 = std::min(x2, dest->cr - 1);
    y1 = std::max(y1, dest->ct);
    y2 = std::min(y2, dest->cb - 1);
    for (int y = y1; y <= y2 && x1 <= x2; ++y) {
        FillPixels(reinterpret_cast<uint16_t*>(dest->line[y]) + x1, static_cast<uint16_t>(colour),
                   x2 - x1 + 1);
    }
}
