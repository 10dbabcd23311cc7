// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/atom_description.h"

#include <cstdio>

// Formats single values as dump text: four-char codes as exactly four characters between quotes,
// fixed-point numbers by scaling.
std::string QuotedCode(FourCharCode code) {
    std::string s = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char ch = static_cast<char>((code >> shift) & 0xFF);
        s += ch >= 0x20 && ch < 0x7F ? ch : '.';
    }
    return s + "'";
}

std::string FixedText(std::int64_t value, int fractionBits) {
    char text[32];
    // Dividing by 2^fractionBits places the point: 0x18000 with 16 bits gives 1.5.
    std::snprintf(text, sizeof text, "%.4g", double(value) / double(1ll << fractionBits));
    return text;
}
