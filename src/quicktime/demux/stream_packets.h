// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "quicktime/base/four_char_code.h"
#include "quicktime/demux/annex_b.h"
#include "quicktime/demux/foreign_sound.h"
#include "quicktime/demux/packet_spool.h"
#include "quicktime/demux/packet_times.h"
#include "quicktime/demux/picture_order.h"

struct AVStream;

// One stream being read: its packets in decode order, where each one's
// bytes are, and what its description needs.
struct StreamPackets {
    AVStream* stream = nullptr;
    FourCharCode format = 0;
    bool annexB = false;  // H.264 in start-code form: rewritten, copied
    AvcParameterSets parameterSets;
    // The pictures' order, for containers that do not give it (AVI).
    std::unique_ptr<PictureOrder> order;
    std::vector<PacketTime> times;
    std::vector<SampleLocation> locations;
    std::vector<bool> sync;
    std::uint64_t lastDelta = 8;  // where the payload lay after the last packet's position

    // Sound: each sample's duration at the sample rate (for PCM, the
    // number of audio frames the location holds), the first packet's time.
    bool sound = false;
    ForeignSoundFormat soundFormat;
    std::vector<std::uint8_t> aacConfig;
    std::vector<std::uint32_t> frames;
    std::int64_t firstTime = PacketTime::kNone;
    bool untimed = false;  // a packet whose duration could not be told

    // Filled in once every packet is read (video only).
    SampleTimes sampleTimes;
};
