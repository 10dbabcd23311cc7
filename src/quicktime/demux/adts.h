// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// AAC in ADTS framing (ISO/IEC 13818-7), as MPEG transport streams and raw
// .aac files carry it: each access unit after a 7- or 9-byte header that
// repeats the stream's configuration. QuickTime movies store the bare
// access units and the configuration once, as an AudioSpecificConfig.

struct AdtsFrame {
    std::size_t headerSize = 0;   // 7, or 9 with a CRC
    std::size_t frameSize = 0;    // header included
    std::uint8_t objectType = 0;  // profile + 1 (2 for AAC LC)
    std::uint8_t rateIndex = 0;
    std::uint8_t channelConfiguration = 0;
};

// Reads the header at the start of `data`; false when there is none, it
// claims more bytes than there are, or the frame holds more than one access
// unit (their boundaries are only found by decoding).
bool ReadAdtsFrame(const std::uint8_t* data, std::size_t size, AdtsFrame& frame);

// The 2-byte AudioSpecificConfig the header stands for.
std::vector<std::uint8_t> AudioSpecificConfigOf(const AdtsFrame& frame);
