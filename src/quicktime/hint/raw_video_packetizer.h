// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "quicktime/hint/rtp_packetizer.h"

// Uncompressed 24-bit RGB (RFC 4175, "raw/90000", sampling=RGB, depth 8):
// each packet one segment of one row, the row bytes referred to in place
// (the stored rows are padded to an even length; the padding is not sent).
std::unique_ptr<RtpPacketizer> MakeRawVideoPacketizer(const SampleDescription& description,
                                                      std::string& why);
