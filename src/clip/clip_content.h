// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "quicktime/base/four_char_code.h"

// What makes a file a clip ("Kazmo Video Data", '.kvd'): its name, and a
// 512-byte header whose sizes can describe real frames. The one statement of
// these rules, used by the clip reader, which words each fault for the
// person, and by the engine's file-type recognition through the recogniser
// below.

inline constexpr std::size_t kClipHeaderBytes = 512;

// A movie track's size is a 16.16 fixed-point value: a side of more pixels
// than this cannot be held.
inline constexpr std::uint32_t kClipLargestSide = 32767;

// True when the path ends in exactly "kvd" or exactly "KVD". Mixed spellings
// fail; the character before the three is not looked at.
[[nodiscard]] bool IsClipFileName(std::string_view path);

enum class ClipHeaderFault {
    kNone,
    kNoPixels,        // a width or height of 0
    kTooLarge,        // a side beyond kClipLargestSide
    kOddRecord,       // a frame record of an odd byte count
    kRecordTooSmall,  // a record smaller than 2 x width x height
    kRateNoNumber,    // a frame rate that is NaN, infinite or negative
};

// The first fault of a header's sizes and rate, kNone when they fit.
[[nodiscard]] ClipHeaderFault CheckClipHeader(std::uint32_t width, std::uint32_t height,
                                              std::uint32_t frameByteCount, double frameRate);

// The same, decoded from the header's first bytes (big-endian width at 0,
// height at 2, record size at 6, rate as a double at 22).
[[nodiscard]] ClipHeaderFault CheckClipHeaderBytes(const std::uint8_t* header);

// 'KVD ' for a file named as a clip whose whole header is there and fits;
// 0 otherwise. The engine's content recogniser of clips.
[[nodiscard]] OSType RecognizeClipContent(std::string_view fileName, const std::uint8_t* head,
                                          std::size_t headSize);

// Makes the engine's file-type recognition know clips ('KVD '): every
// program that lists, filters or opens clips by their type calls it once
// before it does. Calling it again changes nothing.
void RegisterClipContentRecognizer();
