#pragma once

#include <memory>
#include <string>

#include "quicktime/hint/rtp_packetizer.h"

// 16-bit big-endian PCM (L16): runs of back-to-back samples in packets of
// whole audio frames.
std::unique_ptr<RtpPacketizer> MakeL16Packetizer(const SampleDescription& description,
                                                 std::string& why);
