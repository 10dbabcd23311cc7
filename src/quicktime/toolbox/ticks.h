// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Ticks: sixtieths of a second since the window layer started, from its
// tick source (GetTickCount), so a test with a clock of its own sees the
// same time in ticks as in milliseconds.
std::uint32_t TickCount();

// Waits `ticks` sixtieths of a second of real time and fills `finalTicks`
// (may be null) with the tick count afterwards. Nothing else runs during
// the wait.
void Delay(std::uint32_t ticks, std::uint32_t* finalTicks);
