// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/clip_format.h"

#include <algorithm>
#include <charconv>

#include "clip/big_endian.h"

// Turns header bytes into a ClipHeader and derives the clip's layout from it: the size of a
// record, where each frame starts and how many whole frames a file holds. Decoding takes the
// values as they stand and refuses nothing; ClipHeaderProblem tells whether they can be used, and
// words the fault that CheckClipHeader finds.
ClipHeader DecodeClipHeader(const std::uint8_t* header) {
    ClipHeader h;
    h.width = ReadBigEndian16(header + 0);
    h.height = ReadBigEndian16(header + 2);
    h.headerByte4 = header[4];
    h.frameByteCount = ReadBigEndian32(header + 6);
    h.frameCount = ReadBigEndian32(header + 10);
    h.headerWord18 = ReadBigEndian32(header + 18);
    h.frameRate = ReadBigEndianDouble(header + 22);
    h.headerFloat30 = ReadBigEndianSingle(header + 30);
    return h;
}

std::uint64_t ClipRecordSize(const ClipHeader& header) {
    std::uint64_t size = header.frameByteCount;
    // Rounds up by whole division: 153600 is 300 x 512 and stays, while 153601 becomes 154112. The
    // sum is made in 64 bits, so even the largest 32-bit byte count cannot wrap.
    return (size + kClipRecordAlignment - 1) / kClipRecordAlignment * kClipRecordAlignment;
}

std::uint64_t ClipPixelBytes(const ClipHeader& header) {
    return 2 * std::uint64_t{header.width} * header.height;
}

std::uint64_t ClipFrameOffset(const ClipHeader& header, std::uint32_t n) {
    // Frame 1 starts right after the header, at 512; with records of 153600 bytes frame 2 starts
    // at 154112. `n` must be at least 1, since 0 would wrap the unsigned subtraction.
    return kClipHeaderSize + (std::uint64_t{n} - 1) * ClipRecordSize(header);
}

std::string ClipHeaderProblem(const ClipHeader& header) {
    const std::string size = std::to_string(header.width) + " x " + std::to_string(header.height);
    switch (CheckClipHeader(header.width, header.height, header.frameByteCount, header.frameRate)) {
        case ClipHeaderFault::kNone:
            return {};
        case ClipHeaderFault::kNoPixels:
            return "its header gives a frame size of " + size + " pixels.";
        case ClipHeaderFault::kTooLarge:
            return "its header gives a frame size of " + size +
                   " pixels, and a movie holds at most " + std::to_string(kClipLargestSide) +
                   " pixels a side.";
        case ClipHeaderFault::kOddRecord:
            return "its header gives an odd frame record size (" +
                   std::to_string(header.frameByteCount) +
                   " bytes), which cannot hold 16-bit pixels.";
        case ClipHeaderFault::kRecordTooSmall:
            return "its header gives a frame record size of " +
                   std::to_string(header.frameByteCount) + " bytes, too small for " + size +
                   " pixels of 2 bytes (" + std::to_string(ClipPixelBytes(header)) + " bytes).";
        case ClipHeaderFault::kRateNoNumber:
            return "its header gives a frame rate of " + FrameRateText(header.frameRate) +
                   ", which is no number of frames per second.";
    }
    return {};
}

std::string FrameRateText(double frameRate) {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the range up to `end`.
    auto [end, error] = std::to_chars(text, text + sizeof text, frameRate);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

std::uint32_t WholeClipFrames(const ClipHeader& header, std::uint64_t fileLength) {
    // A record of no bytes describes no frame (the header check refuses it).
    if (header.frameCount == 0 || header.frameByteCount == 0) return 0;
    // The first frame ends after its own bytes, not after its filler, so that a last record cut
    // short of its filler still counts.
    const std::uint64_t firstEnd = kClipHeaderSize + std::uint64_t{header.frameByteCount};
    // This also keeps the unsigned subtraction below from wrapping.
    if (fileLength < firstEnd) return 0;
    // With 1000-byte frames in 1024-byte records the first frame ends at 1512. A file of 2536
    // bytes gives 1024 / 1024 + 1 = 2 frames; one byte less gives 1.
    const std::uint64_t whole = (fileLength - firstEnd) / ClipRecordSize(header) + 1;
    // The smaller value is taken in 64 bits before narrowing, so the result fits: it is never
    // above the 32-bit `frameCount`.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, header.frameCount));
}
