// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/packet_times.h"

#include <algorithm>

namespace {

// Turns packet times into sample table times in two stages. Decode times are taken from the
// packets if usable, else rebuilt by sorting the presentation times; either way they never go back
// and none is later than its picture's presentation time. Durations and offsets are then
// differences between the two arrays, which is why neither comes out negative.
bool DecodeTimesUsable(const std::vector<PacketTime>& packets) {
    std::int64_t last = PacketTime::kNone;
    for (const PacketTime& p : packets) {
        if (p.dts == PacketTime::kNone || p.dts < last) return false;
        if (p.pts != PacketTime::kNone && p.pts < p.dts) return false;
        last = p.dts;
    }
    return true;
}

}  // namespace

SampleTimes SampleTimesOf(const std::vector<PacketTime>& packets, std::int64_t defaultDuration) {
    SampleTimes t;
    const std::size_t n = packets.size();
    if (n == 0) return t;
    if (defaultDuration <= 0) defaultDuration = 1;
    std::vector<std::int64_t> dts(n), pts(n);
    if (DecodeTimesUsable(packets)) {
        for (std::size_t i = 0; i < n; ++i) {
            dts[i] = packets[i].dts;
            pts[i] = packets[i].pts != PacketTime::kNone ? packets[i].pts : dts[i];
        }
    } else {
        // Presentation times, filled in where missing from the packet
        // before; decode times are the same times in order.
        std::int64_t next = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::int64_t p = packets[i].pts != PacketTime::kNone ? packets[i].pts : packets[i].dts;
            if (p == PacketTime::kNone) p = next;
            pts[i] = p;
            next = p + (packets[i].duration > 0 ? packets[i].duration : defaultDuration);
        }
        dts = pts;
        std::sort(dts.begin(), dts.end());
        std::int64_t shift = 0;
        // The shift is the furthest any picture would be decoded after it is shown. Times 0, 3, 1,
        // 2 sort to 0, 1, 2, 3; the pictures at 1 and 2 come one too late, so decoding moves to
        // -1, 0, 1, 2.
        for (std::size_t i = 0; i < n; ++i) shift = std::max(shift, dts[i] - pts[i]);
        for (std::int64_t& d : dts) d -= shift;
    }
    const std::int64_t origin = dts[0];
    t.decode.resize(n);
    t.duration.resize(n);
    t.presentation.resize(n);
    std::int64_t firstShown = INT64_MAX;
    std::int64_t lastShownEnd = INT64_MIN;
    for (std::size_t i = 0; i < n; ++i) {
        t.decode[i] = dts[i] - origin;
        t.presentation[i] = pts[i] - dts[i];
        if (i + 1 < n) t.duration[i] = dts[i + 1] - dts[i];
        firstShown = std::min(firstShown, pts[i] - origin);
    }
    std::int64_t last = packets[n - 1].duration;
    // No packet follows the last one to measure against. The duration before it can itself be 0,
    // when two decode times are equal, hence the second fallback.
    if (last <= 0) last = n > 1 ? t.duration[n - 2] : defaultDuration;
    if (last <= 0) last = defaultDuration;
    t.duration[n - 1] = last;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t shownFor = i + 1 < n && t.duration[i] > 0 ? t.duration[i] : last;
        lastShownEnd = std::max(lastShownEnd, t.decode[i] + t.presentation[i] + shownFor);
    }
    // A picture decoded earlier may be shown last. In the example above, with durations of 1, the
    // picture at 3 ends at 5 counted from the origin while the last sample decodes at 3, so that
    // sample lasts 2.
    t.duration[n - 1] = std::max(last, lastShownEnd - t.decode[n - 1]);
    t.firstPresentation = firstShown;
    t.origin = origin;
    return t;
}
