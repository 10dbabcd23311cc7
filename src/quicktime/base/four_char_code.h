// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Four-character codes: 32-bit values written 'abcd', the first character in
// the most significant byte.
using FourCharCode = std::uint32_t;
using OSType = FourCharCode;

constexpr FourCharCode FOUR_CC(const char (&text)[5]) {
    return (FourCharCode(static_cast<unsigned char>(text[0])) << 24) |
           (FourCharCode(static_cast<unsigned char>(text[1])) << 16) |
           (FourCharCode(static_cast<unsigned char>(text[2])) << 8) |
           FourCharCode(static_cast<unsigned char>(text[3]));
}

// The code as its four characters, with unprintable bytes shown as '?'.
std::string FourCharCodeText(FourCharCode code);
