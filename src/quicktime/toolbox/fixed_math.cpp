// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/toolbox/fixed_math.h"

#include <cstdlib>
#include <limits>

namespace {

constexpr std::int64_t kFixedMax = std::numeric_limits<Fixed>::max();
constexpr std::int64_t kFixedMin = std::numeric_limits<Fixed>::min();

Fixed Pin(std::int64_t value) {
    if (value > kFixedMax) return static_cast<Fixed>(kFixedMax);
    if (value < kFixedMin) return static_cast<Fixed>(kFixedMin);
    return static_cast<Fixed>(value);
}

// a ÷ b rounded to the nearest integer, halves away from zero; b != 0.
std::int64_t RoundedQuotient(std::int64_t a, std::int64_t b) {
    const bool negative = (a < 0) != (b < 0);
    const std::uint64_t ua = static_cast<std::uint64_t>(a < 0 ? -a : a);
    const std::uint64_t ub = static_cast<std::uint64_t>(b < 0 ? -b : b);
    // Works on magnitudes and adds half the divisor before the truncating division: for -3 ÷ 2
    // that is (3 + 1) / 2 = 2, and the sign then gives -2.
    const std::uint64_t q = (ua + ub / 2) / ub;
    return negative ? -static_cast<std::int64_t>(q) : static_cast<std::int64_t>(q);
}

}  // namespace

Fixed FixMul(Fixed a, Fixed b) {
    // The product of two 32-bit values is at most 2^62 in size, so it cannot overflow before it is
    // scaled back.
    return Pin(RoundedQuotient(std::int64_t{a} * std::int64_t{b}, 0x10000));
}

Fixed FixDiv(Fixed a, Fixed b) {
    // Zero divided by zero counts as positive and gives the largest value.
    if (b == 0) return static_cast<Fixed>(a < 0 ? kFixedMin : kFixedMax);
    // |a| << 16 fits in 48 bits, so the quotient is exact before pinning.
    return Pin(RoundedQuotient(std::int64_t{a} * 0x10000, b));
}

Fixed FixRatio(std::int16_t numerator, std::int16_t denominator) {
    return FixDiv(Long2Fix(numerator), Long2Fix(denominator));
}

Fixed Long2Fix(long value) { return Pin(static_cast<std::int64_t>(value) * 0x10000); }

long Fix2Long(Fixed value) { return static_cast<long>(RoundedQuotient(value, 0x10000)); }

std::int16_t FixRound(Fixed value) { return static_cast<std::int16_t>(Fix2Long(value)); }
