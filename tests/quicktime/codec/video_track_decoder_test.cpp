#include "quicktime/codec/video_track_decoder.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(decoder.samplesDecoded(), 20u) << "each sample once";
    const std::uint64_t before = decoder.samplesDecoded();
    ASSERT_EQ(decoder.PictureAt(*media_, FrameTime(19), picture), noErr);
    EXPECT_EQ(decoder.samplesDecoded(), before) << "the same frame again decodes nothing";
}

TEST_F(H264Media, ASeekDecodesFromTheSyncSampleOnly) {
    VideoTrackDecoder decoder;
    QImage picture;
    ASSERT_EQ(decoder.PictureAt(*media_, FrameTime(17), picture), noErr);
    EXPECT_LE(decoder.samplesDecoded(), 5u) << "one group of five at most";
    EXPECT_EQ(picture.size(), QSize(64, 48));
    const std::uint64_t before = decoder.samplesDecoded();
    ASSERT_EQ(decoder.PictureAt(*media_, FrameTime(2), picture), noErr);
    EXPECT_LE(decoder.samplesDecoded() - before, 5u);
}

}  // namespace
