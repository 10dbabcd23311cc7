// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Matroska files of sound and of H.264 that does not reorder are indexed
// from their block headers without demuxing the frames: the movie is the
// one the full demux makes -- the same tracks, descriptions, sample times,
// sizes, key flags, bytes and edits -- for the files ffmpeg writes, for
// laced blocks ffmpeg reads, and for damaged files, which the walker hands
// over to the demuxer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "movie/movie_test_support.h"
#include "quicktime/demux/foreign_movie.h"
#include "quicktime/demux/matroska_blocks.h"
#include "quicktime/movie/data_source.h"
#include "quicktime/movie/movie_model.h"
#include "support/damaged_end.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

std::shared_ptr<FileDataSource> OpenSource(const std::filesystem::path& path) {
    std::shared_ptr<FileDataSource> file;
    EXPECT_EQ(FileDataSource::Open(path, false, file), noErr) << path;
    return file;
}

// Every property of the two movies that playing, saving or exporting reads.
void ExpectSameMovie(const MovieObject& walked, const MovieObject& demuxed) {
    ASSERT_EQ(walked.timeScale, demuxed.timeScale);
    ASSERT_EQ(walked.tracks.size(), demuxed.tracks.size());
    for (std::size_t t = 0; t < walked.tracks.size(); ++t) {
        SCOPED_TRACE("track " + std::to_string(t));
        const TrackObject& a = *walked.tracks[t];
        const TrackObject& b = *demuxed.tracks[t];
        EXPECT_EQ(a.edits.edits(), b.edits.edits());
        EXPECT_EQ(a.volume, b.volume);
        ASSERT_TRUE(a.media && b.media);
        EXPECT_EQ(a.media->mediaType, b.media->mediaType);
        EXPECT_EQ(a.media->timeScale, b.media->timeScale);
        const SampleTable& x = a.media->samples;
        const SampleTable& y = b.media->samples;
        ASSERT_EQ(x.descriptions().size(), y.descriptions().size());
        for (std::size_t d = 0; d < x.descriptions().size(); ++d)
            EXPECT_EQ(x.descriptions()[d].bytes, y.descriptions()[d].bytes);
        ASSERT_EQ(x.count(), y.count());
        EXPECT_EQ(x.duration(), y.duration());
        std::vector<std::uint8_t> p, q;
        for (std::size_t i = 0; i < x.count(); ++i) {
            const Sample s = x[i], r = y[i];
            ASSERT_EQ(s.startTime, r.startTime) << i;
            ASSERT_EQ(s.size, r.size) << i;
            ASSERT_EQ(s.compositionOffset, r.compositionOffset) << i;
            ASSERT_EQ(s.descriptionIndex, r.descriptionIndex) << i;
            ASSERT_EQ(s.flags, r.flags) << i;
            ASSERT_EQ(x.Duration(i), y.Duration(i)) << i;
            ASSERT_EQ(x.ReadSample(i, p), noErr) << i;
            ASSERT_EQ(y.ReadSample(i, q), noErr) << i;
            ASSERT_EQ(p, q) << "the bytes of sample " << i;
        }
    }
}

// Reads the file both ways; `fromHeaders` says whether the first way went
// by the headers. False when either read failed (both must fail alike).
bool ReadBothWays(const std::filesystem::path& path, std::unique_ptr<MovieObject>& walked,
                  std::unique_ptr<MovieObject>& demuxed, bool& fromHeaders) {
    const auto source = OpenSource(path);
    if (!source) return false;
    const OSErr a =
        ReadForeignMovie(source, walked, ForeignPacketSearch::kHeadersWhereSure, &fromHeaders);
    const OSErr b = ReadForeignMovie(source, demuxed, ForeignPacketSearch::kDemuxEveryPacket);
    EXPECT_EQ(a, b) << path;
    return a == noErr && b == noErr;
}

// Writes `path` with ffmpeg's `args` (its inputs and encoding; through a
// pipe, so without Cues and with a Segment of unknown size, for a name that
// starts "piped"), reads it both ways and expects the same movie, read by
// its headers as `fromHeaders` says. The movie read by the headers, or
// null after a failure.
std::unique_ptr<MovieObject> WrittenAndReadBothWays(const std::filesystem::path& path,
                                                    std::vector<std::string> args,
                                                    bool fromHeaders) {
    const bool piped = path.filename().string().starts_with("piped");
    if (piped)
        args.insert(args.end(), {"-f", path.extension() == ".webm" ? "webm" : "matroska", "-"});
    else
        args.push_back(path.string());
    const ProcessResult made = RunProcess("ffmpeg", args);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    if (made.exitCode != 0) return nullptr;
    if (piped) WriteWholeFile(path, std::vector<std::uint8_t>(made.out.begin(), made.out.end()));
    std::unique_ptr<MovieObject> walked, demuxed;
    bool walkedFromHeaders = false;
    if (!ReadBothWays(path, walked, demuxed, walkedFromHeaders)) {
        ADD_FAILURE() << path << " was not read";
        return nullptr;
    }
    EXPECT_EQ(walkedFromHeaders, fromHeaders) << path;
    ExpectSameMovie(*walked, *demuxed);
    if (walked->tracks.empty()) {
        ADD_FAILURE() << path << " has no track";
        return nullptr;
    }
    return walked;
}

struct WrittenCase {
    const char* name;
    const char* file;
    std::vector<std::string> encode;  // what ffmpeg writes (inputs are added)
    bool video;                       // a video stream beside the sound
    bool fromHeaders;                 // the walker indexes it
};

class MatroskaWrittenByFfmpeg : public ::testing::TestWithParam<WrittenCase> {};

TEST_P(MatroskaWrittenByFfmpeg, IndexedFromHeadersGivesTheDemuxedMovie) {
    ScratchFolder folder;
    const WrittenCase& c = GetParam();
    const auto path = folder / c.file;
    std::vector<std::string> args{
        "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "2"};
    if (c.video)
        args.insert(args.end(), {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "2",
                                 "-c:v", "mjpeg"});
    args.insert(args.end(), c.encode.begin(), c.encode.end());
    const std::unique_ptr<MovieObject> walked = WrittenAndReadBothWays(path, args, c.fromHeaders);
    ASSERT_NE(walked, nullptr);
    EXPECT_GT(walked->tracks.back()->media->samples.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MatroskaWrittenByFfmpeg,
    ::testing::Values(
        WrittenCase{"Pcm16WithCues", "s16.mkv", {"-c:a", "pcm_s16le"}, false, true},
        WrittenCase{"Pcm16WithoutCues", "piped-s16.mkv", {"-c:a", "pcm_s16le"}, false, true},
        WrittenCase{"Pcm24Stereo", "s24.mkv", {"-ac", "2", "-c:a", "pcm_s24le"}, false, true},
        WrittenCase{"PcmFloat", "f32.mkv", {"-c:a", "pcm_f32le"}, false, true},
        WrittenCase{"PcmBigEndian", "s16be.mkv", {"-c:a", "pcm_s16be"}, false, true},
        WrittenCase{"PcmStartingLate",
                    "late.mkv",
                    {"-c:a", "pcm_s16le", "-output_ts_offset", "0.5"},
                    false,
                    true},
        // ffmpeg gives AAC a CodecDelay, which the demuxer takes off its times.
        WrittenCase{"AacWithItsCodecDelay", "aac.mkv", {"-c:a", "aac"}, false, true},
        WrittenCase{"AacWithoutCues", "piped-aac.mkv", {"-c:a", "aac"}, false, true},
        WrittenCase{"Flac", "flac.mkv", {"-c:a", "flac"}, false, false},
        WrittenCase{"Vorbis", "vorbis.webm", {"-c:a", "libvorbis"}, false, false},
        WrittenCase{"Opus", "opus.webm", {"-c:a", "libopus"}, false, false},
        WrittenCase{"Mp3", "mp3.mkv", {"-c:a", "libmp3lame"}, false, false},
        WrittenCase{"TwoSoundStreams",
                    "two.mkv",
                    {"-filter_complex", "[0:a]asplit[a][b]", "-map", "[a]", "-map", "[b]", "-c:a:0",
                     "pcm_s16le", "-c:a:1", "aac"},
                    false,
                    true},
        WrittenCase{"SoundBesideVideo", "video.mkv", {"-c:a", "pcm_s16le"}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct VideoCase {
    const char* name;
    const char* file;
    std::vector<std::string> args;  // ffmpeg's inputs and encoding
    bool fromHeaders;               // the walker indexes it
};

// Two seconds of 25 pictures a second; `inputs` come beside the pictures,
// `encode` after the H.264 encoder's settings.
std::vector<std::string> H264(std::vector<std::string> encode,
                              std::vector<std::string> inputs = {}) {
    std::vector<std::string> args{"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "2"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    for (const char* a : {"-c:v", "libx264", "-preset", "ultrafast", "-g", "10"}) args.push_back(a);
    args.insert(args.end(), encode.begin(), encode.end());
    return args;
}

// `path` as ffmpeg writes it from H264({"-bf", "0"}): pictures in decode
// order as shown. False (the test failed) when it could not.
bool WriteH264WithoutBFrames(const std::filesystem::path& path) {
    std::vector<std::string> args{"-v", "error"};
    const std::vector<std::string> encode = H264({"-bf", "0"});
    args.insert(args.end(), encode.begin(), encode.end());
    args.push_back(path.string());
    const ProcessResult made = RunProcess("ffmpeg", args);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return made.exitCode == 0;
}

class MatroskaVideoWrittenByFfmpeg : public ::testing::TestWithParam<VideoCase> {};

TEST_P(MatroskaVideoWrittenByFfmpeg, IndexedFromHeadersGivesTheDemuxedMovie) {
    ScratchFolder folder;
    const VideoCase& c = GetParam();
    const auto path = folder / c.file;
    std::vector<std::string> args{"-v", "error"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::unique_ptr<MovieObject> walked = WrittenAndReadBothWays(path, args, c.fromHeaders);
    ASSERT_NE(walked, nullptr);
    const SampleTable& pictures = walked->tracks[0]->media->samples;
    // As many pictures as ffprobe counts in the first video stream.
    const ProcessResult probe = RunProcess(
        "ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                    "stream=nb_read_packets", "-of", "csv=p=0", path.string()});
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    EXPECT_EQ(pictures.count(), std::stoul(probe.out));
    // Key pictures and others, as the stream has them.
    std::size_t keys = 0;
    for (std::size_t i = 0; i < pictures.count(); ++i)
        if (pictures.IsSync(i)) ++keys;
    EXPECT_GT(keys, 0u);
    EXPECT_LT(keys, pictures.count());
}

INSTANTIATE_TEST_SUITE_P(
    Files, MatroskaVideoWrittenByFfmpeg,
    ::testing::Values(
        VideoCase{"H264WithCues", "h264.mkv", H264({"-bf", "0"}), true},
        VideoCase{"H264WithoutCues", "piped-h264.mkv", H264({"-bf", "0"}), true},
        VideoCase{"H264StartingLate", "late.mkv", H264({"-bf", "0", "-output_ts_offset", "0.3"}),
                  true},
        // Pictures at uneven times, each block lasting the track's default.
        VideoCase{"H264AtVariableTimes", "vfr.mkv",
                  H264({"-bf", "0", "-vf", "select='not(mod(n\\,3))+eq(mod(n\\,5)\\,1)'",
                        "-fps_mode", "passthrough"}),
                  true},
        VideoCase{"TwoH264Tracks", "two.mkv", H264({"-bf", "0", "-map", "0:v", "-map", "0:v"}),
                  true},
        // Recovery points make key pictures of pictures that are no IDR
        // pictures: the parser's verdict, not the block's flag.
        VideoCase{"H264WithIntraRefresh", "refresh.mkv",
                  H264({"-bf", "0", "-x264-params", "intra-refresh=1:keyint=10"}), true},
        VideoCase{"H264BesidePcm", "pcm.mkv",
                  H264({"-bf", "0", "-c:a", "pcm_s16le"},
                       {"-f", "lavfi", "-i", "sine=sample_rate=48000", "-t", "2"}),
                  true},
        VideoCase{"H264BesideAac", "aac.mkv",
                  H264({"-bf", "0", "-c:a", "aac"},
                       {"-f", "lavfi", "-i", "sine=sample_rate=48000", "-t", "2"}),
                  true},
        // Reordered pictures get their decode times from the demuxer's
        // guesses; timing messages give the parser times of its own.
        VideoCase{"H264WithBFrames", "b.mkv", H264({"-preset", "medium", "-bf", "2"}), false},
        VideoCase{"H264WithTimingMessages", "hrd.mkv",
                  H264({"-bf", "0", "-b:v", "200k", "-maxrate", "200k", "-bufsize", "400k",
                        "-x264-params", "nal-hrd=vbr"}),
                  false},
        VideoCase{"H264BesideFlac", "flac.mkv",
                  H264({"-bf", "0", "-c:a", "flac"},
                       {"-f", "lavfi", "-i", "sine=sample_rate=48000", "-t", "2"}),
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Blocks whose key flags say otherwise than their pictures: an IDR picture
// in a block not marked key, a block marked key holding a picture that
// depends on others. The movie's key samples are the demuxer's either way.
TEST(MatroskaVideoKeyFlags, AreThePicturesOwnNotTheBlocks) {
    ScratchFolder folder;
    const auto path = folder / "flags.mkv";
    ASSERT_TRUE(WriteH264WithoutBFrames(path));
    std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    std::vector<std::uint64_t> flagsAt;  // each SimpleBlock's flags byte, in order
    {
        const auto source = OpenSource(path);
        ASSERT_TRUE(WalkMatroskaBlocks(
            *source, [](const auto&) { return true; },
            [&](const MatroskaFrame& frame) {
                flagsAt.push_back(frame.offset - 1);
                return true;
            }));
    }
    ASSERT_EQ(flagsAt.size(), 50u);
    ASSERT_TRUE(bytes[flagsAt[0]] & 0x80);
    ASSERT_FALSE(bytes[flagsAt[3]] & 0x80);
    bytes[flagsAt[10]] &= 0x7F;  // the IDR picture of the second run of ten
    bytes[flagsAt[3]] |= 0x80;
    WriteWholeFile(path, bytes);

    std::unique_ptr<MovieObject> walked, demuxed;
    bool fromHeaders = false;
    ASSERT_TRUE(ReadBothWays(path, walked, demuxed, fromHeaders));
    EXPECT_TRUE(fromHeaders);
    ExpectSameMovie(*walked, *demuxed);
}

// A small Matroska file of 16-bit mono PCM at 8 kHz whose blocks are laced,
// as other muxers write them.
class EbmlWriter {
  public:
    static std::vector<std::uint8_t> Element(std::uint32_t id,
                                             const std::vector<std::uint8_t>& payload) {
        std::vector<std::uint8_t> out;
        for (int shift = 24; shift >= 0; shift -= 8)
            if ((id >> shift) != 0) out.push_back(static_cast<std::uint8_t>(id >> shift));
        out.push_back(0x01);  // an eight-byte size
        for (int shift = 48; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(std::uint64_t(payload.size()) >> shift));
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    }
    static std::vector<std::uint8_t> Unsigned(std::uint32_t id, std::uint64_t value) {
        std::vector<std::uint8_t> bytes;
        for (int shift = 56; shift >= 0; shift -= 8)
            if (!bytes.empty() || (value >> shift) != 0 || shift == 0)
                bytes.push_back(static_cast<std::uint8_t>(value >> shift));
        return Element(id, bytes);
    }
    static std::vector<std::uint8_t> Text(std::uint32_t id, const std::string& text) {
        return Element(id, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    static std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
};

enum class Lacing { kXiph = 1, kFixed = 2, kEbml = 3 };

// The lace header for `sizes` (all but the last are written).
std::vector<std::uint8_t> LaceHeader(Lacing lacing, const std::vector<std::uint32_t>& sizes) {
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(sizes.size() - 1)};
    if (lacing == Lacing::kXiph) {
        for (std::size_t i = 0; i + 1 < sizes.size(); ++i) {
            std::uint32_t n = sizes[i];
            for (; n >= 255; n -= 255) out.push_back(255);
            out.push_back(static_cast<std::uint8_t>(n));
        }
    } else if (lacing == Lacing::kEbml) {
        // Two-byte numbers: the first size, then differences biased by 8191.
        auto two = [&](std::uint32_t v) {
            out.push_back(static_cast<std::uint8_t>(0x40 | (v >> 8)));
            out.push_back(static_cast<std::uint8_t>(v));
        };
        two(sizes[0]);
        for (std::size_t i = 1; i + 1 < sizes.size(); ++i)
            two(static_cast<std::uint32_t>(std::int32_t(sizes[i]) - std::int32_t(sizes[i - 1]) +
                                           8191));
    }
    return out;
}

std::vector<std::uint8_t> LacedPcmFile(Lacing lacing, std::uint64_t clusterTime = 0) {
    using W = EbmlWriter;
    const std::vector<std::uint8_t> head = W::Element(
        0x1A45DFA3,
        W::Join({W::Text(0x4282, "matroska"), W::Unsigned(0x4287, 4), W::Unsigned(0x4285, 2)}));
    const std::vector<std::uint8_t> rate{0x45, 0xFA, 0x00, 0x00};  // 8000.0 as a float
    const std::vector<std::uint8_t> tracks = W::Element(
        0x1654AE6B,
        W::Element(0xAE,
                   W::Join({W::Unsigned(0xD7, 1), W::Unsigned(0x73C5, 1), W::Unsigned(0x83, 2),
                            W::Text(0x86, "A_PCM/INT/LIT"),
                            W::Element(0xE1, W::Join({W::Element(0xB5, rate), W::Unsigned(0x9F, 1),
                                                      W::Unsigned(0x6264, 16)}))})));
    std::vector<std::uint8_t> blocks = W::Unsigned(0xE7, clusterTime);
    std::uint8_t ramp = 0;
    std::uint32_t samples = 0;
    for (int b = 0; b < 12; ++b) {
        // Fixed lacing needs equal laces; the others get uneven ones, some
        // past 255 bytes (a Xiph size of several bytes).
        const std::vector<std::uint32_t> sizes =
            lacing == Lacing::kFixed ? std::vector<std::uint32_t>{160, 160, 160}
                                     : std::vector<std::uint32_t>{200, 620, 158, 64u + 2u * b};
        const auto time = static_cast<std::uint16_t>(samples / 8);  // milliseconds
        std::vector<std::uint8_t> block{0x81, static_cast<std::uint8_t>(time >> 8),
                                        static_cast<std::uint8_t>(time),
                                        static_cast<std::uint8_t>(0x80 | int(lacing) << 1)};
        const std::vector<std::uint8_t> laces = LaceHeader(lacing, sizes);
        block.insert(block.end(), laces.begin(), laces.end());
        for (std::uint32_t size : sizes) {
            for (std::uint32_t i = 0; i < size; ++i) block.push_back(ramp += 7);
            samples += size / 2;
        }
        const std::vector<std::uint8_t> element = W::Element(0xA3, block);
        blocks.insert(blocks.end(), element.begin(), element.end());
    }
    return W::Join(
        {head,
         W::Element(0x18538067, W::Join({W::Element(0x1549A966, W::Unsigned(0x2AD7B1, 1000000)),
                                         tracks, W::Element(0x1F43B675, blocks)}))});
}

struct LacingCase {
    const char* name;
    Lacing lacing;
    int frames;  // the laces ffmpeg counts
};

class LacedBlocks : public ::testing::TestWithParam<LacingCase> {};

TEST_P(LacedBlocks, GiveAFramePerLaceAsTheDemuxerDoes) {
    ScratchFolder folder;
    const auto path = folder / "laced.mkv";
    WriteWholeFile(path, LacedPcmFile(GetParam().lacing));
    // The file is what ffmpeg reads as so many frames.
    const ProcessResult probe =
        RunProcess("ffprobe", {"-v", "error", "-count_packets", "-show_entries",
                               "stream=nb_read_packets", "-of", "csv=p=0", path.string()});
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    EXPECT_EQ(std::stoi(probe.out), GetParam().frames);

    std::unique_ptr<MovieObject> walked, demuxed;
    bool fromHeaders = false;
    ASSERT_TRUE(ReadBothWays(path, walked, demuxed, fromHeaders));
    EXPECT_TRUE(fromHeaders);
    ExpectSameMovie(*walked, *demuxed);
    // The laces are read where they lie in the file, not copied.
    const SampleTable& samples = walked->tracks[0]->media->samples;
    const auto file = OpenSource(path);
    for (const DataSourceRef& s : samples.sources()) EXPECT_TRUE(s->SameFileAs(*file));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LacedBlocks,
                         ::testing::Values(LacingCase{"Xiph", Lacing::kXiph, 48},
                                           LacingCase{"Fixed", Lacing::kFixed, 36},
                                           LacingCase{"Ebml", Lacing::kEbml, 48}),
                         [](const auto& info) { return std::string(info.param.name); });

// A time whose microseconds overflow the clock: no track, both ways alike,
// and nothing overflows on the way.
TEST(MatroskaSoundTimes, AClusterTimeBeyondTheClockMakesNoTrack) {
    ScratchFolder folder;
    const auto path = folder / "late.mkv";
    WriteWholeFile(path, LacedPcmFile(Lacing::kXiph, std::uint64_t(1) << 62));
    std::unique_ptr<MovieObject> walked, demuxed;
    bool fromHeaders = false;
    EXPECT_FALSE(ReadBothWays(path, walked, demuxed, fromHeaders));
}

// H.264 pictures in BlockGroups, as other muxers write them: the duration
// of each comes from its BlockDuration, else from the track's
// DefaultDuration; with neither, the demuxer makes one up and the walker
// leaves the file to it.
struct GroupedCase {
    const char* name;
    bool blockDurations;
    std::uint64_t defaultDuration;  // nanoseconds, 0 for none
    bool fromHeaders;
};

class GroupedPictures : public ::testing::TestWithParam<GroupedCase> {};

TEST_P(GroupedPictures, GiveTheDemuxedMovie) {
    using W = EbmlWriter;
    ScratchFolder folder;
    const auto source = folder / "source.mkv";
    ASSERT_TRUE(WriteH264WithoutBFrames(source));
    // The pictures and their configuration, as the engine reads them.
    std::unique_ptr<MovieObject> read;
    ASSERT_EQ(ReadForeignMovie(OpenSource(source), read, ForeignPacketSearch::kDemuxEveryPacket),
              noErr);
    const SampleTable& samples = read->tracks[0]->media->samples;
    const std::vector<std::uint8_t>& description = samples.descriptions()[0].bytes;
    const std::string tag = "avcC";
    const auto at = std::search(description.begin(), description.end(), tag.begin(), tag.end());
    ASSERT_NE(at, description.end());
    const std::size_t atomStart = static_cast<std::size_t>(at - description.begin()) - 4;
    const std::size_t atomSize =
        std::size_t(description[atomStart]) << 24 | std::size_t(description[atomStart + 1]) << 16 |
        std::size_t(description[atomStart + 2]) << 8 | description[atomStart + 3];
    const std::vector<std::uint8_t> avcC(description.begin() + atomStart + 8,
                                         description.begin() + atomStart + atomSize);

    const GroupedCase& c = GetParam();
    std::vector<std::uint8_t> entry =
        W::Join({W::Unsigned(0xD7, 1), W::Unsigned(0x73C5, 1), W::Unsigned(0x83, 1),
                 W::Text(0x86, "V_MPEG4/ISO/AVC"), W::Element(0x63A2, avcC),
                 W::Element(0xE0, W::Join({W::Unsigned(0xB0, 64), W::Unsigned(0xBA, 48)}))});
    if (c.defaultDuration != 0) {
        const auto more = W::Unsigned(0x23E383, c.defaultDuration);
        entry.insert(entry.end(), more.begin(), more.end());
    }
    std::vector<std::uint8_t> blocks = W::Unsigned(0xE7, 0);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < samples.count(); ++i) {
        ASSERT_EQ(samples.ReadSample(i, bytes), noErr);
        const auto time = static_cast<std::uint16_t>(i * 40);
        std::vector<std::uint8_t> block{0x81, static_cast<std::uint8_t>(time >> 8),
                                        static_cast<std::uint8_t>(time), 0};
        block.insert(block.end(), bytes.begin(), bytes.end());
        std::vector<std::uint8_t> group = W::Element(0xA1, block);
        if (c.blockDurations) {
            const auto duration = W::Unsigned(0x9B, 38 + i % 5);
            group.insert(group.end(), duration.begin(), duration.end());
        }
        if (!samples.IsSync(i)) {
            const auto reference = W::Element(0xFB, {0xD8});  // -40
            group.insert(group.end(), reference.begin(), reference.end());
        }
        const auto element = W::Element(0xA0, group);
        blocks.insert(blocks.end(), element.begin(), element.end());
    }
    const std::vector<std::uint8_t> file = W::Join(
        {W::Element(0x1A45DFA3, W::Join({W::Text(0x4282, "matroska"), W::Unsigned(0x4287, 4),
                                         W::Unsigned(0x4285, 2)})),
         W::Element(0x18538067, W::Join({W::Element(0x1549A966, W::Unsigned(0x2AD7B1, 1000000)),
                                         W::Element(0x1654AE6B, W::Element(0xAE, entry)),
                                         W::Element(0x1F43B675, blocks)}))});
    const auto path = folder / "grouped.mkv";
    WriteWholeFile(path, file);
    const ProcessResult probe =
        RunProcess("ffprobe", {"-v", "error", "-count_packets", "-show_entries",
                               "stream=nb_read_packets", "-of", "csv=p=0", path.string()});
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    EXPECT_EQ(std::stoul(probe.out), samples.count());

    std::unique_ptr<MovieObject> walked, demuxed;
    bool fromHeaders = false;
    ASSERT_TRUE(ReadBothWays(path, walked, demuxed, fromHeaders));
    EXPECT_EQ(fromHeaders, c.fromHeaders);
    ExpectSameMovie(*walked, *demuxed);
}

INSTANTIATE_TEST_SUITE_P(Durations, GroupedPictures,
                         ::testing::Values(GroupedCase{"FromEachBlock", true, 0, true},
                                           GroupedCase{"FromTheTrack", false, 40000000, true},
                                           GroupedCase{"FromEachBlockBeforeTheTrack", true,
                                                       33366666, true},
                                           GroupedCase{"NoneGiven", false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    double keep;  // the part of the file kept
    bool noise;   // the rest overwritten with noise instead of cut off
    bool video;   // H.264 pictures, else PCM sound
};

// Damaged files: the walker gives way to the demuxer, so the movie (or the
// error) is the demuxer's; noise may make either reading, never a crash.
class DamagedMatroska : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedMatroska, ReadsAsTheDemuxerReadsIt) {
    ScratchFolder folder;
    const auto path = folder / "s.mkv";
    std::vector<std::string> args{"-v", "error"};
    const std::vector<std::string> pictures = H264({"-bf", "0"});
    const std::vector<std::string> sound{
        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=8000", "-t", "4", "-c:a", "pcm_s16le"};
    const std::vector<std::string>& content = GetParam().video ? pictures : sound;
    args.insert(args.end(), content.begin(), content.end());
    args.push_back(path.string());
    ASSERT_EQ(RunProcess("ffmpeg", args).exitCode, 0);
    std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    DamageEnd(bytes, GetParam().keep, GetParam().noise, 977);
    WriteWholeFile(path, bytes);
    std::unique_ptr<MovieObject> walked, demuxed;
    bool fromHeaders = false;
    if (!ReadBothWays(path, walked, demuxed, fromHeaders)) return;
    if (!GetParam().noise) {
        EXPECT_FALSE(fromHeaders) << "a file cut short is the demuxer's to read";
        ExpectSameMovie(*walked, *demuxed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedMatroska,
    ::testing::Values(DamageCase{"SoundCutInHalf", 0.5, false, false},
                      DamageCase{"SoundCutNearTheEnd", 0.97, false, false},
                      DamageCase{"SoundCutInTheHeader", 0.01, false, false},
                      DamageCase{"SoundNoiseAfterAQuarter", 0.25, true, false},
                      DamageCase{"SoundNoiseAfterTheHeader", 0.02, true, false},
                      DamageCase{"PicturesCutInHalf", 0.5, false, true},
                      DamageCase{"PicturesCutNearTheEnd", 0.97, false, true},
                      DamageCase{"PicturesNoiseAfterAQuarter", 0.25, true, true},
                      DamageCase{"PicturesNoiseAfterAHalf", 0.5, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The walker alone on bytes that are not quite Matroska: each is refused.
struct RefusedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

class WalkerRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(WalkerRefuses, BytesItIsNotSureOf) {
    auto source = std::make_shared<MemoryDataSource>(GetParam().bytes);
    int frames = 0;
    EXPECT_FALSE(WalkMatroskaBlocks(
        *source, [](const auto&) { return true; },
        [&](const MatroskaFrame&) {
            ++frames;
            return true;
        }));
}

std::vector<std::uint8_t> WithSegment(std::vector<std::uint8_t> segmentPayload) {
    using W = EbmlWriter;
    return W::Join({W::Element(0x1A45DFA3, W::Text(0x4282, "matroska")),
                    W::Element(0x18538067, segmentPayload)});
}

std::vector<std::uint8_t> OneTrack() {
    using W = EbmlWriter;
    return W::Element(0x1654AE6B,
                      W::Element(0xAE, W::Join({W::Unsigned(0xD7, 1), W::Unsigned(0x83, 2)})));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, WalkerRefuses,
    ::testing::Values(
        RefusedCase{"Empty", {}},
        RefusedCase{"NoEbmlHeader", EbmlWriter::Element(0x18538067, {})},
        RefusedCase{"NoTracks", WithSegment(EbmlWriter::Element(0x1F43B675, {}))},
        RefusedCase{"ClusterBeforeTracks",
                    WithSegment(EbmlWriter::Join({EbmlWriter::Element(0x1F43B675, {}), OneTrack()}))},
        RefusedCase{"BlockOfAnUnlistedTrack",
                    WithSegment(EbmlWriter::Join(
                        {OneTrack(),
                         EbmlWriter::Element(0x1F43B675,
                                             EbmlWriter::Element(0xA3, {0x82, 0, 0, 0x80, 1}))}))},
        RefusedCase{"BlockTooShortForItsHeader",
                    WithSegment(EbmlWriter::Join(
                        {OneTrack(), EbmlWriter::Element(0x1F43B675,
                                                         EbmlWriter::Element(0xA3, {0x81, 0}))}))},
        RefusedCase{"XiphLacesLongerThanTheBlock",
                    WithSegment(EbmlWriter::Join(
                        {OneTrack(),
                         EbmlWriter::Element(0x1F43B675,
                                             EbmlWriter::Element(0xA3, {0x81, 0, 0, 0x82, 1, 200,
                                                                        1, 2, 3}))}))},
        RefusedCase{"FixedLacesThatDoNotDivide",
                    WithSegment(EbmlWriter::Join(
                        {OneTrack(),
                         EbmlWriter::Element(0x1F43B675, EbmlWriter::Element(
                                                             0xA3, {0x81, 0, 0, 0x84, 1, 1, 2, 3}))}))},
        RefusedCase{"ClusterTimeAfterABlock",
                    WithSegment(EbmlWriter::Join(
                        {OneTrack(), EbmlWriter::Element(
                                         0x1F43B675,
                                         EbmlWriter::Join({EbmlWriter::Element(0xA3, {0x81, 0, 0, 0x80, 1}),
                                                           EbmlWriter::Unsigned(0xE7, 5)}))}))},
        RefusedCase{"TwoClusterTimes",
                    WithSegment(EbmlWriter::Join(
                        {OneTrack(),
                         EbmlWriter::Element(0x1F43B675, EbmlWriter::Join({EbmlWriter::Unsigned(0xE7, 5),
                                                                           EbmlWriter::Unsigned(0xE7, 6)}))}))},
        RefusedCase{"UnknownElementInACluster",
                    WithSegment(EbmlWriter::Join(
                        {OneTrack(), EbmlWriter::Element(0x1F43B675, EbmlWriter::Element(0xC1, {}))}))},
        RefusedCase{"SegmentCutShort",
                    [] {
                        auto bytes = WithSegment(EbmlWriter::Join(
                            {OneTrack(), EbmlWriter::Element(0x1F43B675, {0xE7, 0x81, 0})}));
                        bytes.resize(bytes.size() - 2);
                        return bytes;
                    }()},
        RefusedCase{"BytesAfterTheSegment",
                    [] {
                        auto bytes = WithSegment(OneTrack());
                        const auto more = WithSegment(OneTrack());
                        bytes.insert(bytes.end(), more.begin(), more.end());
                        return bytes;
                    }()},
        RefusedCase{"BlockPastItsCluster",
                    [] {
                        // The block's size runs on into the Void after its Cluster.
                        auto block = EbmlWriter::Element(0xA3, {0x81, 0, 0, 0x80, 1});
                        block[8] += 1;
                        return WithSegment(
                            EbmlWriter::Join({OneTrack(), EbmlWriter::Element(0x1F43B675, block),
                                              EbmlWriter::Element(0xEC, {0, 0})}));
                    }()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
