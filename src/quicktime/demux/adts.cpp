// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/adts.h"

// Unpacks one ADTS header and packs three of its fields into a configuration; a false answer may
// leave the frame partly overwritten.
bool ReadAdtsFrame(const std::uint8_t* p, std::size_t size, AdtsFrame& frame) {
    if (size < 7 || p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) return false;  // sync, layer 0
    const bool crc = (p[1] & 0x01) == 0;
    frame.headerSize = crc ? 9 : 7;
    frame.objectType = static_cast<std::uint8_t>((p[2] >> 6) + 1);
    frame.rateIndex = static_cast<std::uint8_t>((p[2] >> 2) & 0x0F);
    frame.channelConfiguration = static_cast<std::uint8_t>((p[2] & 0x01) << 2 | p[3] >> 6);
    // The 13-bit length spans three bytes: low bits 01, then 0x02 and 0x60, give 2048 + 16 + 3 =
    // 2067.
    frame.frameSize = std::size_t(p[3] & 0x03) << 11 | std::size_t(p[4]) << 3 | p[5] >> 5;
    const int rawBlocks = p[6] & 0x03;
    return rawBlocks == 0 && frame.rateIndex < 13 && frame.frameSize > frame.headerSize &&
           frame.frameSize <= size;
}

std::vector<std::uint8_t> AudioSpecificConfigOf(const AdtsFrame& frame) {
    // Object type 2, rate index 4 and two channels give 0x1210, stored as 12 10.
    const unsigned bits = unsigned(frame.objectType) << 11 | unsigned(frame.rateIndex) << 7 |
                          unsigned(frame.channelConfiguration) << 3;
    return {static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
}
