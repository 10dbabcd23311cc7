// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hint/rtp_replay.h"

#include "quicktime/hint/hint_track_packets.h"

namespace {

// Reads RTP hint tracks out of a parsed movie and replays their packets for tests. HintTracksOf
// fills one record per hint track from its sample description and user data; ReplayPackets takes
// such a record and runs the engine's packet reader with the record's offsets. SessionSdpOf reads
// the movie's own SDP text separately. Both kinds of data are walked as big-endian atoms. A record
// holds plain pointers into the movie, so the movie must outlive it.
std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The payload of an atom `type` among the children in [at, end) of `b`.
bool FindChild(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t end,
               std::uint32_t type, std::vector<std::uint8_t>& out) {
    while (at + 8 <= end) {
        const std::uint32_t size = Get32(&b[at]);
        // The size counts the atom's own 8-byte header. A size of 0 would keep the walk on the
        // same atom for ever.
        if (size < 8 || at + size > end) return false;
        if (Get32(&b[at + 4]) == type) {
            out.assign(b.begin() + at + 8, b.begin() + at + size);
            return true;
        }
        at += size;
    }
    return false;
}

}  // namespace

std::vector<RtpTrackInfo> HintTracksOf(const MovieObject& movie) {
    std::vector<RtpTrackInfo> result;
    for (const auto& track : movie.tracks) {
        if (!track->media || track->media->mediaType != HintMediaType) continue;
        RtpTrackInfo info;
        info.hint = track.get();
        for (const TrackReference& ref : track->references)
            if (ref.type == kTrackReferenceHint && !ref.trackIds.empty())
                for (const auto& other : movie.tracks)
                    if (other->id == ref.trackIds[0]) info.media = other.get();
        const SampleDescription* d = track->media->samples.Description(1);
        // The maximum packet size fills bytes 20 to 23 and the child atoms start at 24, so a
        // shorter description leaves these fields at 0.
        if (d && d->format == FOUR_CC("rtp ") && d->bytes.size() >= 24) {
            const auto& b = d->bytes;
            info.maxPacketSize = Get32(&b[20]);
            std::vector<std::uint8_t> v;
            if (FindChild(b, 24, b.size(), FOUR_CC("tims"), v) && v.size() == 4)
                info.clock = Get32(v.data());
            if (FindChild(b, 24, b.size(), FOUR_CC("tsro"), v) && v.size() == 4)
                info.timestampOffset = std::int32_t(Get32(v.data()));
            if (FindChild(b, 24, b.size(), FOUR_CC("snro"), v) && v.size() == 4)
                info.sequenceOffset = std::int32_t(Get32(v.data()));
        }
        if (const UserDataItem* hnti = track->userData.list.Find(FOUR_CC("hnti"), 1)) {
            std::vector<std::uint8_t> sdp;
            if (FindChild(hnti->bytes, 0, hnti->bytes.size(), FOUR_CC("sdp "), sdp))
                info.sdp.assign(sdp.begin(), sdp.end());
        }
        result.push_back(info);
    }
    return result;
}

std::string SessionSdpOf(const MovieObject& movie) {
    const UserDataItem* hnti = movie.userData.list.Find(FOUR_CC("hnti"), 1);
    if (!hnti) return {};
    std::vector<std::uint8_t> rtp;
    // The payload opens with a four-character format, which the text returned below leaves out.
    if (!FindChild(hnti->bytes, 0, hnti->bytes.size(), FOUR_CC("rtp "), rtp) || rtp.size() < 4 ||
        Get32(rtp.data()) != FOUR_CC("sdp "))
        return {};
    return std::string(rtp.begin() + 4, rtp.end());
}

bool ReplayPackets(const RtpTrackInfo& t, std::vector<std::vector<std::uint8_t>>& packets) {
    for (HintTrackInfo info : SendableHintTracks(*t.hint->movie)) {
        if (info.hint != t.hint) continue;
        info.sequenceOffset = t.sequenceOffset;
        info.timestampOffset = t.timestampOffset;
        HintPacketReader reader(info, 0x12345678);
        HintTrackPacket packet;
        OSErr status;
        while ((status = reader.Next(packet)) == noErr) {
            // A limit of 0 means none was read, so sizes go unchecked. Packets gathered before a
            // failure stay in `packets`.
            if (info.maxPacketSize && packet.bytes.size() > info.maxPacketSize) return false;
            packets.push_back(packet.bytes);
        }
        // Running out of packets is the one good ending; another status means the reader failed
        // midway.
        return status == eofErr;
    }
    return false;
}
