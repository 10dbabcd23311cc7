// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Stepping through movies that ffmpeg wrote by their interesting times
// visits the frames ffmpeg outputs, once each, in the order shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "movie/movie_test_support.h"
#include "quicktime/movie/interesting_times.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// A case drives one or two ffmpeg runs. The encode options follow a fixed 20-frame input, and the
// extension of the file name selects the container. When recut is given, the encode goes to
// source.mp4 and a second run writes the named file from it.
struct SteppingCase {
    const char* name;
    const char* file;
    std::vector<std::string> encode;  // ffmpeg output options for 20 frames of test picture
    // Then, when not empty, the ffmpeg arguments re-muxing it, "IN" standing
    // for the first file.
    std::vector<std::string> recut;

    // googletest finds this by argument-dependent lookup and prints the case's name in failures.
    // Without it the parameter would be dumped as raw bytes.
    friend void PrintTo(const SteppingCase& c, std::ostream* os) { *os << c.name; }
};

// Each sample's place in presentation order.
std::vector<std::size_t> PresentationRanks(const SampleTable& samples) {
    // First the sample indices are sorted by presentation time, then that permutation is inverted.
    // Stored samples with times 0, 3, 1, 2 give order 0, 2, 3, 1 and ranks 0, 3, 1, 2.
    std::vector<std::size_t> order(samples.count());
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so samples with equal presentation times keep their stored order and the
    // ranks stay deterministic.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return samples.PresentationTime(a) < samples.PresentationTime(b);
    });
    std::vector<std::size_t> rank(samples.count());
    for (std::size_t r = 0; r < order.size(); ++r) rank[order[r]] = r;
    return rank;
}

// One answer of the search: where the interesting time starts and how long it lasts, both in movie
// time.
struct Step {
    TimeValue time;
    TimeValue duration;
};

// Feeds each answer back in as the next starting time until the search answers -1. Backward runs
// start from the movie's duration and are reversed at the end, so both directions return ascending
// times that can be compared directly.
std::vector<Step> StepThrough(Movie movie, std::int16_t flags, bool backward) {
    const OSType video = VideoMediaType;
    const Fixed rate = backward ? -fixed1 : fixed1;
    std::vector<Step> steps;
    TimeValue t = backward ? GetMovieDuration(movie) : 0;
    TimeValue next = 0, duration = 0;
    // Only this first call passes nextTimeEdgeOK, which lets a frame starting exactly at the
    // starting time count; without it the forward run would miss the frame at 0. The calls in the
    // loop leave it out, so that they move on from the time just answered.
    GetMovieNextInterestingTime(movie, static_cast<std::int16_t>(flags | nextTimeEdgeOK), 1, &video,
                                t, rate, &next, &duration);
    // The cap ends the loop should the search never answer -1. The cases hold about 20 frames, so
    // a list of 1000 steps fails the comparisons instead of hanging the test.
    while (next != -1 && steps.size() < 1000) {
        steps.push_back({next, duration});
        GetMovieNextInterestingTime(movie, flags, 1, &video, next, rate, &next, &duration);
    }
    if (backward) std::reverse(steps.begin(), steps.end());
    return steps;
}

class Stepping : public testing::TestWithParam<SteppingCase> {};

TEST_P(Stepping, VisitsTheFramesFfmpegOutputsOnceInPresentationOrder) {
    ScratchFolder folder;
    const SteppingCase& c = GetParam();
    std::vector<std::string> args{
        "-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-frames:v", "20"};
    args.insert(args.end(), c.encode.begin(), c.encode.end());
    // Without a recut, source and file are the same path and the single encode is already the
    // movie under test.
    const std::filesystem::path source = folder / (c.recut.empty() ? c.file : "source.mp4");
    args.push_back(source.string());
    ASSERT_EQ(RunProcess("ffmpeg", args).exitCode, 0);
    const std::filesystem::path file = folder / c.file;
    if (!c.recut.empty()) {
        std::vector<std::string> recut{"-v", "error"};
        for (const std::string& a : c.recut) recut.push_back(a == "IN" ? source.string() : a);
        recut.push_back(file.string());
        ASSERT_EQ(RunProcess("ffmpeg", recut).exitCode, 0);
    }
    // The list of shown frames is what stepping must reproduce. The stored list must have one
    // checksum per sample in presentation order, as the size check and the rank lookup below rely
    // on it. With an edit list the two can differ in length.
    const std::vector<std::string> shown = PassthroughFrameChecksums(file, false);
    const std::vector<std::string> stored = PassthroughFrameChecksums(file, true);
    ASSERT_FALSE(shown.empty());

    std::int16_t ref = 0;
    OSErr err = noErr;
    Movie movie = OpenMovie(file, fsRdPerm, &ref, &err);
    ASSERT_EQ(err, noErr);
    Track track = GetMovieIndTrackType(movie, 1, VideoMediaType, movieTrackMediaType);
    ASSERT_NE(track, nullptr);
    // This refers into the movie's own media, so it may be used only until DisposeMovie below.
    const SampleTable& samples = GetTrackMedia(track)->samples;
    ASSERT_EQ(stored.size(), samples.count());
    const std::vector<std::size_t> rank = PresentationRanks(samples);

    const std::vector<Step> forward = StepThrough(movie, nextTimeMediaSample, false);
    std::vector<std::string> visited;
    std::set<std::size_t> seen;
    for (const Step& s : forward) {
        std::size_t first = 0, last = 0;
        ASSERT_TRUE(TrackSampleAtMovieTime(track, s.time, nullptr, &first)) << s.time;
        // A zero duration would make the lookup below ask for the time before the frame's start,
        // so the test stops here first.
        ASSERT_GT(s.duration, 0);
        // The same sample is shown to the end of its span, the last frame
        // included.
        ASSERT_TRUE(TrackSampleAtMovieTime(track, s.time + s.duration - 1, nullptr, &last));
        EXPECT_EQ(first, last) << "at " << s.time;
        EXPECT_TRUE(seen.insert(first).second) << "sample " << first << " visited twice";
        // The index found counts samples in stored order, while the checksums run in presentation
        // order, so the rank converts one to the other. With B-frames, sample 1 may have rank 3
        // and so takes the fourth checksum.
        visited.push_back(stored[rank[first]]);
    }
    EXPECT_EQ(visited, shown);

    // Backward visits the same times; next-step on the video track too.
    auto times = [](const std::vector<Step>& steps) {
        std::vector<TimeValue> t;
        for (const Step& s : steps) t.push_back(s.time);
        return t;
    };
    EXPECT_EQ(times(StepThrough(movie, nextTimeMediaSample, true)), times(forward));
    EXPECT_EQ(times(StepThrough(movie, nextTimeStep, false)), times(forward));

    // Sync-sample stepping stops at the key frames among them, both ways.
    std::vector<TimeValue> keys;
    // The expected key times are gathered from the visited frames, so a sync sample that an edit
    // list keeps from being shown is not expected.
    for (const Step& s : forward) {
        std::size_t index = 0;
        ASSERT_TRUE(TrackSampleAtMovieTime(track, s.time, nullptr, &index));
        if (samples.IsSync(index)) keys.push_back(s.time);
    }
    // Without a key frame here, the two comparisons below could pass on empty lists.
    EXPECT_FALSE(keys.empty());
    EXPECT_EQ(times(StepThrough(movie, nextTimeSyncSample, false)), keys);
    EXPECT_EQ(times(StepThrough(movie, nextTimeSyncSample, true)), keys);

    DisposeMovie(movie);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
}

// Frames last 0.04 seconds at 25 per second. The cut from 0.3 for 0.4 seconds therefore asks for
// 7.5 to 17.5 frames, half a frame in at both ends, and the 0.4 second offset equals ten frames.
INSTANTIATE_TEST_SUITE_P(
    FfmpegMovies, Stepping,
    testing::Values(SteppingCase{"H264BFrames",
                                 "b.mp4",
                                 {"-c:v", "libx264", "-bf", "2", "-g", "8", "-pix_fmt", "yuv420p"},
                                 {}},
                    SteppingCase{"H264BFramesMov",
                                 "b.mov",
                                 {"-c:v", "libx264", "-bf", "3", "-g", "12", "-pix_fmt", "yuv420p"},
                                 {}},
                    SteppingCase{
                        "Mpeg4BFrames", "m.mov", {"-c:v", "mpeg4", "-bf", "2", "-g", "6"}, {}},
                    SteppingCase{"Raw", "raw.mov", {"-c:v", "rawvideo", "-pix_fmt", "rgb24"}, {}},
                    SteppingCase{"Fragmented",
                                 "frag.mp4",
                                 {"-c:v", "libx264", "-bf", "2", "-g", "8", "-pix_fmt", "yuv420p",
                                  "-movflags", "frag_keyframe+empty_moov"},
                                 {}},
                    // An edit list that starts inside a frame and ends inside another.
                    SteppingCase{"EditListCut",
                                 "cut.mp4",
                                 {"-c:v", "libx264", "-bf", "2", "-g", "8", "-pix_fmt", "yuv420p"},
                                 {"-i", "IN", "-ss", "0.3", "-t", "0.4", "-c", "copy"}},
                    // An empty segment before the media.
                    SteppingCase{"EditListOffset",
                                 "offset.mov",
                                 {"-c:v", "libx264", "-bf", "2", "-g", "8", "-pix_fmt", "yuv420p"},
                                 {"-itsoffset", "0.4", "-i", "IN", "-c", "copy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InterestingTimes, AnswerMinusOneBeyondTheEndsAndRejectMissingArguments) {
    Movie movie = MakeRawMovie(8, 2, 3, 10);  // samples at 0, 1, 2
    TimeValue t = 0, d = 0;
    // A type count of 0 with no list searches all tracks. The last sample starts at 2, and without
    // nextTimeEdgeOK that start does not count, so nothing is left ahead.
    GetMovieNextInterestingTime(movie, nextTimeMediaSample, 0, nullptr, 2, fixed1, &t, &d);
    EXPECT_EQ(t, -1);
    GetMovieNextInterestingTime(movie, nextTimeMediaSample, 0, nullptr, 0, -fixed1, &t, &d);
    EXPECT_EQ(t, -1);
    GetMovieNextInterestingTime(movie, nextTimeMediaSample | nextTimeEdgeOK, 0, nullptr, 0, -fixed1,
                                &t, &d);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(d, 1);
    // Inside a sample, backward answers its start.
    GetMovieNextInterestingTime(movie, nextTimeMediaSample, 0, nullptr, 1, -fixed1, &t, &d);
    EXPECT_EQ(t, 0);
    // Only sound tracks asked for: none here.
    const OSType sound = SoundMediaType;
    GetMovieNextInterestingTime(movie, nextTimeMediaSample, 1, &sound, 0, fixed1, &t, &d);
    EXPECT_EQ(t, -1);
    // Or by what tracks are: heard, seen.
    const OSType heard = AudioMediaCharacteristic, seen = VisualMediaCharacteristic;
    GetMovieNextInterestingTime(movie, nextTimeMediaSample, 1, &heard, 0, fixed1, &t, &d);
    EXPECT_EQ(t, -1);
    GetMovieNextInterestingTime(movie, nextTimeMediaSample, 1, &seen, 0, fixed1, &t, &d);
    EXPECT_EQ(t, 1);
    // A count of 1 promises a list, so the null pointer is an error here, unlike the count of 0
    // above. The time is still set to -1.
    GetMovieNextInterestingTime(movie, nextTimeMediaSample, 1, nullptr, 0, fixed1, &t, &d);
    EXPECT_EQ(t, -1);
    EXPECT_EQ(GetMoviesError(), paramErr);
    GetTrackNextInterestingTime(nullptr, nextTimeMediaSample, 0, fixed1, &t, &d);
    EXPECT_EQ(t, -1);
    EXPECT_EQ(GetMoviesError(), paramErr);

    // Edits: the segment starts, with their durations.
    Track track = GetMovieIndTrack(movie, 1);
    // The media again at 5, after an empty segment from 3.
    ASSERT_EQ(InsertMediaIntoTrack(track, 5, 0, 3, fixed1), noErr);
    // The track now has media from 0 to 3, an empty segment from 3 to 5 and media from 5 to 8. A
    // track edit may be empty, so the answer after 0 is 3, lasting 2.
    GetTrackNextInterestingTime(track, nextTimeTrackEdit, 0, fixed1, &t, &d);
    EXPECT_EQ(t, 3);
    EXPECT_EQ(d, 2);
    // Media edits skip the empty segment, so the same starting time now answers 5, lasting 3.
    GetTrackNextInterestingTime(track, nextTimeMediaEdit, 0, fixed1, &t, &d);
    EXPECT_EQ(t, 5);
    EXPECT_EQ(d, 3);
    DisposeMovie(movie);
}

}  // namespace
