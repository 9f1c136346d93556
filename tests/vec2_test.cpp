/*
 * Pins down the arithmetic of Vec2f: omitted components are zero, + and - build new vectors, and
 * the compound forms can be chained.
 */
#include "core/vec2.h"

#include <gtest/gtest.h>

TEST(Vec2, ConstructsWithDefaultsOfZero) {
    Vec2f zero;
    Vec2f three(3);
    EXPECT_EQ(0.0f, zero.mx);
    EXPECT_EQ(0.0f, zero.my);
    EXPECT_EQ(3.0f, three.mx);
    EXPECT_EQ(0.0f, three.my);
}

TEST(Vec2, SumAndDifferenceLeaveTheirArgumentsAlone) {
    Vec2f a(1.5f, -2), b(0.25f, 4);
    Vec2f sum = a + b;
    Vec2f diff = a - b;
    EXPECT_EQ(1.75f, sum.mx);
    EXPECT_EQ(2.0f, sum.my);
    EXPECT_EQ(1.25f, diff.mx);
    EXPECT_EQ(-6.0f, diff.my);
    EXPECT_EQ(1.5f, a.mx);
    EXPECT_EQ(4.0f, b.my);
}

TEST(Vec2, CompoundAssignmentYieldsTheChangedVector) {
    Vec2f a(1, 1), b(2, 3);
    (a += b) += b;
    // Only a += that returns a itself gets here: 1 + 2 + 2 = 5, where a returned copy would leave
    // 3.
    EXPECT_EQ(5.0f, a.mx);
    EXPECT_EQ(7.0f, a.my);
    (a -= b) -= Vec2f(1, 1);
    EXPECT_EQ(2.0f, a.mx);
    EXPECT_EQ(3.0f, a.my);
}

TEST(Vec2, SpriteCornerUsesTheTruncatedHalfWidth) {
    int w = 5, h = 10;
    // Integer division makes 5 / 2 = 2, so the corner is at 98, not 97.5.
    Vec2f corner = Vec2f(100, 50) - Vec2f(w / 2, h);
    EXPECT_EQ(98.0f, corner.mx);
    EXPECT_EQ(40.0f, corner.my);
}
