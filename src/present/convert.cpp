/*
 * Widens rows of 16-bit pixels to 32-bit ones with a byte a channel, and stretches 32-bit rows to
 * another width by shuffling blocks of pixels. The plain converter sets the arithmetic; the vector
 * ones repeat it in wider groups, and each hands what is left over to the next narrower, down to
 * the plain one. For scaling, a table of source columns is first turned into blocks, a base and
 * lane numbers for each, which then serve for row after row. What the processor supports is asked
 * at run time and decides which versions are offered.
 */
#include "present/convert.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define INFAMY_X86 1
#endif

namespace {

// The library widens a five-bit channel by repeating its top bits below it,
// which is 8.25 times it, rounded down: the field, moved to the top of a
// 16-bit lane, times 264 over 65536.
const int FIVE_TIMES = 264;
// Its six-bit channel is the sum of two parts, each rounded down: 32.41 times
// its top three bits and 4.15 times its bottom three (the library's own
// nudges past 68, 160 and 28 come out of the fractions). Each part is taken
// where it lies in the pixel, times these over 65536.
const int SIX_TOP_TIMES = 8297;    // the part at bit 8: 32.41 x 256
const int SIX_BOTTOM_TIMES = 8500; // the part at bit 5: 4.15 x 2048
// Together the masks cover bits 5 to 10, the middle field whichever way round the outer two lie,
// so it is used without a shift.
const int SIX_TOP_MASK = 0x0700;
const int SIX_BOTTOM_MASK = 0x00e0;

// The high half of a 32-bit product, which is also what the vector versions' 16-bit multiply
// keeps, so all give the same bytes. Both factors must be below 65536 for the product to fit.
inline std::uint32_t TimesOver65536(std::uint32_t x, std::uint32_t times) {
    return (x * times) >> 16;
}

// For 0xffff each outer field becomes 0xf800, and 63488 x 264 over 65536 is 255; the middle parts
// give 226 and 29, again 255. The result is 0x00ffffff: the top byte stays 0.
inline std::uint32_t ConvertPixel(std::uint32_t p, const FieldOrder& order) {
    // The mask drops whatever the shift pushed past bit 15, leaving just the five bits of this
    // field.
    std::uint32_t low = TimesOver65536(((p >> order.low_from) << 11) & 0xffff, FIVE_TIMES);
    std::uint32_t high = TimesOver65536(((p >> order.high_from) << 11) & 0xffff, FIVE_TIMES);
    std::uint32_t mid = TimesOver65536(p & SIX_TOP_MASK, SIX_TOP_TIMES) +
                        TimesOver65536(p & SIX_BOTTOM_MASK, SIX_BOTTOM_TIMES);
    return low | mid << 8 | high << 16;
}

void ConvertPlain(const std::uint16_t* from, std::uint32_t* to, int n, const FieldOrder& order) {
    for (int i = 0; i < n; ++i) {
        to[i] = ConvertPixel(from[i], order);
    }
}

#ifdef INFAMY_X86

// The same, eight pixels at a time in 16-bit lanes (every x86-64 has SSE2).
template <bool SWAPPED>
void ConvertSse2(const std::uint16_t* from, std::uint32_t* to, int n, const FieldOrder& order) {
    const __m128i five_times = _mm_set1_epi16(FIVE_TIMES);
    const __m128i five_top = _mm_set1_epi16(static_cast<short>(0xf800));
    const __m128i six_top_times = _mm_set1_epi16(SIX_TOP_TIMES);
    const __m128i six_bottom_times = _mm_set1_epi16(SIX_BOTTOM_TIMES);
    const __m128i six_top = _mm_set1_epi16(SIX_TOP_MASK);
    const __m128i six_bottom = _mm_set1_epi16(SIX_BOTTOM_MASK);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        __m128i at_0 = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), five_times);
        // The multiply must be the unsigned one: a field of 16 or more sets the lane's top bit,
        // which a signed multiply would take for a minus.
        __m128i at_11 = _mm_mulhi_epu16(_mm_and_si128(p, five_top), five_times);
        __m128i mid =
            _mm_add_epi16(_mm_mulhi_epu16(_mm_and_si128(p, six_top), six_top_times),
                          _mm_mulhi_epu16(_mm_and_si128(p, six_bottom), six_bottom_times));
        // The middle sum is at most 255, so it fits the upper byte. Interleaving these lanes with
        // the high channel's puts the latter in bits 16 to 23, as in ConvertPixel.
        __m128i bottom_bytes = _mm_or_si128(SWAPPED ? at_11 : at_0, _mm_slli_epi16(mid, 8));
        __m128i high = SWAPPED ? at_0 : at_11;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_unpacklo_epi16(bottom_bytes, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4),
                         _mm_unpackhi_epi16(bottom_bytes, high));
    }
    // Whole groups alone are loaded and stored above, so nothing past n is touched; of 21 pixels,
    // 5 are left for here.
    ConvertPlain(from + i, to + i, n - i, order);
}

// Sixteen at a time where the processor has AVX2.
template <bool SWAPPED>
__attribute__((target("avx2"))) void ConvertAvx2(const std::uint16_t* from, std::uint32_t* to,
                                                 int n, const FieldOrder& order) {
    // Compiled for AVX2 whatever the rest of the program is built for, so it may run only where
    // HasAvx2 holds.
    const __m256i five_times = _mm256_set1_epi16(FIVE_TIMES);
    const __m256i five_top = _mm256_set1_epi16(static_cast<short>(0xf800));
    const __m256i six_top_times = _mm256_set1_epi16(SIX_TOP_TIMES);
    const __m256i six_bottom_times = _mm256_set1_epi16(SIX_BOTTOM_TIMES);
    const __m256i six_top = _mm256_set1_epi16(SIX_TOP_MASK);
    const __m256i six_bottom = _mm256_set1_epi16(SIX_BOTTOM_MASK);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        __m256i at_0 = _mm256_mulhi_epu16(_mm256_slli_epi16(p, 11), five_times);
        __m256i at_11 = _mm256_mulhi_epu16(_mm256_and_si256(p, five_top), five_times);
        __m256i mid =
            _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(p, six_top), six_top_times),
                             _mm256_mulhi_epu16(_mm256_and_si256(p, six_bottom), six_bottom_times));
        __m256i bottom_bytes = _mm256_or_si256(SWAPPED ? at_11 : at_0, _mm256_slli_epi16(mid, 8));
        __m256i high = SWAPPED ? at_0 : at_11;
        // The unpacks work within each half: pixels 0-3 and 8-11, then 4-7 and 12-15.
        __m256i first = _mm256_unpacklo_epi16(bottom_bytes, high);
        __m256i second = _mm256_unpackhi_epi16(bottom_bytes, high);
        // 0x20 joins the lower halves, pixels 0-3 and 4-7; 0x31 below joins the upper ones, 8-11
        // and 12-15.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                            _mm256_permute2x128_si256(first, second, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 8),
                            _mm256_permute2x128_si256(first, second, 0x31));
    }
    ConvertSse2<SWAPPED>(from + i, to + i, n - i, order);
}

// Thirty-two at a time where it has AVX-512 (with its 16-bit lanes).
template <bool SWAPPED>
__attribute__((target("avx512bw"))) void ConvertAvx512(const std::uint16_t* from, std::uint32_t* to,
                                                       int n, const FieldOrder& order) {
    const __m512i five_times = _mm512_set1_epi16(FIVE_TIMES);
    const __m512i five_top = _mm512_set1_epi16(static_cast<short>(0xf800));
    const __m512i six_top_times = _mm512_set1_epi16(SIX_TOP_TIMES);
    const __m512i six_bottom_times = _mm512_set1_epi16(SIX_BOTTOM_TIMES);
    const __m512i six_top = _mm512_set1_epi16(SIX_TOP_MASK);
    const __m512i six_bottom = _mm512_set1_epi16(SIX_BOTTOM_MASK);
    // The unpacks work within each quarter; these put the quarters' halves
    // back in order (pixels 0-15, then 16-31).
    const __m512i first_half = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
    // The arguments run from the highest element down; 0 to 7 pick from `first` and 8 to 15 from
    // `second`, each a pair of pixels. Read from the low end, 4, 5, 12, 13 give pixels 16-19, then
    // 20-23.
    const __m512i second_half = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        __m512i p = _mm512_loadu_si512(from + i);
        __m512i at_0 = _mm512_mulhi_epu16(_mm512_slli_epi16(p, 11), five_times);
        __m512i at_11 = _mm512_mulhi_epu16(_mm512_and_si512(p, five_top), five_times);
        __m512i mid =
            _mm512_add_epi16(_mm512_mulhi_epu16(_mm512_and_si512(p, six_top), six_top_times),
                             _mm512_mulhi_epu16(_mm512_and_si512(p, six_bottom), six_bottom_times));
        __m512i bottom_bytes = _mm512_or_si512(SWAPPED ? at_11 : at_0, _mm512_slli_epi16(mid, 8));
        __m512i high = SWAPPED ? at_0 : at_11;
        __m512i first = _mm512_unpacklo_epi16(bottom_bytes, high);
        __m512i second = _mm512_unpackhi_epi16(bottom_bytes, high);
        _mm512_storeu_si512(to + i, _mm512_permutex2var_epi64(first, first_half, second));
        _mm512_storeu_si512(to + i + 16, _mm512_permutex2var_epi64(first, second_half, second));
    }
    // Of 45 pixels, 32 are done here; 13 are too few for AVX2, SSE2 takes 8 and the plain loop 5.
    ConvertAvx2<SWAPPED>(from + i, to + i, n - i, order);
}

// Each converter for either order of the fields.
template <void (*NORMAL)(const std::uint16_t*, std::uint32_t*, int, const FieldOrder&),
          void (*SWAPPED)(const std::uint16_t*, std::uint32_t*, int, const FieldOrder&)>
void EitherOrder(const std::uint16_t* from, std::uint32_t* to, int n, const FieldOrder& order) {
    (order.low_from == 0 ? NORMAL : SWAPPED)(from, to, n, order);
}

// Each shuffled block is stored into every row that shows it; the last,
// where the row ends inside it, through a mask.
__attribute__((target("avx2"))) void ScaleBlocksAvx2(const std::uint32_t* row,
                                                     const ScaleBlocks& blocks, int w,
                                                     std::uint32_t* const* out, int n) {
    const int whole = w / 8;
    const __m256i* lanes = reinterpret_cast<const __m256i*>(blocks.lanes.data());
// Loads eight source pixels from the block's base and picks one for each lane. All eight are read
// even when the lanes use fewer, so `row` must be readable up to base + 7.
#define BLOCK(b)                                                                                   \
    _mm256_permutevar8x32_epi32(                                                                   \
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + blocks.base[b])),                \
        _mm256_loadu_si256(lanes + (b)))
    for (int b = 0; b < whole; ++b) {
        __m256i pixels = BLOCK(b);
        for (int k = 0; k < n; ++k) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[k] + 8 * b), pixels);
        }
    }
    // With w = 21 there are two whole blocks and 5 pixels over: lanes 0 to 4 compare as inside,
    // and the store leaves the memory of the other three alone.
    if (w % 8 != 0) {
        __m256i pixels = BLOCK(whole);
        __m256i inside =
            _mm256_cmpgt_epi32(_mm256_set1_epi32(w % 8), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        for (int k = 0; k < n; ++k) {
            _mm256_maskstore_epi32(reinterpret_cast<int*>(out[k] + 8 * whole), inside, pixels);
        }
    }
#undef BLOCK
}

// (The masked shuffle, whose unmasked form GCC warns about for its
// placeholder operand.)
__attribute__((target("avx512f"))) void ScaleBlocksAvx512(const std::uint32_t* row,
                                                          const ScaleBlocks& blocks, int w,
                                                          std::uint32_t* const* out, int n) {
    const int whole = w / 16;
    const std::int32_t* lanes = blocks.lanes.data();
#define BLOCK(b)                                                                                   \
    _mm512_maskz_permutexvar_epi32(0xffff, _mm512_loadu_si512(lanes + 16 * (b)),                   \
                                   _mm512_loadu_si512(row + blocks.base[b]))
    for (int b = 0; b < whole; ++b) {
        __m512i pixels = BLOCK(b);
        for (int k = 0; k < n; ++k) {
            _mm512_storeu_si512(out[k] + 16 * b, pixels);
        }
    }
    if (w % 16 != 0) {
        __m512i pixels = BLOCK(whole);
        // For 5 pixels over, (1 << 5) - 1 = 0x1f, one bit for each lane to store.
        const __mmask16 inside = static_cast<__mmask16>((1u << (w % 16)) - 1);
        for (int k = 0; k < n; ++k) {
            _mm512_mask_storeu_epi32(out[k] + 16 * whole, inside, pixels);
        }
    }
#undef BLOCK
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// This also answers for ScaleBlocksAvx512, since a processor with AVX-512BW has AVX-512F.
bool HasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512bw");
    return has;
}

#endif

} // namespace

std::vector<RowConverter> RowConvertersHere() {
    std::vector<RowConverter> here = {{"plain", ConvertPlain}};
#ifdef INFAMY_X86
    // The order is looked at once a row, not once a pixel. A `low_from` other than 0 is taken to
    // mean that the low channel lies at bit 11 and the high one at bit 0.
    here.push_back({"sse2", EitherOrder<ConvertSse2<false>, ConvertSse2<true>>});
    if (HasAvx2()) {
        here.push_back({"avx2", EitherOrder<ConvertAvx2<false>, ConvertAvx2<true>>});
    }
    if (HasAvx512()) {
        here.push_back({"avx512", EitherOrder<ConvertAvx512<false>, ConvertAvx512<true>>});
    }
#endif
    return here;
}

const RowConverter& BestRowConverter() {
    // The widest converter is the last in the list, so a new one must be added in its place by
    // speed. The copy outlives the temporary list.
    static const RowConverter best = RowConvertersHere().back();
    return best;
}

std::vector<int> ScaleBlockWidthsHere() {
    std::vector<int> here;
#ifdef INFAMY_X86
    if (HasAvx2()) {
        here.push_back(8);
    }
    if (HasAvx512()) {
        here.push_back(16);
    }
#endif
    return here;
}

// A `width` of 0 takes the widest here; another must be one that ScaleBlockWidthsHere lists.
// Doubling a row in blocks of 8, columns 0, 0, 1, 1, 2, 2, 3, 3 give base 0 and those lanes, and
// the next block has base 4. Columns must not fall below their block's first, or a lane would be
// negative.
ScaleBlocks MakeScaleBlocks(const std::vector<int>& columns, int width) {
    ScaleBlocks blocks;
    const std::vector<int> here = ScaleBlockWidthsHere();
    if (here.empty() || columns.empty()) {
        return blocks;
    }
    blocks.width = width == 0 ? here.back() : width;
    const std::size_t w = blocks.width;
    for (std::size_t start = 0; start < columns.size(); start += w) {
        int base = columns[start];
        blocks.base.push_back(base);
        for (std::size_t i = start; i < start + w; ++i) {
            // Past the row's end the block repeats its last pixel, written
            // into the room that follows.
            int lane = columns[std::min(i, columns.size() - 1)] - base;
            // A shuffle reaches no further than one load. With width 8, columns 0, 2, 4, 6, 8 fail
            // at the fifth, and the whole table is given up, not just this block.
            if (lane >= blocks.width) {
                return ScaleBlocks();
            }
            blocks.lanes.push_back(lane);
        }
    }
    return blocks;
}

void ScaleRowByBlocks(const std::uint32_t* row, const ScaleBlocks& blocks, int w,
                      std::uint32_t* const* out, int n) {
#ifdef INFAMY_X86
    // The width the blocks were made with picks the kernel, as their lanes are laid out for it;
    // with any other width no row is written.
    if (blocks.width == 16) {
        ScaleBlocksAvx512(row, blocks, w, out, n);
    } else if (blocks.width == 8) {
        ScaleBlocksAvx2(row, blocks, w, out, n);
    }
#else
    (void)row;
    (void)blocks;
    (void)w;
    (void)out;
    (void)n;
#endif
}
