// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/hint/rtp_packetizer.h"

#include "quicktime/base/four_char_code.h"
#include "quicktime/hint/h264_packetizer.h"
#include "quicktime/hint/jpeg_packetizer.h"
#include "quicktime/hint/l16_packetizer.h"
#include "quicktime/hint/mpeg4_packetizers.h"
#include "quicktime/hint/raw_video_packetizer.h"

// Chooses which payload packetizer can carry a track, from its media type first and then from the
// format of its one sample description. The chosen factory gets that description and `why`, so it
// can still turn down a format that matched and say so. Callers test the returned pointer: null
// means refused, with the reason in `why`.
std::unique_ptr<RtpPacketizer> PacketizerFor(const TrackObject& track, std::string& why) {
    why.clear();
    if (!track.media || track.media->samples.empty()) {
        why = "no samples";
        return nullptr;
    }
    const SampleTable& table = track.media->samples;
    // Exactly one is required, which also makes front() below valid; an empty table is refused
    // here too.
    if (table.descriptions().size() != 1) {
        why = "more than one sample description";
        return nullptr;
    }
    const SampleDescription& d = table.descriptions().front();
    std::unique_ptr<RtpPacketizer> packetizer;
    switch (track.media->mediaType) {
        case VideoMediaType:
            if (d.format == FOUR_CC("raw "))
                packetizer = MakeRawVideoPacketizer(d, why);
            else if (d.format == FOUR_CC("jpeg"))
                packetizer = MakeJpegPacketizer(d, why);
            else if (d.format == FOUR_CC("avc1"))
                packetizer = MakeH264Packetizer(d, why);
            else if (d.format == FOUR_CC("mp4v"))
                packetizer = MakeMpeg4VideoPacketizer(d, why);
            break;
        case SoundMediaType:
            if (d.format == FOUR_CC("twos"))
                packetizer = MakeL16Packetizer(d, why);
            else if (d.format == FOUR_CC("mp4a"))
                packetizer = MakeAacPacketizer(d, why);
            break;
        default:
            break;
    }
    // Reached with no reason when no case matched the format. A reason already written by a
    // factory is kept, as it is more specific.
    if (!packetizer && why.empty())
        why = "no RTP payload format for '" + FourCharCodeText(d.format) + "'";
    return packetizer;
}
