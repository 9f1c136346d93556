// The game's random sequence: the values glibc's rand() gives after
// srand(seed), drawn from a generator of our own with no lock around it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

// glibc's default generator (its "type 3"): an additive feedback register of
// 31 words, r[i] = r[i - 31] + r[i - 3] modulo 2^32, seeded by a
// multiplicative congruential sequence and run 310 steps before the first
// value; each value is a word shifted right by one, 0 to 2^31 - 1. The words
// are made a batch at a time, so a value is one load. A copy goes on with the
// same values as the original.
class Random {
  public:
    // 1 is the sequence of a program that never seeds rand().
    explicit Random(unsigned seed = 1) { Seed(seed); }

    // As srand(seed); 0 gives the same values as 1.
    void Seed(unsigned seed);

    // As rand().
    int Next() {
        if (next == BATCH) {
            Refill();
        }
        return static_cast<int>(words[DEGREE + next++] >> 1);
    }

    // Calls take(first, second) for each of the next `pairs` pairs of values,
    // as twice that many calls of Next give them. A loop over thousands of
    // pairs keeps its place in the batch in a register this way; `take` must
    // draw nothing itself.
    template <typename Take> void Pairs(long pairs, Take take) {
        while (pairs > 0) {
            if (BATCH - next < 2) {
                const int first = Next();
                take(first, Next());
                --pairs;
                continue;
            }
            const long run = std::min<long>(pairs, (BATCH - next) / 2);
            const uint32_t* from = words + DEGREE + next;
            next += static_cast<int>(2 * run);
            pairs -= run;
            for (long i = 0; i < run; ++i) {
                take(static_cast<int>(from[2 * i] >> 1), static_cast<int>(from[2 * i + 1] >> 1));
            }
        }
    }

  private:
    static const int DEGREE = 31;
    static const int SEPARATION = 3;
    static const int BATCH = 96;
    // The 31 words before the batch, then the batch.
    uint32_t words[DEGREE + BATCH];
    int next = BATCH;

    // The batch after the one in `words`; its 31 last words become the
    // history. Each word takes the one three before it: three running words,
    // kept out of memory, make the next three at once. Kept here, where a
    // loop of draws sees it whole and keeps its place in a register.
    void Refill() {
        std::memmove(words, words + BATCH, DEGREE * sizeof *words);
        static_assert(SEPARATION == 3 && BATCH % 3 == 0, "the batch is made three words at a time");
        uint32_t a = words[DEGREE - 3], b = words[DEGREE - 2], c = words[DEGREE - 1];
        for (int i = DEGREE; i < DEGREE + BATCH; i += 3) {
            a += words[i - DEGREE];
            b += words[i + 1 - DEGREE];
            c += words[i + 2 - DEGREE];
            words[i] = a;
            words[i + 1] = b;
            words[i + 2] = c;
        }
        next = 0;
    }
};
