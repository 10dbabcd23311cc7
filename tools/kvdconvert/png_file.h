// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes an 8-bit RGB picture (rows top down, 3 bytes a pixel) as a PNG
// file: into a temporary file beside `path`, renamed over it when complete,
// so a failed write leaves no half file and an earlier one as it was.
[[nodiscard]] bool WritePngFile(const std::string& path, std::uint32_t width, std::uint32_t height,
                                const std::vector<std::uint8_t>& rgb, std::string& problem);
