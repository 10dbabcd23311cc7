// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "clip/clip_content.h"

// The clip file: a 512-byte header, then one record per frame. Each record
// holds `frameByteCount` bytes (the frame's 16-bit 5-6-5 pixels first) and is
// padded with filler to the next multiple of 512.

inline constexpr std::size_t kClipHeaderSize = kClipHeaderBytes;
inline constexpr std::uint32_t kClipRecordAlignment = 512;

// Four-character file type of clips, 'KVD '.
inline constexpr std::uint32_t kClipFileType = 0x4B564420;

// Name of the format in the program's messages.
inline constexpr std::string_view kClipFormatName = "Kazmo Video Data";

struct ClipHeader {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t headerByte4 = 0;
    std::uint32_t frameByteCount = 0;
    std::uint32_t frameCount = 0;
    std::uint32_t headerWord18 = 0;
    double frameRate = 0;
    float headerFloat30 = 0;
};

// The name test, IsClipFileName, and the header rules are in
// clip_content.h, so that recognising a clip's content and reading it agree.

// Decodes the fields of a 512-byte header.
ClipHeader DecodeClipHeader(const std::uint8_t* header);

// Distance from one frame record to the next: `frameByteCount` raised to a
// multiple of 512.
std::uint64_t ClipRecordSize(const ClipHeader& header);

// Bytes of pixels at the start of each record: 2 x width x height.
std::uint64_t ClipPixelBytes(const ClipHeader& header);

// Offset of frame n (from 1) in the file.
std::uint64_t ClipFrameOffset(const ClipHeader& header, std::uint32_t n);

// Why the header cannot describe real frames (CheckClipHeader's fault), in
// words for the person; empty when its sizes and rate fit together.
std::string ClipHeaderProblem(const ClipHeader& header);

// A frame rate as the person reads it: the shortest decimal that reads back
// as the same value (0.9999999, not 1.000000), or "inf", "nan".
std::string FrameRateText(double frameRate);

// How many whole frame records a file of `fileLength` bytes holds, at most
// the header's `frameCount`. The last record may lack its filler.
std::uint32_t WholeClipFrames(const ClipHeader& header, std::uint64_t fileLength);
