/*
 * Builds a length byte followed by the characters, without a terminator: "abc" takes four bytes,
 * the first being 3.
 */
#include "export/counted_string.h"

#include <algorithm>
#include <cstring>

CountedString ToCountedString(const std::string& text) {
    const std::size_t length = std::min<std::size_t>(std::strlen(text.c_str()), 255);
    CountedString counted(new unsigned char[length + 1]);
    counted[0] = static_cast<unsigned char>(length);
    std::memcpy(counted.get() + 1, text.data(), length);
    return counted;
}
