// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/codec/esds.h"

#include <cstddef>

namespace {

// A descriptor's tag and length (1 to 4 bytes of 7 bits each) at `at`,
// inside `end`; the payload follows.
bool ReadDescriptor(const std::vector<std::uint8_t>& b, std::size_t& at, std::size_t end,
                    std::uint8_t& tag, std::size_t& length) {
    if (at >= end) return false;
    tag = b[at++];
    length = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end) return false;
        const std::uint8_t byte = b[at++];
        length = (length << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0) return length <= end - at;
    }
    return false;
}

}  // namespace

namespace {

// Moves `at` to the payload of the decoder configuration descriptor and
// `end` to its end.
bool FindDecoderConfig(const std::vector<std::uint8_t>& esds, std::size_t& at, std::size_t& end) {
    at = 4;  // version and flags
    std::uint8_t tag = 0;
    std::size_t length = 0;
    if (!ReadDescriptor(esds, at, esds.size(), tag, length) || tag != 0x03) return false;
    end = at + length;
    // ES_ID, then flags that announce optional fields.
    if (end - at < 3) return false;
    const std::uint8_t flags = esds[at + 2];
    at += 3;
    if (flags & 0x80) at += 2;  // depends-on ES_ID
    if (flags & 0x40) {         // URL
        if (at >= end) return false;
        at += 1 + esds[at];
    }
    if (flags & 0x20) at += 2;  // OCR ES_ID
    if (at > end) return false;
    if (!ReadDescriptor(esds, at, end, tag, length) || tag != 0x04) return false;
    end = at + length;
    // Object type, stream type, buffer size, maximum and average bit rates.
    return end - at >= 13;
}

}  // namespace

bool DecoderSpecificInfoFromEsds(const std::vector<std::uint8_t>& esds,
                                 std::vector<std::uint8_t>& info) {
    std::size_t at = 0, end = 0;
    if (!FindDecoderConfig(esds, at, end)) return false;
    at += 13;
    std::uint8_t tag = 0;
    std::size_t length = 0;
    if (!ReadDescriptor(esds, at, end, tag, length) || tag != 0x05) return false;
    info.assign(esds.begin() + static_cast<std::ptrdiff_t>(at),
                esds.begin() + static_cast<std::ptrdiff_t>(at + length));
    return true;
}

bool ObjectTypeFromEsds(const std::vector<std::uint8_t>& esds, std::uint8_t& type) {
    std::size_t at = 0, end = 0;
    if (!FindDecoderConfig(esds, at, end)) return false;
    type = esds[at];
    return true;
}
