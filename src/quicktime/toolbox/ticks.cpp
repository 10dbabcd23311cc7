// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/toolbox/ticks.h"

#include <chrono>
#include <thread>

#include "win/message_api.h"

// Counts and waits in sixtieths of a second; both conversions multiply in 64 bits before dividing,
// so 1000 ms give exactly 60 ticks and large values don't overflow.
std::uint32_t TickCount() {
    return static_cast<std::uint32_t>(std::uint64_t{GetTickCount()} * 60 / 1000);
}

void Delay(std::uint32_t ticks, std::uint32_t* finalTicks) {
    std::this_thread::sleep_for(std::chrono::microseconds(std::uint64_t{ticks} * 1000000 / 60));
    if (finalTicks != nullptr) *finalTicks = TickCount();
}
