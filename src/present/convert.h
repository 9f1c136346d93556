// The 16-bit frame's rows made 32-bit, and scaled, with the processor's vector
// instructions: the library's own colours, computed rather than looked up.
#pragma once

#include <cstdint>
#include <vector>

// Where the library's 16-bit to 32-bit conversion puts the two five-bit
// fields of a pixel: the field that lands in the 32-bit pixel's lowest byte
// starts at bit `low_from` of the 16-bit one, the one that lands in its third
// byte at `high_from` (0 and 11, or 11 and 0). The six-bit field (bit 5) lands
// in the second byte.
struct FieldOrder {
    int low_from = 0;
    int high_from = 11;
};

// One way to convert `n` 16-bit pixels to 32 bits as the library does for the
// given field order (its five-bit channels widened by repeating their top
// bits, the six-bit one by its own rounding, in two parts of three bits).
struct RowConverter {
    const char* name;
    void (*convert)(const std::uint16_t* from, std::uint32_t* to, int n, const FieldOrder& order);
};

// Every converter this processor runs, the baseline of every x86-64 first
// and the widest last.
std::vector<RowConverter> RowConvertersHere();
// The widest of them.
const RowConverter& BestRowConverter();

// A row scaled `width` screen pixels at a time (8 with AVX2, 16 with
// AVX-512): block b of the screen row shows row pixels `base[b]` plus
// `lanes[width * b + i]`, each lane under `width`. Empty (width 0) when the
// processor has no such shuffle or some block spans more than `width` row
// pixels (a frame scaled down).
struct ScaleBlocks {
    int width = 0;
    std::vector<int> base;
    std::vector<std::int32_t> lanes;
};
// The widths this processor can shuffle, the widest last.
std::vector<int> ScaleBlockWidthsHere();
// The blocks of `width` (by default the widest) for a screen row whose
// columns show the row pixels `columns`.
ScaleBlocks MakeScaleBlocks(const std::vector<int>& columns, int width = 0);

// Writes the scaled row of `w` pixels that `blocks` describes, from `row`
// (with `width` - 1 pixels of room past its end), into each of the `n` rows
// `out`, and nothing past their `w` pixels.
void ScaleRowByBlocks(const std::uint32_t* row, const ScaleBlocks& blocks, int w,
                      std::uint32_t* const* out, int n);
