// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a hint track's packets as a server sends them: the bytes each
// packet's constructors resolve to, the offsets of its description, a seek
// to the sync sample before a time, and hint samples that lie about their
// sizes, counts or references answered with an error, never a guess.

#include "quicktime/hint/hint_track_packets.h"

#include <gtest/gtest.h>

#include "quicktime/atoms/atom_writer.h"
#include "quicktime/base/movie_status.h"
#include "quicktime/hint/rtp_hint_sample.h"

namespace {

// Builds a small movie and its hint track in memory, then reads the packets back through
// SendableHintTracks and HintPacketReader. The fixture's constructor adds both tracks and
// serializes the hint samples, but leaves them in hintSamples. A test may change those bytes, and
// must then call StoreHintTrack before Track or a reader can find them. The tests compare whole
// packets, seek, damage single fields and take away what makes a track sendable.
constexpr std::uint32_t kClock = 90000;
// At 90000 ticks a second this is 1/30 second, so the three frames start at 0, 3000 and 6000 and
// end at 9000.
constexpr std::uint32_t kFrameDuration = 3000;
constexpr std::uint32_t kFrameSize = 100;
// Four different bytes, so a header that wrote them in another order would not match the expected
// 0A 0B 0C 0D.
constexpr std::uint32_t kSsrc = 0x0A0B0C0D;

std::vector<std::uint8_t> SdpAtom(const std::string& text) {
    AtomWriter w;
    {
        // The inner block ends the atom before Take hands over the bytes.
        AtomScope atom(w, FOUR_CC("sdp "));
        w.Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    return w.Take();
}

// A movie of three 100-byte frames (bytes 10, 11, 12; frames 0 and 2 sync)
// and a hint track sending each as two packets: two immediate bytes and
// the first half of the frame, then the second half with the marker.
struct HintedFixture {
    // AddTrack gives each track a pointer to this member, so the fixture has to stay where it was
    // built.
    MovieObject movie;
    std::shared_ptr<SpoolDataSource> spool;
    // Borrowed from movie.tracks, which owns the tracks. Adding the hint track may move the owning
    // pointers but not the track objects, so this one stays valid.
    TrackObject* media = nullptr;
    TrackObject* hint = nullptr;
    std::vector<std::vector<std::uint8_t>> hintSamples;

    HintedFixture() {
        EXPECT_EQ(SpoolDataSource::Create(spool), noErr);
        media = AddTrack(VideoMediaType, kClock);
        SampleDescription raw;
        raw.format = FOUR_CC("raw ");
        media->media->samples.AddDescription(raw);
        for (std::uint8_t i = 0; i < 3; ++i) {
            const std::vector<std::uint8_t> frame(kFrameSize, std::uint8_t(10 + i));
            std::uint64_t at = 0;
            EXPECT_EQ(spool->Append(frame.data(), frame.size(), &at), noErr);
            // Append stored the frame at `at`, and the sample refers to it there. The last
            // argument marks sync frames: true for 0 and 2, false for 1.
            EXPECT_EQ(
                media->media->samples.Append(spool, at, kFrameSize, kFrameDuration, 1, i != 1),
                noErr);
        }
        hint = AddTrack(HintMediaType, kClock);
        // The hint track's only reference. The sample constructors reach the frames through it,
        // which is why a test that clears the list makes the track unsendable.
        hint->references.push_back({kTrackReferenceHint, {media->id}});
        HintStatistics stats;
        for (std::uint32_t i = 0; i < 3; ++i) {
            std::vector<HintPacket> packets(2);
            packets[0].sequence = std::uint16_t(2 * i);
            packets[0].AddImmediate({0xAA, 0xBB});
            // Sample numbers count from one, so frame 0 is sample 1. This packet takes bytes 0 to
            // 49 and the next one bytes 50 to 99.
            packets[0].AddSampleBytes(i + 1, 0, kFrameSize / 2);
            packets[1].sequence = std::uint16_t(2 * i + 1);
            packets[1].marker = true;
            packets[1].AddSampleBytes(i + 1, kFrameSize / 2, kFrameSize / 2);
            // Payload type 96 has to agree with the SDP text below; the tests expect it in the
            // second byte of each packet.
            hintSamples.push_back(SerializeHintSample(packets, 96, stats));
        }
        hint->userData.list.Add(FOUR_CC("hnti"),
                                SdpAtom("m=video 0 RTP/AVP 96\r\na=rtpmap:96 raw/90000\r\n"));
    }

    // Stores the hint samples (after any change a case makes) in the track.
    void StoreHintTrack() {
        SampleDescription rtp;
        rtp.format = FOUR_CC("rtp ");
        // The last two values are the starting points of the RTP timestamp and the sequence
        // number: the first packet is expected to carry 0x1000 and 0x100.
        rtp.bytes = RtpHintDescription(1450, kClock, 0x1000, 0x100);
        hint->media->samples.AddDescription(rtp);
        for (const auto& bytes : hintSamples) {
            std::uint64_t at = 0;
            EXPECT_EQ(spool->Append(bytes.data(), bytes.size(), &at), noErr);
            // Every hint sample is marked sync, even the one for frame 1. A seek that steps back
            // from frame 1 must therefore go by the sync flags of the video track.
            EXPECT_EQ(hint->media->samples.Append(spool, at, std::uint32_t(bytes.size()),
                                                  kFrameDuration, 1, true),
                      noErr);
        }
    }

    TrackObject* AddTrack(OSType type, TimeScale scale) {
        auto track = std::make_unique<TrackObject>();
        track->movie = &movie;
        track->id = movie.nextTrackId++;
        track->media = std::make_unique<MediaObject>();
        track->media->track = track.get();
        track->media->mediaType = type;
        track->media->timeScale = scale;
        movie.tracks.push_back(std::move(track));
        // Taken from the list because `track` is empty after the move.
        return movie.tracks.back().get();
    }

    HintTrackInfo Track() {
        std::vector<HintTrackInfo> tracks = SendableHintTracks(movie);
        EXPECT_EQ(tracks.size(), 1u);
        // An empty list has already failed the expectation above; the default value only avoids
        // indexing into it.
        return tracks.empty() ? HintTrackInfo{} : tracks[0];
    }
};

TEST(HintPacketReader, ResolvesEachPacketToItsHeaderImmediateBytesAndSampleBytes) {
    HintedFixture f;
    f.StoreHintTrack();
    const HintTrackInfo track = f.Track();
    EXPECT_EQ(track.clock, kClock);
    EXPECT_EQ(track.payloadType, 96);
    EXPECT_EQ(track.duration, TimeValue64(3 * kFrameDuration));
    HintPacketReader reader(track, kSsrc);
    for (std::uint32_t frame = 0; frame < 3; ++frame) {
        for (int half = 0; half < 2; ++half) {
            HintTrackPacket p;
            ASSERT_EQ(reader.Next(p), noErr);
            // Worked for the last packet (frame 2, half 1): sequence 0x100 + 5 = 0x105, timestamp
            // 0x1000 + 6000 = 10096, and second byte 0x80 | 96 = 0xE0, as the marker is set.
            const std::uint16_t sequence = std::uint16_t(0x100 + 2 * frame + half);
            const std::uint32_t stamp = 0x1000 + frame * kFrameDuration;
            std::vector<std::uint8_t> expected = {0x80,
                                                  std::uint8_t((half ? 0x80 : 0) | 96),
                                                  std::uint8_t(sequence >> 8),
                                                  std::uint8_t(sequence),
                                                  std::uint8_t(stamp >> 24),
                                                  std::uint8_t(stamp >> 16),
                                                  std::uint8_t(stamp >> 8),
                                                  std::uint8_t(stamp),
                                                  0x0A,
                                                  0x0B,
                                                  0x0C,
                                                  0x0D};
            if (half == 0) expected.insert(expected.end(), {0xAA, 0xBB});
            expected.insert(expected.end(), kFrameSize / 2, std::uint8_t(10 + frame));
            EXPECT_EQ(p.bytes, expected) << "frame " << frame << " half " << half;
            // The transmission time counts from the track's start, without the 0x1000 that the RTP
            // timestamp carries.
            EXPECT_EQ(p.transmissionTime, TimeValue64(frame * kFrameDuration));
            EXPECT_EQ(p.sequence, sequence);
            EXPECT_EQ(p.rtpTime, stamp);
            EXPECT_EQ(p.indexInSample, std::size_t(half));
            EXPECT_EQ(p.packetsInSample, 2u);
        }
    }
    HintTrackPacket end;
    EXPECT_EQ(reader.Next(end), eofErr);
    // Asking again after the end must give the same answer, not start over.
    EXPECT_EQ(reader.Next(end), eofErr);
}

struct SeekCase {
    const char* name;
    TimeValue64 time;
    TimeValue64 startsAt;  // the hint sample of the sync frame shown then
};

class HintPacketSeek : public testing::TestWithParam<SeekCase> {};

TEST_P(HintPacketSeek, StartsAtTheSyncFrameShownAtOrBeforeTheTime) {
    HintedFixture f;
    f.StoreHintTrack();
    HintPacketReader reader(f.Track(), kSsrc);
    HintTrackPacket p;
    // Leaves the reader halfway through frame 0. The seek must drop the pending second packet, or
    // indexInSample would be 1 below.
    ASSERT_EQ(reader.Next(p), noErr);
    EXPECT_EQ(reader.SeekTo(GetParam().time), GetParam().startsAt);
    ASSERT_EQ(reader.Next(p), noErr);
    EXPECT_EQ(p.transmissionTime, GetParam().startsAt);
    EXPECT_EQ(p.indexInSample, 0u);
}

// Time 4000 falls in frame 1 (3000 to 5999), which is not sync, so the seek goes back to 0. Time
// 99000 is past the end at 9000 and settles on the last sync frame, at 6000.
const SeekCase kSeeks[] = {
    {"TheStart", 0, 0},
    {"WithinASyncFrame", 1000, 0},
    {"AFrameThatIsNotSync", 4000, 0},
    {"TheNextSyncFrame", 6000, 6000},
    {"PastTheEnd", 99000, 6000},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Times, HintPacketSeek, testing::ValuesIn(kSeeks),
                         [](const auto& info) { return std::string(info.param.name); });

// Byte offsets in the first hint sample: 4 the first packet (relative
// time), 8 its header bits, 12 its flags, 14 its entry count; 16 its
// immediate constructor (17 its length), 32 its sample constructor (33
// track reference, 34 length, 36 sample number, 40 offset).
struct DamageCase {
    const char* name;
    std::size_t at;
    std::vector<std::uint8_t> bytes;
};

class DamagedHintSample : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedHintSample, IsAnErrorAndNothingIsSentPastIt) {
    HintedFixture f;
    std::vector<std::uint8_t>& sample = f.hintSamples[0];
    // Overwrites bytes in place, so the sample keeps its length and only the field lies. It has to
    // happen before StoreHintTrack, which appends the bytes as they are then.
    std::copy(GetParam().bytes.begin(), GetParam().bytes.end(),
              sample.begin() + long(GetParam().at));
    f.StoreHintTrack();
    HintPacketReader reader(f.Track(), kSsrc);
    HintTrackPacket p;
    OSErr status = noErr;
    // The count also bounds the loop: a reader that kept answering noErr would stop at 100 and
    // fail the status check.
    int packets = 0;
    while ((status = reader.Next(p)) == noErr && packets < 100) ++packets;
    EXPECT_EQ(status, invalidMedia);
    // The undamaged sample holds two packets, so at most one may come out before the error.
    EXPECT_LE(packets, 1);
}

// Each value breaks one limit of the fixture. An immediate constructor has 16 bytes, two of them
// type and length, so 14 is its most and 15 is one too many. Sample 4 follows the last of three,
// offset 0x1000 is 4096 in a 100-byte frame, and a length of 65535 exceeds the 300 bytes of all
// the frames.
const DamageCase kDamages[] = {
    {"MorePacketsThanTheSampleHolds", 0, {0xFF, 0xFF}},
    {"MoreEntriesThanThePacketHolds", 14, {0xFF, 0xFF}},
    {"ImmediateLongerThanItsRoom", 17, {15}},
    {"UnknownConstructor", 16, {9}},
    {"SampleNumberZero", 36, {0, 0, 0, 0}},
    {"SampleNumberBeyondTheTrack", 36, {0, 0, 0, 4}},
    {"OffsetBeyondTheSample", 40, {0, 0, 0x10, 0}},
    {"ReferenceToATrackThatIsNotThere", 33, {5}},
    {"ExtraInformationBeyondTheSample", 12, {0, 4}},
    {"ReferenceRunningPastTheLastSample", 34, {0xFF, 0xFF}},
};

INSTANTIATE_TEST_SUITE_P(Damage, DamagedHintSample, testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SendableHintTracks, LeavesOutTracksThatCannotBeSentAndSaysWhy) {
    HintedFixture f;
    f.StoreHintTrack();
    // No clock in its description.
    f.hint->media->samples = SampleTable();
    SampleDescription rtp;
    rtp.format = FOUR_CC("rtp ");
    // The description is there, with the right format, but its zeroed bytes give no clock.
    rtp.bytes = std::vector<std::uint8_t>(24, 0);
    f.hint->media->samples.AddDescription(rtp);
    std::vector<std::string> refused;
    EXPECT_TRUE(SendableHintTracks(f.movie, &refused).empty());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("no RTP clock"), std::string::npos) << refused[0];

    // A fresh fixture, since the first one's sample table was replaced. This one has a complete
    // description and lacks only the reference.
    HintedFixture missing;
    missing.StoreHintTrack();
    missing.hint->references.clear();
    // Emptied so that the size check below counts only this call's reasons.
    refused.clear();
    EXPECT_TRUE(SendableHintTracks(missing.movie, &refused).empty());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("the track it hints is missing"), std::string::npos) << refused[0];
}

}  // namespace
