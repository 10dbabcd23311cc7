// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// The times a demuxer gives its packets (in decode order; either may be
// missing) turned into what a sample table holds: a decode time that starts
// at 0 and never goes back, a duration per sample, and a presentation
// offset that is never negative.
struct PacketTime {
    static constexpr std::int64_t kNone = INT64_MIN;
    std::int64_t pts = kNone;
    std::int64_t dts = kNone;
    std::int64_t duration = 0;  // 0 when unknown
};

struct SampleTimes {
    std::vector<std::int64_t> decode;        // from 0
    std::vector<std::int64_t> duration;      // each >= 0
    std::vector<std::int64_t> presentation;  // offset from the decode time, >= 0
    std::int64_t firstPresentation = 0;      // the earliest decode + offset
    std::int64_t origin = 0;                 // decode time 0 in the packets' clock
};

// The packets' own decode times when they are all there, never go back and
// never come after the presentation times; otherwise decode times made from
// the presentation times in order (as a reordering decoder needs them),
// moved earlier so that no picture is shown before it is decoded. Packets
// without any time follow the one before by `defaultDuration`. The last
// sample lasts its packet's duration, else the one before's, and at least
// until the last picture shown has had its turn.
SampleTimes SampleTimesOf(const std::vector<PacketTime>& packets, std::int64_t defaultDuration);
