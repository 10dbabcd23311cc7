// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "quicktime/hint/rtp_packetizer.h"

// Photo-JPEG (RFC 2435, payload type 26): the scan data of each frame in
// fragments, the first with its quantization tables (Q 255), both referred
// to in the sample. Baseline 4:2:0 or 4:2:2 frames with the standard
// Huffman tables only, as the payload format requires.
std::unique_ptr<RtpPacketizer> MakeJpegPacketizer(const SampleDescription& description,
                                                  std::string& why);
