// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/h264_nal_units.h"

// Turns start-coded H.264 into length-prefixed units and a decoder configuration. SplitAnnexB
// finds the units and the other two functions copy from its spans, which point into the caller's
// vector: it must stay alive and unchanged while they are used.
std::vector<NalSpan> SplitAnnexB(const std::vector<std::uint8_t>& stream) {
    std::vector<NalSpan> units;
    const std::size_t n = stream.size();
    std::size_t i = 0;
    // SIZE_MAX means no start code was met yet, so bytes before the first one are dropped.
    std::size_t start = SIZE_MAX;
    while (i + 2 < n) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
            if (start != SIZE_MAX) {
                std::size_t end = i;
                while (end > start && stream[end - 1] == 0) --end;  // a 4-byte code's zero
                units.push_back({stream.data() + start, end - start});
            }
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    if (start != SIZE_MAX && start < n) units.push_back({stream.data() + start, n - start});
    return units;
}

std::vector<std::uint8_t> AnnexBToLengthPrefixed(const std::vector<std::uint8_t>& stream) {
    std::vector<std::uint8_t> out;
    out.reserve(stream.size() + 16);
    for (const NalSpan& unit : SplitAnnexB(stream)) {
        const auto size = static_cast<std::uint32_t>(unit.size);
        out.push_back(static_cast<std::uint8_t>(size >> 24));
        out.push_back(static_cast<std::uint8_t>(size >> 16));
        out.push_back(static_cast<std::uint8_t>(size >> 8));
        out.push_back(static_cast<std::uint8_t>(size));
        out.insert(out.end(), unit.data, unit.data + unit.size);
    }
    return out;
}

std::vector<std::uint8_t> AvcConfigurationFromAnnexB(const std::vector<std::uint8_t>& config) {
    NalSpan sps, pps;
    for (const NalSpan& unit : SplitAnnexB(config)) {
        if (unit.size == 0) continue;
        // The low five bits hold the unit's type: 0x67 gives 7, an SPS, and 0x68 gives 8, a PPS.
        // The first of each is kept.
        const int type = unit.data[0] & 0x1F;
        if (type == 7 && !sps.data) sps = unit;
        if (type == 8 && !pps.data) pps = unit;
    }
    if (!sps.data || sps.size < 4 || !pps.data) return {};
    // Bytes 1 to 3 of the SPS are profile, compatibility and level, hence the size check. 0xFF
    // announces four-byte lengths, as AnnexBToLengthPrefixed writes them, and 0xE1 one SPS.
    std::vector<std::uint8_t> out = {1, sps.data[1], sps.data[2], sps.data[3], 0xFF, 0xE1};
    out.push_back(static_cast<std::uint8_t>(sps.size >> 8));
    out.push_back(static_cast<std::uint8_t>(sps.size));
    out.insert(out.end(), sps.data, sps.data + sps.size);
    out.push_back(1);
    out.push_back(static_cast<std::uint8_t>(pps.size >> 8));
    out.push_back(static_cast<std::uint8_t>(pps.size));
    out.insert(out.end(), pps.data, pps.data + pps.size);
    return out;
}
