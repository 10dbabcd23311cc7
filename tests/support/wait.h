// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <thread>

// Waiting in tests for something that can be seen: a window, a frame on the
// screen, a count. The limit is a fail-safe only, far beyond what the thing
// waited for takes on a loaded machine; a test reports what it saw when the
// limit ran out.

inline constexpr std::chrono::seconds kWaitLimit{30};

// Asks `condition` until it holds, `every` apart; false when `limit` passed
// first. The condition is asked once more at the end, so a slow last step
// still counts.
template <class Condition>
[[nodiscard]] bool WaitUntil(Condition&& condition, std::chrono::milliseconds limit = kWaitLimit,
                             std::chrono::milliseconds every = std::chrono::milliseconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(every);
    }
    return condition();
}
