// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Fragmented MP4 files keep their samples in 'moof' fragments after the
// movie atom: they open with every sample, save as plain movies, and a
// fragmented file whose samples cannot be read is refused, never opened
// empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "movie/movie_test_support.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// Two seconds of H.264 with B-frames and AAC sound, written as fragments.
std::filesystem::path WriteFragmented(const ScratchFolder& folder,
                                      const std::string& flags = "frag_keyframe+empty_moov") {
    const auto file = folder / "fragmented.mp4";
    EXPECT_EQ(RunProcess("ffmpeg", {"-v",         "error",
                                    "-f",         "lavfi",
                                    "-i",         "testsrc=size=64x48:rate=25",
                                    "-f",         "lavfi",
                                    "-i",         "sine=sample_rate=8000",
                                    "-t",         "2",
                                    "-c:v",       "libx264",
                                    "-bf",        "2",
                                    "-g",         "10",
                                    "-pix_fmt",   "yuv420p",
                                    "-c:a",       "aac",
                                    "-movflags",  flags,
                                    file.string()})
                  .exitCode,
              0);
    return file;
}

// ffprobe's packet count of each stream.
std::vector<long> PacketCounts(const std::filesystem::path& file) {
    ProcessResult r =
        RunProcess("ffprobe", {"-v", "error", "-count_packets", "-show_entries",
                               "stream=nb_read_packets", "-of", "csv=p=0", file.string()});
    std::vector<long> counts;
    std::istringstream in(r.out);
    for (long n = 0; in >> n;) counts.push_back(n);
    return counts;
}

// How ffmpeg lays out the fragments: an empty movie atom or one holding the
// first fragment's samples, offsets from the 'moof' or given.
class FragmentedMovie : public testing::TestWithParam<const char*> {};

TEST_P(FragmentedMovie, OpensWithEverySampleAndSavesAsAPlainMovie) {
    ScratchFolder folder;
    const auto file = WriteFragmented(folder, GetParam());
    std::int16_t ref = 0;
    OSErr err = noErr;
    Movie movie = OpenMovie(file, fsRdPerm, &ref, &err);
    ASSERT_EQ(err, noErr);
    ASSERT_EQ(GetMovieTrackCount(movie), 2);
    const std::vector<long> packets = PacketCounts(file);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0], 50);
    for (long i = 1; i <= 2; ++i) {
        Media media = GetTrackMedia(GetMovieIndTrack(movie, i));
        EXPECT_EQ(GetMediaSampleCount(media), packets[static_cast<std::size_t>(i - 1)]) << i;
        // About two seconds of each.
        EXPECT_NEAR(double(GetMediaDuration(media)) / GetMediaTimeScale(media), 2.0, 0.2) << i;
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(media->samples.ReadSample(media->samples.count() - 1, bytes), noErr);
    }
    EXPECT_NEAR(double(GetMovieDuration(movie)) / GetMovieTimeScale(movie), 2.0, 0.2);
    Media video =
        GetTrackMedia(GetMovieIndTrackType(movie, 1, VideoMediaType, movieTrackMediaType));
    EXPECT_TRUE(video->samples.IsSync(0));
    EXPECT_FALSE(video->samples.IsSync(1));

    const auto saved = folder / "saved.mov";
    ASSERT_EQ(SaveMovieAs(movie, saved), noErr);
    DisposeMovie(movie);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
    // The copy has no fragments, and the same pictures.
    EXPECT_EQ(CountTopLevelAtoms(saved, FOUR_CC("moof")), 0);
    EXPECT_EQ(PacketCounts(saved), packets);
    EXPECT_EQ(PassthroughFrameChecksums(saved), PassthroughFrameChecksums(file));
}

INSTANTIATE_TEST_SUITE_P(Layouts, FragmentedMovie,
                         testing::Values("frag_keyframe+empty_moov",
                                         "frag_keyframe+empty_moov+default_base_moof",
                                         "frag_keyframe+empty_moov+separate_moof", "frag_keyframe"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase_if(name, [](char c) { return c == '_' || c == '+'; });
                             return name;
                         });

// A movie atom whose size was damaged to 0 (to the end of the file) holds
// the fragments after it: they are read as fragments all the same, with the
// samples ffprobe counts.
TEST(FragmentedMovieDamaged, FragmentsInsideAMovieAtomRunningToTheEndAreRead) {
    ScratchFolder folder;
    std::vector<std::uint8_t> bytes = ReadWholeFile(WriteFragmented(folder));
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t moov = text.find("moov") - 4;
    ASSERT_LT(moov, text.find("moof"));
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(moov),
              bytes.begin() + static_cast<std::ptrdiff_t>(moov + 4), 0);
    const auto file = folder / "running.mp4";
    WriteWholeFile(file, bytes);
    std::int16_t ref = 0;
    OSErr err = noErr;
    Movie movie = OpenMovie(file, fsRdPerm, &ref, &err);
    ASSERT_EQ(err, noErr);
    const std::vector<long> packets = PacketCounts(file);
    ASSERT_EQ(static_cast<long>(packets.size()), GetMovieTrackCount(movie));
    for (long i = 1; i <= GetMovieTrackCount(movie); ++i)
        EXPECT_EQ(GetMediaSampleCount(GetTrackMedia(GetMovieIndTrack(movie, i))),
                  packets[static_cast<std::size_t>(i - 1)])
            << i;
    DisposeMovie(movie);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
}

// Damaged copies: cut after the movie atom (no fragment left), a fragment
// naming a track that is not there.
TEST(FragmentedMovieDamaged, ATrackWhoseSamplesCannotBeReadIsAnError) {
    ScratchFolder folder;
    const auto file = WriteFragmented(folder);
    const std::vector<std::uint8_t> bytes = ReadWholeFile(file);
    auto find = [&](const char* type, std::size_t from = 0) {
        for (std::size_t i = from; i + 4 <= bytes.size(); ++i)
            if (std::equal(type, type + 4, bytes.begin() + static_cast<std::ptrdiff_t>(i)))
                return i - 4;
        return bytes.size();
    };
    const std::size_t firstFragment = find("moof");
    ASSERT_LT(firstFragment, bytes.size());

    std::vector<std::uint8_t> cut(bytes.begin(),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(firstFragment));
    WriteWholeFile(folder / "cut.mp4", cut);

    std::vector<std::uint8_t> stranger = bytes;
    const std::size_t tfhd = find("tfhd", firstFragment);
    ASSERT_LT(tfhd, bytes.size());
    stranger[tfhd + 15] = 9;  // track id 9
    WriteWholeFile(folder / "stranger.mp4", stranger);

    for (const char* name : {"cut.mp4", "stranger.mp4"}) {
        std::int16_t ref = 0;
        OSErr err = noErr;
        Movie movie = OpenMovie(folder / name, fsRdPerm, &ref, &err);
        EXPECT_EQ(movie, nullptr) << name;
        EXPECT_EQ(err, invalidMovie) << name;
        if (movie) DisposeMovie(movie);
    }
}

}  // namespace
