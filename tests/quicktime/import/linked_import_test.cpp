// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Importing frame bitmaps without a second copy of them: the movie refers
// to links of the bitmaps and gives, saved, exactly the file it gives when
// the frames are copied into a spool.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "clip/clip_frames.h"
#include "clip/clip_reader.h"
#include "clip_frame_files.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/import/movie_import.h"
#include "quicktime/movie/linked_frames_data_source.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

FileSpec SpecFor(const fs::path& path) {
    FileSpec spec;
    (void)NativePathNameToFSSpec(path.c_str(), &spec, 0);
    return spec;
}

std::string FramePath(const ScratchFolder& folder, std::uint32_t n) {
    return (folder / ("temp_" + std::to_string(n) + ".bmp")).string();
}

// Links refused for as long as it lives, as on another file system.
struct LinksRefused {
    LinksRefused() { LinkedFramesDataSource::RefuseLinksForTesting(true); }
    ~LinksRefused() { LinkedFramesDataSource::RefuseLinksForTesting(false); }
};

// A clip's frames imported as the Import command imports them.
Movie ImportSequence(const fs::path& first, TimeScale fps, bool link = true) {
    ComponentInstance importer = OpenDefaultComponent(MovieImportType, FOUR_CC("grip"));
    EXPECT_NE(importer, nullptr);
    EXPECT_EQ(MovieImportSetImageSequence(importer, true), noErr);
    EXPECT_EQ(MovieImportSetSampleDuration(importer, 1, fps), noErr);
    EXPECT_EQ(MovieImportSetFrameLinking(importer, link), noErr);
    Movie movie = NewMovie(newMovieActive);
    const FileSpec spec = SpecFor(first);
    const OSErr err =
        MovieImportFile(importer, &spec, movie, nullptr, nullptr, 0, nullptr, 0, nullptr);
    EXPECT_EQ(err, noErr);
    (void)CloseComponent(importer);
    return movie;
}

const SampleTable& SamplesOf(Movie movie) {
    return GetTrackMedia(GetMovieIndTrack(movie, 1))->samples;
}

// Saves as the Save command does, at a fixed time; empty when it fails.
std::vector<std::uint8_t> Saved(Movie movie, const fs::path& path) {
    const MovieFileClock before = SetMovieFileClock([] { return 3'800'000'000u; });
    const FileSpec spec = SpecFor(path);
    Movie copy = FlattenMovieData(
        movie, flattenAddMovieToDataFork | flattenForceMovieResourceBeforeMovieData, &spec,
        FOUR_CC("TVOD"), -1, createMovieFileDeleteCurFile | createMovieFileDontCreateMovie);
    const OSErr err = GetMoviesError();
    SetMovieFileClock(before);
    if (copy != nullptr) DisposeMovie(copy);
    if (err != noErr) return {};
    return ReadWholeFile(path);
}

std::string ExpectedRgb(const TestClipSpec& clip) {
    std::string rgb;
    for (std::uint32_t f = 0; f < clip.frames; ++f)
        for (std::uint32_t y = 0; y < clip.height; ++y)
            for (std::uint32_t x = 0; x < clip.width; ++x) {
                const std::uint16_t p = TestClipPixel(clip, x, y, f);
                rgb += static_cast<char>((p >> 11) << 3);
                rgb += static_cast<char>(((p >> 5) & 0x3F) << 2);
                rgb += static_cast<char>((p & 0x1F) << 3);
            }
    return rgb;
}

class LinkedClipImport : public ::testing::TestWithParam<TestClipSpec> {
  protected:
    void SetUp() override { WriteClipFrameFiles(GetParam(), folder_.path()); }
    ScratchFolder folder_;
};

// The saved movie of linked frames is byte for byte the one of copied
// frames, after the bitmaps are gone; ffmpeg reads the clip's pixels from it.
TEST_P(LinkedClipImport, SavesTheSameMovieAsCopiedFrames) {
    const TestClipSpec clip = GetParam();
    const auto fps = static_cast<TimeScale>(clip.frameRate);
    // Copied as ever, and where links are refused.
    Movie copied = ImportSequence(FramePath(folder_, 1), fps, false);
    Movie refusedLinks = nullptr;
    {
        LinksRefused refused;
        refusedLinks = ImportSequence(FramePath(folder_, 1), fps);
    }
    Movie linked = ImportSequence(FramePath(folder_, 1), fps);
    EXPECT_EQ(dynamic_cast<LinkedFramesDataSource*>(SamplesOf(refusedLinks).sources()[0].get()),
              nullptr);
    ASSERT_EQ(SamplesOf(copied).sources().size(), 1u);
    ASSERT_EQ(SamplesOf(linked).sources().size(), 1u);
    EXPECT_EQ(dynamic_cast<LinkedFramesDataSource*>(SamplesOf(copied).sources()[0].get()), nullptr);
    const auto* links = dynamic_cast<LinkedFramesDataSource*>(SamplesOf(linked).sources()[0].get());
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->linkedCount(), clip.frames) << "no frame copied";
    EXPECT_EQ(SamplesOf(linked).runCount(), SamplesOf(copied).runCount());
    EXPECT_EQ(fs::hard_link_count(FramePath(folder_, 1)), 2u);

    for (std::uint32_t n = 1; n <= clip.frames; ++n) fs::remove(FramePath(folder_, n));
    const std::vector<std::uint8_t> fromCopies = Saved(copied, folder_ / "copied.mov");
    const std::vector<std::uint8_t> fromLinks = Saved(linked, folder_ / "linked.mov");
    ASSERT_FALSE(fromCopies.empty());
    EXPECT_TRUE(fromLinks == fromCopies) << "the saved movies differ";
    EXPECT_TRUE(Saved(refusedLinks, folder_ / "refused.mov") == fromCopies);
    DisposeMovie(refusedLinks);

    const ProcessResult decoded =
        RunProcess("ffmpeg", {"-v", "error", "-i", (folder_ / "linked.mov").string(), "-f",
                              "rawvideo", "-pix_fmt", "rgb24", "-"});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_TRUE(decoded.out == ExpectedRgb(clip)) << "ffmpeg decodes other frames";

    const fs::path folder = links->folder();
    DisposeMovie(linked);
    EXPECT_FALSE(fs::exists(folder)) << "the links go with the movie";
    DisposeMovie(copied);
}

TestClipSpec Clip(std::uint16_t w, std::uint16_t h, std::uint32_t frames) {
    TestClipSpec c;
    c.width = w;
    c.height = h;
    c.frames = frames;
    c.frameRate = 15.0;
    return c;
}

// Every width modulo 4 (rows stored at depth 24 or 32, bitmap rows padded
// to 4 bytes), a single pixel, and a frame larger than the writer's buffer.
INSTANTIATE_TEST_SUITE_P(Sizes, LinkedClipImport,
                         ::testing::Values(Clip(160, 120, 12), Clip(17, 9, 5), Clip(18, 5, 3),
                                           Clip(19, 4, 2), Clip(1, 1, 1), Clip(33, 2, 40),
                                           Clip(1280, 960, 2)));

// A sequence of bitmaps with another kind of image among them: that one is
// decoded and copied, in its place, and the samples read as when all are
// copied.
TEST(LinkedImport, AnImageThatIsNoBitmapIsCopiedInItsPlace) {
    ScratchFolder folder;
    for (int n = 1; n <= 4; ++n) {
        QImage image(6, 3, QImage::Format_RGB32);
        image.fill(qRgb(10 * n, 20, 30));
        image.setPixel(n, 1, qRgb(1, 2, 3));
        const std::string name = (folder / ("s" + std::to_string(n) + ".bmp")).string();
        // Qt names the format from the extension unless told.
        ASSERT_TRUE(image.save(QString::fromStdString(name), n == 3 ? "PNG" : "BMP"));
    }
    Movie copied = ImportSequence(folder / "s1.bmp", 10, false);
    Movie linked = ImportSequence(folder / "s1.bmp", 10);
    const auto* links = dynamic_cast<LinkedFramesDataSource*>(SamplesOf(linked).sources()[0].get());
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->frameCount(), 4u);
    EXPECT_EQ(links->linkedCount(), 3u);
    for (std::size_t i = 0; i < 4; ++i) {
        std::vector<std::uint8_t> a, b;
        ASSERT_EQ(SamplesOf(linked).ReadSample(i, a), noErr);
        ASSERT_EQ(SamplesOf(copied).ReadSample(i, b), noErr);
        EXPECT_EQ(a, b) << i;
    }
    EXPECT_TRUE(Saved(linked, folder / "a.mov") == Saved(copied, folder / "b.mov"));
    DisposeMovie(linked);
    DisposeMovie(copied);
}

// A frame file cut short after the import: its frame cannot be read, and
// saving says so and leaves no file, while the other frames still read.
TEST(LinkedImport, AFrameFileCutShortAfterwardsFailsTheSaveNotTheProgram) {
    ScratchFolder folder;
    TestClipSpec clip = Clip(20, 10, 4);
    std::string problem;
    const std::string clipPath = (folder / "c.kvd").string();
    ASSERT_TRUE(WriteTestClip(clip, clipPath, problem)) << problem;
    OpenedClip opened;
    ASSERT_TRUE(OpenClip(clipPath, opened, problem)) << problem;
    ASSERT_TRUE(WriteClipFrames(opened, folder.path().string() + "/", nullptr, problem));
    Movie movie = ImportSequence(FramePath(folder, 1), 15);
    fs::resize_file(FramePath(folder, 3), 100);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(SamplesOf(movie).ReadSample(1, bytes), noErr);
    EXPECT_EQ(SamplesOf(movie).ReadSample(2, bytes), ioErr);
    EXPECT_TRUE(Saved(movie, folder / "cut.mov").empty());
    EXPECT_FALSE(fs::exists(folder / "cut.mov"));
    DisposeMovie(movie);
}

// The system's temporary folder on another file system than the frames:
// the links go beside the frames' folder instead, and go with the movie.
TEST(LinkedImport, LinksGoBesideTheFramesFolderWhenTheTemporaryFolderIsElsewhere) {
    ScratchFolder folder;
    struct stat here {
    }, shm{};
    if (::stat(folder.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 ||
        here.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no other file system at hand";
    const fs::path run = folder / "run-1";
    fs::create_directory(run);
    TestClipSpec clip = Clip(8, 2, 3);
    std::string problem;
    const std::string clipPath = (folder / "c.kvd").string();
    ASSERT_TRUE(WriteTestClip(clip, clipPath, problem)) << problem;
    OpenedClip opened;
    ASSERT_TRUE(OpenClip(clipPath, opened, problem)) << problem;
    ASSERT_TRUE(WriteClipFrames(opened, run.string() + "/", nullptr, problem));

    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    char elsewhere[] = "/dev/shm/kazmo-test-XXXXXX";
    ASSERT_NE(::mkdtemp(elsewhere), nullptr);
    ::setenv("TMPDIR", elsewhere, 1);
    Movie movie = ImportSequence(run / "temp_1.bmp", 15);
    if (before)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    const auto* links = dynamic_cast<LinkedFramesDataSource*>(SamplesOf(movie).sources()[0].get());
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->folder().parent_path(), folder.path());
    EXPECT_EQ(links->linkedCount(), 3u);
    const fs::path linkFolder = links->folder();
    DisposeMovie(movie);
    EXPECT_FALSE(fs::exists(linkFolder));
    EXPECT_TRUE(fs::is_empty(elsewhere));
    fs::remove(elsewhere);
}

}  // namespace
