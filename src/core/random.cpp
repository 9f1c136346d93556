#include "core/random.h"

#include <cstring>

void Random::Seed(unsigned seed) {
    if (seed == 0) {
        seed = 1;
    }
    // r[0] to r[30]: 16807 x mod (2^31 - 1) without overflow (Schrage's
    // method), on the seed taken as a signed word, as glibc does it.
    uint32_t r[DEGREE + SEPARATION];
    int32_t word = static_cast<int32_t>(seed);
    r[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < DEGREE; ++i) {
        long hi = word / 127773;
        long lo = word % 127773;
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) {
            word += 2147483647;
        }
        r[i] = static_cast<uint32_t>(word);
    }
    // r[31] to r[33] repeat r[0] to r[2]; the recurrence starts at r[34].
    for (int i = DEGREE; i < DEGREE + SEPARATION; ++i) {
        r[i] = r[i - DEGREE];
    }
    // The history before the first batch sits at the batch's end, where
    // Refill takes it from.
    std::memcpy(words + BATCH, r + SEPARATION, DEGREE * sizeof *words);
    next = BATCH;
    // The first values still show the seed's linear sequence.
    for (int i = 0; i < 10 * DEGREE; ++i) {
        Next();
    }
}
