// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/codec/video_track_decoder.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "codec/damaged_movie.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// Twenty frames of H.264 in groups of five, with B-frames.
class H264Media : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto path = folder_ / "x.mov";
        // Two seconds at 10 frames per second give the 20 samples checked below; the tests count
        // on groups of five when they set their limits.
        const ProcessResult made =
            RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                                  "-t", "2", "-c:v", "libx264", "-g", "5", path.string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        FileSpec spec;
        (void)NativePathNameToFSSpec(path.c_str(), &spec, 0);
        std::int16_t ref = 0;
        ASSERT_EQ(OpenMovieFile(&spec, &ref, fsRdPerm), noErr);
        ASSERT_EQ(NewMovieFromFile(&movie_, ref, nullptr, nullptr, newMovieActive, nullptr), noErr);
        ASSERT_EQ(CloseMovieFile(ref), noErr);
        media_ =
            GetTrackMedia(GetMovieIndTrackType(movie_, 1, VideoMediaType, movieTrackMediaType));
        ASSERT_NE(media_, nullptr);
        ASSERT_EQ(media_->samples.count(), 20u);
    }
    void TearDown() override { DisposeMovie(movie_); }
    // Gives the display time of a frame counted from 0. The smallest start plus offset is the base
    // because composition offsets can push the first picture past time 0. Multiplying before
    // dividing keeps the precision: at a time scale of 600, frame 17 lies 17 * 600 / 10 = 1020
    // units after the first.
    TimeValue64 FrameTime(int frame) const {
        // Presentation times start where the first picture is shown.
        TimeValue64 first = INT64_MAX;
        for (std::size_t i = 0; i < media_->samples.count(); ++i)
            first = std::min(first,
                             media_->samples[i].startTime + media_->samples[i].compositionOffset);
        return first + frame * media_->timeScale / 10;
    }

    ScratchFolder folder_;
    Movie movie_ = nullptr;
    Media media_ = nullptr;
};

TEST_F(H264Media, SuccessiveFramesDoNotDecodeFromTheSyncSampleEachTime) {
    VideoTrackDecoder decoder;
    QImage picture;
    for (int frame = 0; frame < 20; ++frame)
        ASSERT_EQ(decoder.PictureAt(*media_, FrameTime(frame), picture), noErr) << frame;
    // Holds despite B-frames, where a later sample has to be decoded before an earlier picture can
    // be shown: pictures that come out ahead of their turn must be kept, not decoded again.
    EXPECT_EQ(decoder.samplesDecoded(), 20u) << "each sample once";
    const std::uint64_t before = decoder.samplesDecoded();
    ASSERT_EQ(decoder.PictureAt(*media_, FrameTime(19), picture), noErr);
    EXPECT_EQ(decoder.samplesDecoded(), before) << "the same frame again decodes nothing";
}

TEST_F(H264Media, ASeekDecodesFromTheSyncSampleOnly) {
    VideoTrackDecoder decoder;
    QImage picture;
    // Frame 17 belongs to the group of frames 15 to 19, so a fresh decoder may start at 15 and has
    // no need of the fifteen frames before.
    ASSERT_EQ(decoder.PictureAt(*media_, FrameTime(17), picture), noErr);
    EXPECT_LE(decoder.samplesDecoded(), 5u) << "one group of five at most";
    EXPECT_EQ(picture.size(), QSize(64, 48));
    // The count is never reset between draws, so the cost of the jump back to frame 2 is the
    // difference.
    const std::uint64_t before = decoder.samplesDecoded();
    ASSERT_EQ(decoder.PictureAt(*media_, FrameTime(2), picture), noErr);
    EXPECT_LE(decoder.samplesDecoded() - before, 5u);
}

struct DamagedCase {
    const char* name;
    std::vector<std::string> encode;
};

// By name: the bytes of a case with padding between its members are not
// all written.
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << c.name; }

// A long movie whose samples from frame 40 on are noise of the same sizes:
// the reader takes it, the decoder gets nothing but garbage from there.
class DamagedMovie : public ::testing::TestWithParam<DamagedCase> {
  protected:
    static constexpr int kFrames = 240;
    static constexpr int kGroup = 12;
    // Falls inside the group of frames 36 to 47, so that group begins intact and turns to noise
    // partway through.
    static constexpr int kFirstDamaged = 40;

    void SetUp() override {
        const auto path = folder_ / "damaged.mov";
        std::string err;
        ASSERT_TRUE(MakeDamagedMovie(path, GetParam().encode, kFrames, kGroup, kFirstDamaged, err))
            << err;
        // Opened afresh: MakeDamagedMovie disposes of the movie it used to find the samples.
        movie_ = OpenMovieForDecoding(path);
        ASSERT_NE(movie_, nullptr);
    }
    void TearDown() override { DisposeMovie(movie_); }

    // The media belongs to movie_ and must not be used after TearDown.
    Media VideoMedia() const {
        return GetTrackMedia(GetMovieIndTrackType(movie_, 1, VideoMediaType, movieTrackMediaType));
    }

    ScratchFolder folder_;
    Movie movie_ = nullptr;
};

TEST_P(DamagedMovie, SteppingCostsABoundedNumberOfSamplesPerFrame) {
    const Media media = VideoMedia();
    VideoTrackDecoder decoder;
    QImage picture;
    const std::vector<TimeValue64> times = PresentationTimes(media->samples);
    std::uint64_t worst = 0;
    int failed = 0;
    for (std::size_t frame = 0; frame < times.size(); ++frame) {
        const std::uint64_t before = decoder.samplesDecoded();
        const OSErr err = decoder.PictureAt(*media, times[frame], picture);
        const std::uint64_t fed = decoder.samplesDecoded() - before;
        worst = std::max(worst, fed);
        // Frames below 40 - 12 = 28 have to succeed. The group of margin is there because damage
        // is counted in decoding order and frames here in display order.
        if (frame < std::size_t(kFirstDamaged - kGroup)) {
            EXPECT_EQ(err, noErr) << frame;
        }
        if (err != noErr) {
            EXPECT_EQ(err, codecBadDataErr) << frame;
            ++failed;
        }
        // From the group's sync sample to the frame, and a group or two
        // past it: never the rest of the media.
        EXPECT_LE(fed, std::uint64_t(4 * kGroup)) << "frame " << frame;
    }
    // Without a failure the loop would have shown nothing about the cost of failing.
    EXPECT_GT(failed, 0) << "the noise decodes to no picture somewhere";
    RecordProperty("worstSamplesPerDraw", static_cast<int>(worst));
    RecordProperty("samplesForAllDraws", static_cast<int>(decoder.samplesDecoded()));
    // A failed draw leaves nothing behind: an undamaged frame still draws.
    ASSERT_EQ(decoder.PictureAt(*media, times[5], picture), noErr);
    EXPECT_EQ(picture.size(), QSize(64, 48));
}

// Both codecs may put up to two B-frames in a row, so reordering is exercised together with the
// damage.
INSTANTIATE_TEST_SUITE_P(Codecs, DamagedMovie,
                         ::testing::Values(DamagedCase{"H264", {"-c:v", "libx264", "-bf", "2"}},
                                           DamagedCase{"Mpeg4",
                                                       {"-c:v", "mpeg4", "-bf", "2", "-q:v", "3"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeyTableCase {
    const char* name;
    // The entries the 'stss' is left with: none, or only the last sample.
    bool lastOnly;
};

void PrintTo(const KeyTableCase& c, std::ostream* out) { *out << c.name; }

// Sixty frames of H.264 in groups of ten whose key-frame table ('stss')
// lost its entries: stepping back from the end one frame at a time.
class WithoutKeyFrameTable : public ::testing::TestWithParam<KeyTableCase> {
  protected:
    static constexpr int kFrames = 60;
    static constexpr int kGroup = 10;

    void SetUp() override {
        const auto path = folder_ / "x.mov";
        const ProcessResult made =
            RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                                  "-frames:v", std::to_string(kFrames), "-c:v", "libx264", "-g",
                                  std::to_string(kGroup), "-keyint_min", std::to_string(kGroup),
                                  "-sc_threshold", "0", path.string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), {});
        const std::size_t at = bytes.find("stss");
        ASSERT_NE(at, std::string::npos);
        // Version and flags, then the entry count and the entries.
        const char count[4] = {0, 0, 0, char(GetParam().lastOnly ? 1 : 0)};
        const char last[4] = {0, 0, 0, char(kFrames)};
        file.seekp(std::streamoff(at + 8));
        file.write(count, 4);
        if (GetParam().lastOnly) file.write(last, 4);
        file.close();
        movie_ = OpenMovieForDecoding(path);
        ASSERT_NE(movie_, nullptr);
        media_ =
            GetTrackMedia(GetMovieIndTrackType(movie_, 1, VideoMediaType, movieTrackMediaType));
        ASSERT_NE(media_, nullptr);
        ASSERT_EQ(media_->samples.count(), std::size_t(kFrames));
        ASSERT_FALSE(media_->samples.IsSync(kFrames / 2)) << "the table still marks key frames";
    }
    void TearDown() override { DisposeMovie(movie_); }

    ScratchFolder folder_;
    Movie movie_ = nullptr;
    Media media_ = nullptr;
};

TEST_P(WithoutKeyFrameTable, SteppingBackDecodesFromTheKeyFrameBefore) {
    const std::vector<TimeValue64> times = PresentationTimes(media_->samples);
    ASSERT_EQ(times.size(), std::size_t(kFrames));
    VideoTrackDecoder decoder;
    std::vector<QImage> forward(kFrames);
    for (int frame = 0; frame < kFrames; ++frame)
        ASSERT_EQ(decoder.PictureAt(*media_, times[frame], forward[frame]), noErr) << frame;
    for (int frame = kFrames - 2; frame >= 0; --frame) {
        const std::uint64_t before = decoder.samplesDecoded();
        QImage picture;
        ASSERT_EQ(decoder.PictureAt(*media_, times[frame], picture), noErr) << frame;
        EXPECT_TRUE(picture == forward[frame]) << "frame " << frame;
        // From the group's key frame to the frame, and what the decoder
        // holds back past it: never from the first sample.
        EXPECT_LE(decoder.samplesDecoded() - before,
                  std::uint64_t(kGroup + VideoTrackDecoder::kSamplesPastTarget))
            << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, WithoutKeyFrameTable,
                         ::testing::Values(KeyTableCase{"NoEntries", false},
                                           KeyTableCase{"OnlyTheLastSample", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
