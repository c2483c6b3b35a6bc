/*
 * Pins the generator's outputs, their scaling to a bound and the reseeding. A new Generator has a
 * fixed starting state, so the expected numbers hold only while that state and the stepping rule
 * stay the same.
 */
#include "random/generator.h"

#include <gtest/gtest.h>

namespace kavrin {
namespace {

TEST(Generator, SequenceFromTheStartingState) {
    Generator g;
    EXPECT_EQ(g.rand(), 346);
    EXPECT_EQ(g.rand(), 130);
    // The first day's drift draws are fixed: 0, 0, 1, 0.
    Generator day1;
    EXPECT_EQ(day1.random(3).value(), 0);
    EXPECT_EQ(day1.random(2).value(), 0);
    EXPECT_EQ(day1.random(4).value(), 1);
    EXPECT_EQ(day1.random(2).value(), 0);
}

TEST(Generator, ScalesToPositiveZeroAndNegativeBounds) {
    // Same output each time: r = 346 from state 1.
    struct Case {
        int n;
        int expected;
    } cases[] = {{10, 0}, {32767, 345}, {0, 0}, {-32768, -346}, {-100, -1}};
    for (const Case& c : cases) {
        Generator g;
        // The division comes last and truncates toward zero: 346 * -100 = -34600, and over 32768
        // that gives -1, not -2.
        EXPECT_EQ(g.random(c.n).value(), 346 * c.n / 32768) << c.n;
        Generator h;
        EXPECT_EQ(h.random(c.n).value(), c.expected) << c.n;
    }
}

TEST(Generator, EveryBoundStaysInItsRangeAndUsesOneOutput) {
    for (int n : {1, 2, 3, 10, 60, 32767, -1, -5, -32768, 0}) {
        Generator g;
        Generator ref;
        for (int k = 0; k < 2000; ++k) {
            const int r = g.random(n).value();
            ref.rand();
            if (n > 0) {
                EXPECT_GE(r, 0);
                EXPECT_LT(r, n);
            } else if (n < 0) {
                EXPECT_GT(r, n);
                EXPECT_LE(r, 0);
            } else {
                EXPECT_EQ(r, 0);
            }
            // Even a bound of 0 must advance the state exactly once, or every later draw would
            // shift.
            ASSERT_EQ(g.state(), ref.state());
        }
    }
}

TEST(Generator, ReseedUsesTheLow16BitsOfTheClock) {
    Generator a;
    Generator b;
    a.randomize(5);
    // 5 + 196608 differs from 5 only above bit 15, so both seeds leave state 5.
    b.randomize(5 + 65536 * 3);
    EXPECT_EQ(a.state(), 5u);
    EXPECT_EQ(a.rand(), b.rand());
    a.randomize(-1);
    EXPECT_EQ(a.state(), 65535u);
}

}  // namespace
}  // namespace kavrin
