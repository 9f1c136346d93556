#include "core/random.h"

void Random::Seed(unsigned seed) {
    if (seed == 0) {
        seed = 1;
    }
    // 16807 x mod (2^31 - 1) without overflow (Schrage's method), on the seed
    // taken as a signed word, as glibc does it.
    int32_t word = static_cast<int32_t>(seed);
    words[0] = static_cast<uint32_t>(word);
    for (int i = 1; i < DEGREE; ++i) {
        long hi = word / 127773;
        long lo = word % 127773;
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) {
            word += 2147483647;
        }
        words[i] = static_cast<uint32_t>(word);
    }
    front = SEPARATION;
    rear = 0;
    // The first values still show the seed's linear sequence.
    for (int i = 0; i < 10 * DEGREE; ++i) {
        Next();
    }
}
