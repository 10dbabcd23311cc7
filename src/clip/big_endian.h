// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The four readers of big-endian values in a clip's header. Each reverses the
// byte order of the value at `bytes` and reinterprets the bits, with no
// further conversion.

inline std::uint16_t ReadBigEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

inline std::uint32_t ReadBigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

inline float ReadBigEndianSingle(const std::uint8_t* bytes) {
    return std::bit_cast<float>(ReadBigEndian32(bytes));
}

inline double ReadBigEndianDouble(const std::uint8_t* bytes) {
    std::uint64_t bits = (std::uint64_t{ReadBigEndian32(bytes)} << 32) | ReadBigEndian32(bytes + 4);
    return std::bit_cast<double>(bits);
}
