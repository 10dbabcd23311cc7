// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quicktime/hint/hint_status.h"
#include "quicktime/hint/rtp_hint_sample.h"
#include "quicktime/movie/movie_model.h"

// One hint sample's worth of packets: the media time it stands for and the
// packets that carry the media samples it covers.
struct HintUnit {
    TimeValue64 mediaStart = 0;
    TimeValue64 mediaDuration = 0;
    // Presentation time less decode time of the sample it carries.
    TimeValue64 compositionOffset = 0;
    std::vector<HintPacket> packets;
    // What the hint sample carries itself, after its packets, for the
    // packets' carried constructors.
    std::vector<std::uint8_t> carried;
};

// Turns a track's media samples into RTP packets of one payload format.
class RtpPacketizer {
  public:
    virtual ~RtpPacketizer() = default;
    virtual std::uint32_t clock() const = 0;
    virtual const char* mediaKind() const = 0;                   // "video", "audio"
    virtual std::string encodingName() const = 0;                // the rtpmap value: "H264/90000"
    virtual std::string formatParameters() const { return {}; }  // fmtp, without "a=fmtp:PT "
    // A static payload type, or 0 for a dynamic one.
    virtual std::uint8_t staticPayloadType() const { return 0; }
    // The packets for the samples from `index` on, at most `maxPayload`
    // bytes of payload each; `index` moves past the samples taken. Reads
    // the samples it needs to find its way through them; a sample it
    // cannot carry answers an error (qtsBadDataErr, qtsTooMuchDataErr or
    // the data's read error), and refusal() may then say why.
    [[nodiscard]] virtual OSErr Next(const SampleTable& table, std::size_t& index,
                                     std::size_t maxPayload, HintUnit& unit) = 0;
    const std::string& refusal() const { return refusal_; }

  protected:
    std::string refusal_;
};

// The packetizer for the track's format: 'raw ' 24- and 32-bit video (RFC 4175),
// Photo-JPEG (RFC 2435), H.264 (RFC 6184), MPEG-4 video (RFC 6416),
// 16-bit big-endian PCM (L16), AAC (mpeg4-generic).
// Null, with the reason in `why`, for anything else.
std::unique_ptr<RtpPacketizer> PacketizerFor(const TrackObject& track, std::string& why);
