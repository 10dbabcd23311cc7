// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Empty segments of a video track's edit list keep their time in every
// export, checked with the frame times ffprobe reads.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "export/export_test_support.h"
#include "movie/movie_test_support.h"
#include "quicktime/components/components.h"
#include "quicktime/export/movie_exporter.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

constexpr int kWidth = 64, kHeight = 48, kScale = 15;

// Six frames of one unit each, shown as: nothing for 3 units, frames 0-2,
// nothing for 4 units, frames 3-5, nothing for 2 units (15 units, 1 s).
const std::vector<Edit> kEmptySegmentsBetween = {
    {3, -1, fixed1}, {3, 0, fixed1}, {4, -1, fixed1}, {3, 3, fixed1}, {2, -1, fixed1}};
// The same frames after 3 units of nothing.
const std::vector<Edit> kEmptySegmentFirst = {{3, -1, fixed1}, {6, 0, fixed1}};

Movie MakeMovieWithEdits(const std::vector<Edit>& edits) {
    Movie movie = MakeSmoothRawMovie(kWidth, kHeight, 6, kScale);
    Track track = movie->tracks.front().get();
    track->edits.clear();
    for (const Edit& edit : edits) track->edits.Append(edit);
    return movie;
}

// The presentation times of the first video stream's frames, in units of
// kScale, as ffprobe reads them (edit lists applied).
std::vector<long> FrameTimes(const std::filesystem::path& path) {
    ProcessResult r =
        RunProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                               "frame=pts_time", "-of", "csv=p=0", path.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<long> times;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            times.push_back(std::lround(std::strtod(line.c_str(), nullptr) * kScale));
    return times;
}

// Which source frame a decoded picture is (by PSNR), or -1 for black.
int SourceIndexOf(const std::vector<std::uint8_t>& picture) {
    int best = -1;
    double bestPsnr = Psnr({std::vector<std::uint8_t>(picture.size(), 0)}, {picture});
    for (int i = 0; i < 6; ++i) {
        const double psnr = Psnr({SmoothRgbFrame(kWidth, kHeight, i)}, {picture});
        if (psnr > bestPsnr) best = i, bestPsnr = psnr;
    }
    return best;
}

struct TimingCase {
    const char* name;
    OSType subType;
    std::uint32_t movieVideo;  // 'MooV': 0 keep, 1 raw, 2 Photo-JPEG, 3 PNG, 4 H.264
    const char* extension;
    std::vector<long> times;  // of the frames, in movie units
    std::vector<int> shows;   // the source frame each shows, -1 black
};

OSErr Export(const TimingCase& c, const std::vector<Edit>& edits,
             const std::filesystem::path& out) {
    ComponentInstance exporter = OpenDefaultComponent(MovieExportType, c.subType);
    EXPECT_NE(exporter, nullptr);
    if (c.subType == FOUR_CC("MooV")) {
        QTAtomContainer settings = nullptr;
        EXPECT_EQ(MovieExportGetSettingsAsAtomContainer(exporter, &settings), noErr);
        QTAtomNode root;
        EXPECT_EQ(ParseQTAtomContainerHandle(settings, root), noErr);
        (void)QTDisposeAtomContainer(settings);
        for (QTAtomNode& child : root.children)
            if (child.type == FOUR_CC("vide")) child.data = {0, 0, 0, std::uint8_t(c.movieVideo)};
        QTAtomContainer block = NewQTAtomContainerFrom(root);
        EXPECT_EQ(MovieExportSetSettingsFromAtomContainer(exporter, block), noErr);
        (void)QTDisposeAtomContainer(block);
    }
    Movie movie = MakeMovieWithEdits(edits);
    FileSpec spec;
    EXPECT_TRUE(SetFileSpecPath(spec, out.string()));
    const OSErr err = MovieExportToFile(exporter, &spec, movie, nullptr, 0, 0);
    DisposeMovie(movie);
    (void)CloseComponent(exporter);
    return err;
}

void ExpectFrames(const std::filesystem::path& path, const std::vector<long>& times,
                  const std::vector<int>& shows) {
    EXPECT_EQ(FrameTimes(path), times);
    std::vector<int> decoded;
    for (const auto& picture : DecodeRgbFrames(path, kWidth, kHeight))
        decoded.push_back(SourceIndexOf(picture));
    EXPECT_EQ(decoded, shows);
}

class EmptySegments : public testing::TestWithParam<TimingCase> {};

TEST_P(EmptySegments, KeepTheirTime) {
    const TimingCase& c = GetParam();
    ScratchFolder folder;
    const std::filesystem::path out = folder / (std::string("out") + c.extension);
    ASSERT_EQ(Export(c, kEmptySegmentsBetween, out), noErr);
    if (c.subType != FOUR_CC("MooV")) {
        ExpectFrames(out, c.times, c.shows);
        return;
    }
    // A movie keeps the edit list: one frame per unit, laid out as before.
    // (FFmpeg 5.1 replays the whole media for each segment after an empty
    // one in the middle, so it reads only a first empty segment right.)
    std::int16_t refNum = 0;
    Movie movie = OpenMovie(out, 1, &refNum);
    ASSERT_NE(movie, nullptr);
    const TrackObject& track = *movie->tracks.front();
    EXPECT_EQ(track.edits.edits(), kEmptySegmentsBetween);
    EXPECT_EQ(track.media->samples.count(), 6u);
    (void)CloseMovieFile(refNum);
    DisposeMovie(movie);

    ASSERT_EQ(Export(c, kEmptySegmentFirst, out), noErr);
    ExpectFrames(out, {3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5});
}

const std::vector<long> kShownTimes = {3, 4, 5, 10, 11, 12};
const std::vector<int> kShownFrames = {0, 1, 2, 3, 4, 5};

const TimingCase kTimingCases[] = {
    {"MovieKept", FOUR_CC("MooV"), 0, ".mov", kShownTimes, kShownFrames},
    {"MovieAsUncompressed", FOUR_CC("MooV"), 1, ".mov", kShownTimes, kShownFrames},
    {"MovieAsH264", FOUR_CC("MooV"), 4, ".mov", kShownTimes, kShownFrames},
    {"Mpeg4", FOUR_CC("mpg4"), 0, ".mp4", kShownTimes, kShownFrames},
    // AVI runs at a constant rate: black frames where the movie shows nothing.
    {"AviFillsWithBlack",
     FOUR_CC("VfW "),
     0,
     ".avi",
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
     {-1, -1, -1, 0, 1, 2, -1, -1, -1, -1, 3, 4, 5, -1, -1}},
};

INSTANTIATE_TEST_SUITE_P(Export, EmptySegments, testing::ValuesIn(kTimingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
