// The game's random sequence: the values glibc's rand() gives after
// srand(seed), drawn from a generator of our own with no lock around it.
#pragma once

#include <cstdint>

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

  private:
    static const int DEGREE = 31;
    static const int SEPARATION = 3;
    static const int BATCH = 96;
    // The 31 words before the batch, then the batch.
    uint32_t words[DEGREE + BATCH];
    int next = BATCH;

    // The batch after the one in `words`; its 31 last words become the history.
    void Refill();
};
