// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/counted_string.h"

#include <cstddef>
#include <cstring>

namespace {

// Converts between zero-terminated text and strings that start with their length, each result in a
// new block. The length has to fit in one byte, hence this limit: a text of 300 characters keeps
// its first 255.
constexpr std::size_t kLongestCounted = 255;

}  // namespace

CountedString ToCountedString(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const std::size_t length = strnlen(text, kLongestCounted);
    CountedString counted(new unsigned char[length + 1]);
    counted[0] = static_cast<unsigned char>(length);
    std::memcpy(counted.get() + 1, text, length);
    return counted;
}

PlainText FromCountedString(const unsigned char* counted) {
    if (counted == nullptr) {
        return nullptr;
    }
    const std::size_t length = counted[0];
    PlainText text(new char[length + 1]);
    // Copied by count, so a zero byte inside the string does not end the copy.
    std::memcpy(text.get(), counted + 1, length);
    text[length] = '\0';
    return text;
}
