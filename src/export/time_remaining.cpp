// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/time_remaining.h"

#include "quicktime/toolbox/quickdraw.h"
#include "shell/counted_string.h"

namespace {

constexpr const char* kLabel = "Time remaining: ";
constexpr std::int64_t kOne = 0x10000;

// a ÷ b rounded to the nearest whole number, halves away from zero (b > 0,
// a ≥ 0), as the 16.16 services round.
std::int64_t RoundedQuotient(std::int64_t a, std::int64_t b) { return (a + b / 2) / b; }

}  // namespace

std::uint64_t RemainingSeconds(Fixed fraction, std::uint32_t elapsedTicks) {
    if (fraction <= 0) return 0;
    const std::int64_t done = fraction > kOne ? kOne : fraction;
    // 1 ÷ fraction in 16.16, then the total and what is left of it, in
    // sixtieths, as 16.16 values; at most 2^22 × 2^32, well inside 64 bits.
    const std::int64_t inverse = RoundedQuotient(kOne * kOne, done);
    const std::int64_t elapsed = static_cast<std::int64_t>(elapsedTicks);
    const std::int64_t remaining = inverse * elapsed - elapsed * kOne;
    if (remaining <= 0) return 0;
    const std::int64_t secondsFixed = RoundedQuotient(remaining, 60);
    return static_cast<std::uint64_t>(RoundedQuotient(secondsFixed, kOne));
}

std::string TimeRemainingText(Fixed fraction, std::uint32_t elapsedTicks) {
    if (fraction < kFirstEstimateFraction || fraction > kOne) return {};
    const std::uint64_t seconds = RemainingSeconds(fraction, elapsedTicks);
    return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

void DrawTimeRemaining(const MovieRect& box, Fixed fraction, std::uint32_t elapsedTicks) {
    TextSize(8);
    TextFont(applFont);
    // Smoothed text drawn again over itself darkens: the line is drawn on
    // a clean box each time.
    EraseRect(&box);
    MoveTo(box.left, box.bottom);
    const CountedString label = ToCountedString(kLabel);
    DrawString(label.get());
    const std::int16_t labelWidth = StringWidth(label.get());
    const MovieRect rest{box.top, static_cast<std::int16_t>(box.left + labelWidth), box.bottom,
                         box.right};
    EraseRect(&rest);
    MoveTo(rest.left, box.bottom);
    const std::string estimate = TimeRemainingText(fraction, elapsedTicks);
    if (estimate.empty()) return;
    DrawString(ToCountedString(estimate.c_str()).get());
}
