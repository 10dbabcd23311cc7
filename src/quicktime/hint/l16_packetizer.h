// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "quicktime/hint/rtp_packetizer.h"

// 16-bit big-endian PCM (L16): runs of back-to-back samples in packets of
// whole audio frames.
std::unique_ptr<RtpPacketizer> MakeL16Packetizer(const SampleDescription& description,
                                                 std::string& why);
