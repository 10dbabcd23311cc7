// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/hint/hint_track_packets.h"

#include <algorithm>

#include "quicktime/base/movie_status.h"
#include "quicktime/movie/edit_list.h"

namespace {

constexpr std::size_t kRtpHeader = 12;
// Constructors have one fixed size whatever their kind. Next steps by it, and AppendConstructor
// relies on it to read up to 12 bytes of fields without a length of its own.
constexpr std::size_t kConstructorSize = 16;
constexpr std::size_t kDescriptionPrefix = 24;  // entry header, reserved, versions, packet size
constexpr std::uint16_t kExtraInformation = 0x4;
constexpr std::uint8_t kSelfReference = 0xFF;  // a sample constructor of the hint track itself

// Big-endian, as all the atoms and hint samples here are read. The caller must have checked that
// four bytes are there.
std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint16_t Get16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }

// The payload of the first child atom `type` among `bytes[at, end)`.
bool FindChild(const std::vector<std::uint8_t>& bytes, std::size_t at, FourCharCode type,
               std::vector<std::uint8_t>& out) {
    // `at` cannot pass the end, because each size is checked against what remains, so the
    // subtraction below does not wrap. Refusing sizes under 8 keeps the walk moving: a size of 0
    // would loop forever.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = Get32(&bytes[at]);
        if (size < 8 || size > bytes.size() - at) return false;
        if (Get32(&bytes[at + 4]) == type) {
            out.assign(bytes.begin() + long(at) + 8, bytes.begin() + long(at) + size);
            return true;
        }
        at += size;
    }
    return false;
}

// Looks among the child atoms that follow the fixed 24 bytes of an 'rtp ' description. On false
// `value` is left as it was, so a caller's default survives a missing or wrongly sized child.
bool U32Child(const std::vector<std::uint8_t>& bytes, FourCharCode type, std::uint32_t& value) {
    std::vector<std::uint8_t> payload;
    if (!FindChild(bytes, kDescriptionPrefix, type, payload) || payload.size() != 4) return false;
    value = Get32(payload.data());
    return true;
}

// The payload type of the SDP's "m=" line ("m=video 0 RTP/AVP 96"); 0 when absent.
std::uint8_t PayloadTypeOf(const std::string& sdp) {
    const std::size_t m = sdp.find("m=");
    if (m == std::string::npos) return 0;
    // The search may run on into a later line, so a match beyond the end of the "m=" line is
    // discarded below.
    const std::size_t avp = sdp.find("RTP/AVP ", m);
    const std::size_t end = sdp.find_first_of("\r\n", m);
    if (avp == std::string::npos || (end != std::string::npos && avp > end)) return 0;
    int value = 0;
    for (std::size_t i = avp + 8; i < sdp.size() && sdp[i] >= '0' && sdp[i] <= '9'; ++i) {
        value = value * 10 + (sdp[i] - '0');
        // An RTP payload type has seven bits. Stopping here also keeps a long run of digits from
        // overflowing: "960" goes 9, 96, 960 and answers 0.
        if (value > 127) return 0;
    }
    return std::uint8_t(value);
}

const TrackObject* HintedTrackOf(const MovieObject& movie, const TrackObject& hint) {
    // Only the first track ID of each 'hint' reference is tried, and a track without media does
    // not count. The pointer returned belongs to the movie.
    for (const TrackReference& ref : hint.references)
        if (ref.type == kTrackReferenceHint && !ref.trackIds.empty())
            for (const auto& other : movie.tracks)
                if (other->id == ref.trackIds[0] && other->media) return other.get();
    return nullptr;
}

}  // namespace

// The results point into `movie`, which must outlive them and each reader made from them. Tracks
// that are not hint tracks are passed over without a line in `refused`.
std::vector<HintTrackInfo> SendableHintTracks(const MovieObject& movie,
                                              std::vector<std::string>* refused) {
    std::vector<HintTrackInfo> result;
    auto refuse = [&](const TrackObject& track, const char* why) {
        if (refused) refused->push_back("track " + std::to_string(track.id) + ": " + why);
    };
    for (const auto& track : movie.tracks) {
        if (!track->media || track->media->mediaType != HintMediaType) continue;
        HintTrackInfo info;
        info.hint = track.get();
        info.media = HintedTrackOf(movie, *track);
        const SampleDescription* d = track->media->samples.Description(1);
        // The size test must come before the packet size is read at byte 20 and the children after
        // byte 24.
        if (!d || d->format != FOUR_CC("rtp ") || d->bytes.size() < kDescriptionPrefix) {
            refuse(*track, "its description is not an RTP hint description");
            continue;
        }
        info.maxPacketSize = Get32(&d->bytes[20]);
        std::uint32_t value = 0;
        if (!U32Child(d->bytes, FOUR_CC("tims"), info.clock) || info.clock == 0) {
            refuse(*track, "its description gives no RTP clock");
            continue;
        }
        // Both offsets are optional and stay 0 when absent. They are kept signed, but Next adds
        // them with unsigned wraparound, so a large stored value works the same either way.
        if (U32Child(d->bytes, FOUR_CC("tsro"), value)) info.timestampOffset = std::int32_t(value);
        if (U32Child(d->bytes, FOUR_CC("snro"), value)) info.sequenceOffset = std::int32_t(value);
        if (!info.media) {
            refuse(*track, "the track it hints is missing");
            continue;
        }
        if (const UserDataItem* hnti = track->userData.list.Find(FOUR_CC("hnti"), 1)) {
            std::vector<std::uint8_t> sdp;
            if (FindChild(hnti->bytes, 0, FOUR_CC("sdp "), sdp))
                info.sdp.assign(sdp.begin(), sdp.end());
        }
        if (info.sdp.empty()) {
            refuse(*track, "it holds no SDP lines");
            continue;
        }
        info.payloadType = PayloadTypeOf(info.sdp);
        info.duration = ConvertTimeScale(track->media->samples.duration(), track->media->timeScale,
                                         TimeScale(info.clock));
        result.push_back(std::move(info));
    }
    return result;
}

// The track info is copied, the movie behind its pointers is not. Nothing is read until the first
// Next, which finds `loaded_` false and loads sample 0.
HintPacketReader::HintPacketReader(const HintTrackInfo& track, std::uint32_t ssrc)
    : track_(track), ssrc_(ssrc) {}

// Loads hint sample `sample_` and sets the read position after its 4-byte header, a packet count
// and two bytes that are not used. `loaded_` is set last, so after a failure the next call to Next
// tries the same sample again.
OSErr HintPacketReader::LoadSample() {
    const SampleTable& hints = track_.hint->media->samples;
    // The size is tested before the read, so a false size in the table cannot ask for a huge
    // buffer.
    if (hints[sample_].size > kHintSampleLimit) return invalidMedia;
    if (OSErr err = hints.ReadSample(sample_, sampleBytes_); err != noErr) return err;
    if (sampleBytes_.size() < 4) return invalidMedia;
    packetsLeft_ = packetCount_ = Get16(sampleBytes_.data());
    // Each packet takes at least its 12-byte entry.
    if (packetCount_ > (sampleBytes_.size() - 4) / 12) return invalidMedia;
    at_ = 4;
    loaded_ = true;
    return noErr;
}

// Appends the bytes one constructor describes. `c` must have 16 readable bytes, which Next checks
// for the whole list beforehand. After an error `out` may hold part of the data, so Next builds in
// `scratch_` and not in the caller's packet.
OSErr HintPacketReader::AppendConstructor(const std::uint8_t* c, std::vector<std::uint8_t>& out) {
    // `out` already holds the RTP header, so the limit covers the whole packet and not just its
    // payload.
    auto room = [&](std::size_t more) { return out.size() + more <= kPacketLimit; };
    switch (c[0]) {
        case 0:  // no-op
            return noErr;
        case 1: {  // immediate
            // The kind and the length take 2 of the 16 bytes, which leaves room for 14.
            if (c[1] > 14 || !room(c[1])) return invalidMedia;
            out.insert(out.end(), c + 2, c + 2 + c[1]);
            return noErr;
        }
        case 2: {  // sample data
            const std::uint16_t length = Get16(c + 2);
            // Sample numbers in constructors count from 1, the sample table from 0.
            std::uint32_t number = Get32(c + 4), offset = Get32(c + 8);
            if (!room(length)) return invalidMedia;
            const TrackObject* from = c[1] == kSelfReference ? track_.hint
                                      : c[1] == 0            ? track_.media
                                                             : nullptr;
            if (!from || !from->media) return invalidMedia;
            const SampleTable& media = from->media->samples;
            // A reference longer than its sample goes on in the samples
            // that follow.
            for (std::size_t left = length; left > 0;) {
                // Example: 100 bytes from offset 950 of a 1000-byte sample take 50 bytes here and
                // 50 from the start of the next sample. The offset test also refuses an empty
                // sample, so `take` is at least 1 and the loop ends.
                if (number < 1 || number > media.count()) return invalidMedia;
                const Sample sample = media[number - 1];
                if (offset >= sample.size) return invalidMedia;
                const std::size_t take = std::min<std::size_t>(left, sample.size - offset);
                const std::size_t end = out.size();
                out.resize(end + take);
                if (OSErr err =
                        media.SourceOf(number - 1)->Read(sample.offset + offset, &out[end], take);
                    err != noErr)
                    return err;
                left -= take;
                ++number;
                offset = 0;
            }
            return noErr;
        }
        case 3: {  // sample description data
            const std::uint16_t length = Get16(c + 2);
            const std::uint32_t index = Get32(c + 4), offset = Get32(c + 8);
            // Description bytes can come only from the hinted track, not from the hint track
            // itself as sample data can.
            if (c[1] != 0 || !room(length)) return invalidMedia;
            const SampleDescription* d = track_.media->media->samples.Description(index);
            // The length is compared with what remains after the offset, so no sum can overflow.
            if (!d || offset > d->bytes.size() || length > d->bytes.size() - offset)
                return invalidMedia;
            out.insert(out.end(), d->bytes.begin() + offset, d->bytes.begin() + offset + length);
            return noErr;
        }
        default:
            return invalidMedia;
    }
}

// Parses the packet entry at `at_`, builds the header and runs its constructors. The caller's
// packet, `at_` and `packetsLeft_` change only when all of that has succeeded, so a further call
// after an error meets the same packet again.
OSErr HintPacketReader::Next(HintTrackPacket& packet) {
    const SampleTable& hints = track_.hint->media->samples;
    // A loop and not a single step, because a hint sample may hold no packets and is then skipped.
    while (!loaded_ || packetsLeft_ == 0) {
        if (loaded_) {
            ++sample_;
            loaded_ = false;
        }
        if (sample_ >= hints.count()) return eofErr;
        if (OSErr err = LoadSample(); err != noErr) return err;
    }
    const std::vector<std::uint8_t>& h = sampleBytes_;
    if (h.size() - at_ < 12) return invalidMedia;
    const std::int32_t relativeTime = std::int32_t(Get32(&h[at_]));
    const std::uint16_t bits = Get16(&h[at_ + 4]);
    // Wraps at 16 bits as RTP sequence numbers do: 65530 with an offset of 10 gives 4.
    const std::uint16_t sequence = std::uint16_t(Get16(&h[at_ + 6]) + track_.sequenceOffset);
    const std::uint16_t flags = Get16(&h[at_ + 8]);
    const std::size_t entries = Get16(&h[at_ + 10]);
    std::size_t at = at_ + 12;
    const TimeScale scale = track_.hint->media->timeScale;
    const TimeValue64 start =
        ConvertTimeScale(hints[sample_].startTime, scale, TimeScale(track_.clock));
    // The timestamp wraps at 32 bits, while `start` stays 64-bit for the times reported in the
    // packet.
    std::uint32_t stamp = std::uint32_t(start) + std::uint32_t(track_.timestampOffset);
    if (flags & kExtraInformation) {
        // Extra information: its size, then entries of size, type, data.
        if (h.size() - at < 4) return invalidMedia;
        const std::size_t size = Get32(&h[at]);
        // The size counts its own 4 bytes: with one 12-byte 'rtpo' entry it is 16.
        if (size < 4 || size > h.size() - at) return invalidMedia;
        for (std::size_t e = at + 4; e + 8 <= at + size;) {
            const std::size_t length = Get32(&h[e]);
            if (length < 8 || length > at + size - e) return invalidMedia;
            // Moves only the timestamp in the header, not the transmission time. The unsigned sum
            // also serves negative offsets. Entries of other types are stepped over.
            if (Get32(&h[e + 4]) == FOUR_CC("rtpo") && length == 12) stamp += Get32(&h[e + 8]);
            e += length;
        }
        at += size;
    }
    if (entries > (h.size() - at) / kConstructorSize) return invalidMedia;
    std::vector<std::uint8_t>& bytes = scratch_;
    // 0x80 is RTP version 2 with no padding, extension or contributing sources. The low byte of
    // `bits` holds the marker and the payload type: type 96 with the marker set is 0xE0.
    bytes.assign({0x80, std::uint8_t(bits & 0xFF), std::uint8_t(sequence >> 8),
                  std::uint8_t(sequence), std::uint8_t(stamp >> 24), std::uint8_t(stamp >> 16),
                  std::uint8_t(stamp >> 8), std::uint8_t(stamp), std::uint8_t(ssrc_ >> 24),
                  std::uint8_t(ssrc_ >> 16), std::uint8_t(ssrc_ >> 8), std::uint8_t(ssrc_)});
    for (std::size_t e = 0; e < entries; ++e, at += kConstructorSize)
        if (OSErr err = AppendConstructor(&h[at], bytes); err != noErr) return err;
    if (bytes.size() == kRtpHeader) return invalidMedia;  // a packet with no payload
    at_ = at;
    --packetsLeft_;
    packet.bytes = bytes;
    // A packet may be due before its sample's time, but not before the track starts: start 0 with
    // a relative time of -500 gives 0.
    packet.transmissionTime = std::max<TimeValue64>(0, start + relativeTime);
    packet.rtpTime = stamp;
    packet.sequence = sequence;
    packet.trackId = track_.hint->id;
    packet.sampleTime = start;
    packet.sampleDuration =
        ConvertTimeScale(hints.Duration(sample_), scale, TimeScale(track_.clock));
    // `packetsLeft_` is already lowered: for the first of 3 packets this is 3 - 2 - 1 = 0.
    packet.indexInSample = packetCount_ - packetsLeft_ - 1;
    packet.packetsInSample = packetCount_;
    return noErr;
}

// Clearing `loaded_` makes the next Next load the chosen sample from its first packet, even when
// it is the sample already being read.
TimeValue64 HintPacketReader::SeekTo(TimeValue64 time) {
    loaded_ = false;
    packetsLeft_ = 0;
    sample_ = StartSampleFor(time);
    const SampleTable& hints = track_.hint->media->samples;
    if (sample_ >= hints.count()) return 0;
    return ConvertTimeScale(hints[sample_].startTime, track_.hint->media->timeScale,
                            TimeScale(track_.clock));
}

TimeValue64 HintPacketReader::StartForTime(TimeValue64 time) const {
    const SampleTable& hints = track_.hint->media->samples;
    const std::size_t sample = StartSampleFor(time);
    if (sample >= hints.count()) return 0;
    return ConvertTimeScale(hints[sample].startTime, track_.hint->media->timeScale,
                            TimeScale(track_.clock));
}

// Shared by SeekTo and StartForTime so that both give the same answer. The time goes from the RTP
// clock to the hinted media's scale and back, then to the hint track's scale. When the hinted
// media has no samples or shows none at that time, the time itself is looked up.
std::size_t HintPacketReader::StartSampleFor(TimeValue64 time) const {
    const SampleTable& hints = track_.hint->media->samples;
    const TimeScale hintScale = track_.hint->media->timeScale;
    if (hints.empty() || time <= 0) return 0;
    // The hinted track's sync sample shown at or before the time, then the
    // hint sample that covers its decode time.
    TimeValue64 target = time;
    if (const MediaObject* media = track_.media->media.get(); media && !media->samples.empty()) {
        const SampleTable& samples = media->samples;
        const TimeValue64 mediaTime =
            ConvertTimeScale(time, TimeScale(track_.clock), media->timeScale);
        std::size_t shown = samples.SampleShownAt(mediaTime);
        if (shown < samples.count()) {
            // A decoder cannot start at a frame that depends on earlier ones, hence the step back
            // to a sync sample.
            shown = samples.SyncSampleAtOrBefore(shown);
            target = ConvertTimeScale(samples[shown].startTime, media->timeScale,
                                      TimeScale(track_.clock));
        }
    }
    const std::size_t index =
        hints.SampleAtTime(ConvertTimeScale(target, TimeScale(track_.clock), hintScale));
    // A time past the end starts at the last hint sample. `hints` is not empty here, so the
    // subtraction does not wrap.
    return index >= hints.count() ? hints.count() - 1 : index;
}
