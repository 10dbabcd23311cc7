// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/progress_relay.h"

#include <cmath>

// Redirects a movie's progress reports into a slice of another report. The movie holds only the
// relay's address, so the relay must outlive any reporting.
void ProgressRelay::InstallOn(MovieObject& movie) {
    movie.progressProc = &ProgressRelay::Relay;
    movie.progressRefcon = reinterpret_cast<long>(this);
}

OSErr ProgressRelay::Relay(Movie, std::int16_t message, std::int16_t, Fixed fraction, long refcon) {
    auto* relay = reinterpret_cast<ProgressRelay*>(refcon);
    // Other messages are swallowed, since the outer report has its own beginning.
    if (message != movieProgressUpdatePercent) return noErr;
    constexpr std::uint64_t kUnits = 1u << 20;
    // From 0.9 with span 0.1, a step at one half gives 0.95.
    const double done = relay->from_ + relay->span_ * (double(fraction) / double(fixed1));
    const OSErr err =
        relay->to_.Update(static_cast<std::uint64_t>(std::lround(done * kUnits)), kUnits);
    return err;
}
