// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// H.264 NAL units as libx264 gives them (Annex B: each after a 00 00 01 or
// 00 00 00 01 start code) and as QuickTime stores them (each after a
// 32-bit big-endian length, the decoder configuration in 'avcC').

struct NalSpan {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// The NAL units of an Annex B stream, without their start codes.
std::vector<NalSpan> SplitAnnexB(const std::vector<std::uint8_t>& stream);

// The same units, each after a 4-byte length.
std::vector<std::uint8_t> AnnexBToLengthPrefixed(const std::vector<std::uint8_t>& stream);

// The 'avcC' payload for the SPS and PPS in an Annex B configuration;
// empty when either is missing.
std::vector<std::uint8_t> AvcConfigurationFromAnnexB(const std::vector<std::uint8_t>& config);
