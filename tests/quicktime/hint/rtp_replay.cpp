// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hint/rtp_replay.h"

namespace {

std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint16_t Get16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }

// The payload of an atom `type` among the children in [at, end) of `b`.
bool FindChild(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t end,
               std::uint32_t type, std::vector<std::uint8_t>& out) {
    while (at + 8 <= end) {
        const std::uint32_t size = Get32(&b[at]);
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
    if (!FindChild(hnti->bytes, 0, hnti->bytes.size(), FOUR_CC("rtp "), rtp) || rtp.size() < 4 ||
        Get32(rtp.data()) != FOUR_CC("sdp "))
        return {};
    return std::string(rtp.begin() + 4, rtp.end());
}

bool RebuildRtpPackets(const RtpTrackInfo& track, std::vector<std::vector<std::uint8_t>>& packets) {
    if (!track.hint || !track.media || !track.media->media) return false;
    const SampleTable& hints = track.hint->media->samples;
    const SampleTable& media = track.media->media->samples;
    std::vector<std::uint8_t> h;
    for (std::size_t s = 0; s < hints.count(); ++s) {
        if (hints.ReadSample(s, h) != noErr || h.size() < 4) return false;
        const std::uint32_t timestamp =
            std::uint32_t(hints[s].startTime) + std::uint32_t(track.timestampOffset);
        const std::size_t count = Get16(&h[0]);
        std::size_t at = 4;
        for (std::size_t p = 0; p < count; ++p) {
            if (at + 12 > h.size()) return false;
            const std::uint16_t bits = Get16(&h[at + 4]);
            const std::uint16_t sequence = std::uint16_t(Get16(&h[at + 6]) + track.sequenceOffset);
            const std::uint16_t flags = Get16(&h[at + 8]);
            const std::size_t entries = Get16(&h[at + 10]);
            at += 12;
            std::uint32_t stamp = timestamp;
            if (flags & 0x4) {
                // Extra information: its size, then entries of size, type, data.
                if (at + 4 > h.size()) return false;
                const std::size_t size = Get32(&h[at]);
                if (size < 4 || at + size > h.size()) return false;
                for (std::size_t e = at + 4; e + 8 <= at + size;) {
                    const std::size_t length = Get32(&h[e]);
                    if (length < 8 || e + length > at + size) return false;
                    if (Get32(&h[e + 4]) == FOUR_CC("rtpo") && length == 12)
                        stamp = timestamp + Get32(&h[e + 8]);
                    e += length;
                }
                at += size;
            }
            std::vector<std::uint8_t> packet = {0x80,
                                                std::uint8_t(bits & 0xFF),
                                                std::uint8_t(sequence >> 8),
                                                std::uint8_t(sequence),
                                                std::uint8_t(stamp >> 24),
                                                std::uint8_t(stamp >> 16),
                                                std::uint8_t(stamp >> 8),
                                                std::uint8_t(stamp),
                                                0x12,
                                                0x34,
                                                0x56,
                                                0x78};
            for (std::size_t e = 0; e < entries; ++e, at += 16) {
                if (at + 16 > h.size()) return false;
                const std::uint8_t* c = &h[at];
                if (c[0] == 1) {
                    if (c[1] > 14) return false;
                    packet.insert(packet.end(), c + 2, c + 2 + c[1]);
                } else if (c[0] == 2) {
                    const std::uint16_t length = Get16(c + 2);
                    std::uint32_t number = Get32(c + 4), offset = Get32(c + 8);
                    // A reference longer than its sample goes on in the
                    // samples that follow.
                    for (std::size_t left = length; left > 0;) {
                        if (number < 1 || number > media.count()) return false;
                        const Sample sample = media[number - 1];
                        if (offset >= sample.size) return false;
                        const std::size_t take = std::min<std::size_t>(left, sample.size - offset);
                        std::vector<std::uint8_t> bytes(take);
                        if (media.SourceOf(number - 1)
                                ->Read(sample.offset + offset, bytes.data(), take) != noErr)
                            return false;
                        packet.insert(packet.end(), bytes.begin(), bytes.end());
                        left -= take;
                        ++number;
                        offset = 0;
                    }
                } else if (c[0] != 0) {
                    return false;
                }
            }
            if (track.maxPacketSize && packet.size() > track.maxPacketSize) return false;
            packets.push_back(std::move(packet));
        }
    }
    return true;
}
