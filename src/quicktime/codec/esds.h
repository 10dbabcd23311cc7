// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// The decoder configuration inside an MPEG-4 elementary stream descriptor
// ('esds' payload: version and flags, then an ES descriptor holding a
// decoder configuration descriptor holding the decoder-specific info).
// False when the descriptors are malformed or hold no such info.
bool DecoderSpecificInfoFromEsds(const std::vector<std::uint8_t>& esds,
                                 std::vector<std::uint8_t>& info);

// The decoder configuration's object type (0x20 MPEG-4 video, 0x6C JPEG,
// 0x40 MPEG-4 audio, ...); false when the descriptors are malformed.
bool ObjectTypeFromEsds(const std::vector<std::uint8_t>& esds, std::uint8_t& type);
