/*
 * Checks that Int16 wraps to signed 16 bits on construction and in arithmetic, and that division
 * and comparison work on the wrapped value.
 */
#include "base/int16.h"

#include <gtest/gtest.h>

namespace kavrin {
namespace {

TEST(Int16, ArithmeticKeepsTheLow16Bits) {
    struct Case {
        Int16 result;
        int expected;
    } cases[] = {
        {Int16(32767) + 1, -32768}, {Int16(-32768) - 1, 32767},    {Int16(400) * 100, 40000 - 65536},
        {Int16(328) * 200, 64},     {Int16(-32768) * -1, -32768},  {-Int16(-32768), -32768},
        {Int16(65536), 0},          {Int16(70000), 70000 - 65536},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result.value(), c.expected);
}

TEST(Int16, DivisionTruncatesTowardZeroAndNeverTraps) {
    EXPECT_EQ((Int16(-100) / 3).value(), -33);
    EXPECT_EQ((Int16(-450) / 200).value(), -2);
    EXPECT_EQ((Int16(700) / 86).value(), 8);
    EXPECT_EQ((Int16(5) / 0).value(), 0);
    // The true quotient, 32768, does not fit and wraps back to -32768.
    EXPECT_EQ((Int16(-32768) / -1).value(), -32768);
}

TEST(Int16, ComparisonsAreSigned) {
    // 40000 is held as 40000 - 65536 = -25536, hence below 0.
    EXPECT_LT(Int16(40000), Int16(0));
    EXPECT_GT(Int16(1), Int16(-1));
    EXPECT_EQ(Int16(-1), Int16(65535));
}

}  // namespace
}  // namespace kavrin
