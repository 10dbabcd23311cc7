// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "clip/clip_format.h"

// A clip frame as a Windows bitmap: 14-byte file header, 40-byte info header
// with a negative height (rows top down), no colour table, 24-bit pixels
// (blue, green, red) widened from 5-6-5 by shifting left, each row padded
// with zeros to a multiple of 4 bytes.

inline constexpr std::uint32_t kFrameBitmapHeaderSize = 54;

// Zero bytes after each row of `width` pixels: (4 - 3 x width mod 4) mod 4.
std::uint32_t FrameBitmapRowPad(std::uint32_t width);

// Size of the whole file for a frame of the clip.
std::uint64_t FrameBitmapFileSize(const ClipHeader& header);

// Why frames of this clip cannot be written as bitmaps (a file beyond the
// 4 GiB that a bitmap's size field holds); empty when they can.
std::string FrameBitmapProblem(const ClipHeader& header);

// Each 5-6-5 pixel's bitmap bytes: blue in bits 0..7, green 8..15, red 16..23.
const std::array<std::uint32_t, 65536>& WidenedPixelTable();

// The 54 header bytes of a frame bitmap.
void EncodeFrameBitmapHeader(const ClipHeader& header, std::uint8_t* out);

// Rows `firstRow` .. `firstRow` + `rowCount` - 1 of the frame, each with its
// pad bytes, into `out`, which must have room for one byte more than the rows
// take (every pixel is stored as four bytes, the fourth overwritten).
void EncodeFrameBitmapRows(const ClipHeader& header, const std::uint8_t* frameData,
                           std::uint32_t firstRow, std::uint32_t rowCount, std::uint8_t* out);

// Writes the bitmap of one frame record to `path`, replacing a file of that
// name by a new file (other links to the old one keep what it held). A file that cannot be created
// or fully written is removed again, and `problem` names it and the reason.
[[nodiscard]] bool WriteFrameBitmapFile(const std::string& path, const ClipHeader& header,
                                        const std::uint8_t* frameData, std::string& problem);
