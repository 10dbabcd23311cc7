// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "quicktime/hint/rtp_packetizer.h"

// Uncompressed RGB (RFC 4175, "raw/90000", sampling=RGB, depth 8): each
// packet one segment of one row. 24-bit rows are referred to in place (the
// stored rows are padded to an even length; the padding is not sent).
// 32-bit pixels (A, R, G, B) are sent without their alpha: the hint sample
// carries the frame's R, G, B itself. A frame must fit one hint sample
// (kMaxPacketsPerHintSample packets, HintPacketReader::kHintSampleLimit
// bytes); a larger one answers qtsTooMuchDataErr.
std::unique_ptr<RtpPacketizer> MakeRawVideoPacketizer(const SampleDescription& description,
                                                      std::string& why);
