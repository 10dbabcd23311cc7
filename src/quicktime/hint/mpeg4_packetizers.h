// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "quicktime/hint/rtp_packetizer.h"

// MPEG-4 Visual (RFC 6416, "MP4V-ES"): each frame in as many packets as it
// needs, the decoder configuration from the 'esds' in the SDP.
std::unique_ptr<RtpPacketizer> MakeMpeg4VideoPacketizer(const SampleDescription& description,
                                                        std::string& why);

// AAC (RFC 3640 "mpeg4-generic", AAC-hbr): one access unit per packet
// after its AU header, the AudioSpecificConfig from the 'esds' in the SDP.
std::unique_ptr<RtpPacketizer> MakeAacPacketizer(const SampleDescription& description,
                                                 std::string& why);
