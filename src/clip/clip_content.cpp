// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/clip_content.h"

#include <bit>
#include <cmath>

#include "clip/clip_format.h"
#include "quicktime/files/content_recognizers.h"

// Decides whether a file is a clip from its name and its header's numbers. The engine hands the
// recogniser a file's name and first bytes; the name and length are tested, then the header is
// decoded and passed to CheckClipHeader, where the rules stand. Registration must come before
// recognition can find clips.
static_assert(kClipHeaderBytes <= kContentHeadBytes, "a recogniser sees the whole clip header");

namespace {

std::uint32_t Big16(const std::uint8_t* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }

std::uint32_t Big32(const std::uint8_t* p) { return (Big16(p) << 16) | Big16(p + 2); }

}  // namespace

bool IsClipFileName(std::string_view path) {
    return path.ends_with("kvd") || path.ends_with("KVD");
}

ClipHeaderFault CheckClipHeader(std::uint32_t width, std::uint32_t height,
                                std::uint32_t frameByteCount, double frameRate) {
    if (width == 0 || height == 0) return ClipHeaderFault::kNoPixels;
    if (width > kClipLargestSide || height > kClipLargestSide) return ClipHeaderFault::kTooLarge;
    if (frameByteCount % 2 != 0) return ClipHeaderFault::kOddRecord;
    // A 320 x 240 frame needs 2 x 320 x 240 = 153600 bytes; a larger record passes, a smaller one
    // does not.
    if (frameByteCount < 2 * std::uint64_t{width} * height) return ClipHeaderFault::kRecordTooSmall;
    // NaN is not below 0, so the sign test alone would let it through. A rate of 0 is accepted.
    if (!std::isfinite(frameRate) || frameRate < 0) return ClipHeaderFault::kRateNoNumber;
    return ClipHeaderFault::kNone;
}

ClipHeaderFault CheckClipHeaderBytes(const std::uint8_t* header) {
    const std::uint64_t rateBits = (std::uint64_t{Big32(header + 22)} << 32) | Big32(header + 26);
    return CheckClipHeader(Big16(header), Big16(header + 2), Big32(header + 6),
                           std::bit_cast<double>(rateBits));
}

OSType RecognizeClipContent(std::string_view fileName, const std::uint8_t* head,
                            std::size_t headSize) {
    // The length must be tested before decoding, because CheckClipHeaderBytes is given no size and
    // reads up to byte 29.
    if (!IsClipFileName(fileName) || headSize < kClipHeaderBytes) return 0;
    return CheckClipHeaderBytes(head) == ClipHeaderFault::kNone ? kClipFileType : 0;
}

void RegisterClipContentRecognizer() { RegisterContentRecognizer(RecognizeClipContent); }
