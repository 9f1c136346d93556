// The game's random sequence is the C library's: the same values as rand()
// after srand() with the same seed, for long stretches and for seeds at the
// edges of the signed and unsigned ranges.
#include "core/random.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Random, GivesTheValuesOfTheLibrarysRandForTheSameSeed) {
    const unsigned seeds[] = {1, 0, 2, 42, 12345, 127773, 2147483646, 2147483647,
                              2147483648u, 3000000000u, 4294967295u};
    const int DRAWS = 5000;
    for (unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        Random ours(seed);
        std::srand(seed);
        int first_difference = -1;
        for (int i = 0; i < DRAWS && first_difference < 0; ++i) {
            if (ours.Next() != std::rand()) {
                first_difference = i;
            }
        }
        EXPECT_EQ(-1, first_difference) << "draw " << first_difference << " differs";
    }
}

TEST(Random, AnUnseededProgramsSequenceIsSeedOnes) {
    Random unseeded, reseeded(99);
    reseeded.Seed(1);
    std::srand(1);
    for (int i = 0; i < 100; ++i) {
        int expected = std::rand();
        EXPECT_EQ(expected, unseeded.Next());
        EXPECT_EQ(expected, reseeded.Next());
    }
}

// The play state is copied to be replayed from: the copy must go on as the
// original does, and drawing from one must leave the other alone.
TEST(Random, ACopyGoesOnWithTheSameValues) {
    Random original(7);
    for (int i = 0; i < 45; ++i) { // past the end of the register once
        original.Next();
    }
    Random copy = original;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(original.Next(), copy.Next());
    }
    Random kept = copy;
    copy.Next();
    EXPECT_EQ(original.Next(), kept.Next());
}

// Pairs hands out the values Next would, wherever in the batch they start and
// however many there are, and Next goes on after them.
TEST(Random, PairsAreTheNextValuesTwoAtATime) {
    struct {
        int drawn_before;
        long pairs;
    } cases[] = {{0, 0}, {0, 1}, {0, 48}, {1, 47}, {1, 48}, {95, 1}, {94, 1}, {7, 1000}, {310, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawn_before << " drawn, then " << c.pairs << " pairs");
        Random ours(5);
        std::srand(5);
        for (int i = 0; i < c.drawn_before; ++i) {
            ours.Next();
            std::rand();
        }
        long taken = 0, differing = 0;
        ours.Pairs(c.pairs, [&](int first, int second) {
            differing += first != std::rand();
            differing += second != std::rand();
            ++taken;
        });
        EXPECT_EQ(c.pairs, taken);
        EXPECT_EQ(0, differing);
        EXPECT_EQ(std::rand(), ours.Next());
    }
}
