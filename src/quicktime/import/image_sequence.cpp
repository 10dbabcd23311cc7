// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/import/image_sequence.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdint>

namespace {

// stat follows symbolic links, so a link to a regular file counts.
bool IsPlainFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<std::string> ImageSequenceFrom(const std::string& first, std::size_t limit) {
    std::vector<std::string> files;
    if (limit == 0) return files;
    files.push_back(first);
    const std::size_t nameStart = first.find_last_of('/') + 1;  // 0 without a folder
    const std::size_t dot = first.find_last_of('.');
    // A dot inside a folder name is no extension: in "a.b/shot7" the stem runs to the end of the
    // path.
    const std::size_t stemEnd = dot != std::string::npos && dot >= nameStart ? dot : first.size();
    std::size_t digits = stemEnd;
    // Takes only the last run of digits in the name: "clip2_07.bmp" gives the prefix "clip2_" and
    // the number 7.
    while (digits > nameStart && std::isdigit(static_cast<unsigned char>(first[digits - 1])))
        --digits;
    // No number, or one too long to count on from.
    if (digits == stemEnd || stemEnd - digits > 18) return files;
    const std::string prefix = first.substr(0, digits);
    const std::string extension = first.substr(stemEnd);
    std::uint64_t number = std::stoull(first.substr(digits, stemEnd - digits));
    while (files.size() < limit) {
        // Padding is dropped: after "f009.bmp" comes "f10.bmp". The first number missing ends the
        // sequence, even if later ones exist.
        std::string next = prefix + std::to_string(++number) + extension;
        if (!IsPlainFile(next)) break;
        files.push_back(std::move(next));
    }
    return files;
}
