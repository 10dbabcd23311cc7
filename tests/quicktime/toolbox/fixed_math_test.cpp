// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/toolbox/fixed_math.h"

#include <gtest/gtest.h>

namespace {

// Checks 16.16 fixed-point arithmetic, where 0x10000 is one: rounding, pinning at the ends of the
// range, and the remaining-time estimate built on both. Table rows carry a function pointer, so
// multiplication and division share one loop.
struct FixedCase {
    const char* name;
    Fixed (*op)(Fixed, Fixed);
    Fixed a, b, expected;
};

TEST(FixedMath, ProductsAndQuotientsRoundAndPin) {
    // Raw values show the scale: 16384 is 0.25, and 65536 / 3 = 21845.33 gives 21845. The product
    // 30000 × 30000 lies far past 32767, so it stops at the largest value instead of wrapping.
    const FixedCase cases[] = {
        {"a quarter of 5000 is 1250", FixMul, 16384, Long2Fix(5000), Long2Fix(1250)},
        {"all of 5000 is 5000", FixMul, 0x10000, Long2Fix(5000), Long2Fix(5000)},
        {"negative times positive", FixMul, -0x18000, 0x20000, -0x30000},
        {"a product past the range pins", FixMul, Long2Fix(30000), Long2Fix(30000), 0x7FFFFFFF},
        {"one over a quarter is four", FixDiv, 0x10000, 16384, 0x40000},
        {"one over a half is two", FixDiv, 0x10000, 32768, 0x20000},
        {"division by zero pins to the sign", FixDiv, -0x10000, 0, std::int32_t(0x80000000u)},
        {"ticks to seconds", FixDiv, Long2Fix(1800), Long2Fix(60), Long2Fix(30)},
        {"a third rounds to the nearest unit", FixDiv, 0x10000, 0x30000, 21845},
    };
    for (const FixedCase& c : cases) EXPECT_EQ(c.op(c.a, c.b), c.expected) << c.name;
}

TEST(FixedMath, WholeNumbersGoInAndComeOutRounded) {
    EXPECT_EQ(Long2Fix(3), 0x30000);
    EXPECT_EQ(Long2Fix(-2), -0x20000);
    EXPECT_EQ(Long2Fix(40000), 0x7FFFFFFF) << "past 32767 pins";
    EXPECT_EQ(Fix2Long(0x18000), 2) << "a half rounds away from zero";
    EXPECT_EQ(Fix2Long(0x17FFF), 1);
    EXPECT_EQ(Fix2Long(-0x18000), -2);
    EXPECT_EQ(FixRatio(1, 4), 16384);
    EXPECT_EQ(FixRound(FixMul(32768, Long2Fix(240))), 120);
}

// The estimate of the progress window: inverse = 1/f, total = inverse × T,
// remaining = total - T, seconds = remaining / 60.
long SecondsRemaining(Fixed fraction, long elapsedTicks) {
    // With a quarter done after 600 ticks, the inverse is 4, the total 2400 and the rest 1800
    // ticks, which is 30 seconds. The fraction must not be zero, and a total past 32767 ticks
    // would pin and make the estimate too small.
    const Fixed inverse = FixDiv(fixed1, fraction);
    const Fixed total = FixMul(inverse, Long2Fix(elapsedTicks));
    const Fixed remaining = total - Long2Fix(elapsedTicks);
    return Fix2Long(FixDiv(remaining, Long2Fix(60)));
}

TEST(FixedMath, TimeRemainingEstimates) {
    EXPECT_EQ(SecondsRemaining(16384, 600), 30);
    EXPECT_EQ(SecondsRemaining(32768, 60), 1);
    EXPECT_EQ(SecondsRemaining(65536, 600), 0);
}

}  // namespace
