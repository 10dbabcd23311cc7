// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "quicktime/hint/rtp_packetizer.h"

// H.264 (RFC 6184, packetization mode 1): a NAL unit that fits goes in a
// packet of its own, a larger one in FU-A fragments; the parameter sets
// go in the SDP.
std::unique_ptr<RtpPacketizer> MakeH264Packetizer(const SampleDescription& description,
                                                  std::string& why);
