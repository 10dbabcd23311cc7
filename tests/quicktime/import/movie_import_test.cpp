// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/import/movie_import.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "clip/clip_frames.h"
#include "clip/clip_reader.h"
#include "clip_frame_files.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/import/image_frames.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "quicktime/movie/raw_video.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace {

// Tests importing still images into a movie, from the component calls down to the stored sample
// bytes. Most tests write images to a scratch folder, open an importer, set its sequence and
// duration options, import from the first file and then inspect the track, media and durations.
// Clip frames are compared with pixels computed independently from the clip's test pattern. Other
// tests cover progress and cancelling, damaged or missing files, and arguments that must be
// refused, checking that a failed import into a new track adds none.
FileSpec SpecFor(const std::filesystem::path& path) {
    FileSpec spec;
    (void)NativePathNameToFSSpec(path.c_str(), &spec, 0);
    return spec;
}

// The frame a clip frame must become: the bitmap's widened 5-6-5 values as
// R, G, B, rows top down; at widths that are a multiple of 4 in 24 bits
// (rows padded to an even byte count), otherwise in 32 bits after an opaque
// alpha byte.
std::vector<std::uint8_t> ExpectedRawFrame(const TestClipSpec& clip, std::uint32_t f) {
    const int depth = clip.width % 4 == 0 ? 24 : 32;
    std::vector<std::uint8_t> out(RawVideoFrameBytesAtDepth(clip.width, clip.height, depth), 0);
    // Rows are addressed by their stored length, not by width times pixel size. The buffer starts
    // as zeros, so any padding at a row's end is expected to be 0.
    const std::size_t row = RawVideoRowBytesAtDepth(clip.width, depth);
    const std::size_t step = depth / 8;
    for (std::uint32_t y = 0; y < clip.height; ++y)
        for (std::uint32_t x = 0; x < clip.width; ++x) {
            const std::uint16_t p = TestClipPixel(clip, x, y, f);
            std::uint8_t* px = &out[y * row + step * x];
            if (depth == 32) *px++ = 255;
            // Widening shifts the value up and leaves the low bits 0, without repeating the high
            // bits: a full red of 31 becomes 248 and a full green of 63 becomes 252.
            px[0] = std::uint8_t(((p >> 11) & 31) << 3);
            px[1] = std::uint8_t(((p >> 5) & 63) << 2);
            px[2] = std::uint8_t((p & 31) << 3);
        }
    return out;
}

std::vector<std::uint8_t> SampleBytes(Track track, std::size_t index) {
    std::vector<std::uint8_t> bytes;
    // EXPECT is used because ASSERT can only return from a function without a result. After a
    // failed read the caller's comparison still runs on whatever bytes came back.
    EXPECT_EQ(GetTrackMedia(track)->samples.ReadSample(index, bytes), noErr);
    return bytes;
}

// Ties the component instance to a scope, so it is closed even when a failing ASSERT leaves the
// test early.
struct Importer {
    Importer() : instance(OpenDefaultComponent(MovieImportType, FOUR_CC("grip"))) {}
    ~Importer() { (void)CloseComponent(instance); }
    ComponentInstance instance;
};

// Frame bitmaps written by the clip conversion, imported as the Import
// command does: image sequence on, one unit per frame at the frame rate.
class ClipImport : public ::testing::TestWithParam<TestClipSpec> {
  protected:
    void WriteFrames(const TestClipSpec& clip) { WriteClipFrameFiles(clip, folder_.path()); }

    ScratchFolder folder_;
};

// Follows one clip through the whole import: time scales, counts, dimensions and description
// first, then each frame's bytes, and last a read after the bitmaps are deleted.
TEST_P(ClipImport, GivesEveryFrameExactlyWithItsDuration) {
    const TestClipSpec clip = GetParam();
    WriteFrames(clip);
    Importer importer;
    ASSERT_NE(importer.instance, nullptr);
    ASSERT_EQ(MovieImportSetImageSequence(importer.instance, true), noErr);
    // The cast drops the fraction, so the clip at 29.97 frames a second is imported, and expected
    // back, at a time scale of 29.
    const TimeScale fps = static_cast<TimeScale>(clip.frameRate);
    ASSERT_EQ(MovieImportSetSampleDuration(importer.instance, 1, fps), noErr);
    Movie movie = NewMovie(newMovieActive);
    const FileSpec first = SpecFor(folder_ / "temp_1.bmp");
    Track used = nullptr;
    // Starting from -1 shows that the import really writes these results, since neither expected
    // value is negative.
    TimeValue added = -1;
    long outFlags = -1;
    ASSERT_EQ(
        MovieImportFile(importer.instance, &first, movie, nullptr, &used, 0, &added, 0, &outFlags),
        noErr);
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(GetMovieTrackCount(movie), 1);
    EXPECT_EQ(outFlags, 0);
    Media media = GetTrackMedia(used);
    EXPECT_EQ(GetMediaType(media), VideoMediaType);
    EXPECT_EQ(GetMediaTimeScale(media), fps);
    EXPECT_EQ(GetMovieTimeScale(movie), fps);
    EXPECT_EQ(GetMediaSampleCount(media), long(clip.frames));
    // Each frame lasts one unit and the movie's time scale equals the media's, so the time added,
    // the movie's duration and the frame count are the same number.
    EXPECT_EQ(added, TimeValue(clip.frames));
    EXPECT_EQ(GetMovieDuration(movie), TimeValue(clip.frames));
    Fixed w = 0, h = 0;
    GetTrackDimensions(used, &w, &h);
    // Track dimensions are 16.16 fixed-point numbers, with the whole pixels in the upper half: a
    // width of 17 is 17 * 65536 = 1114112.
    EXPECT_EQ(w, Fixed(clip.width) << 16);
    EXPECT_EQ(h, Fixed(clip.height) << 16);
    MovieRect box;
    GetMovieBox(movie, &box);
    // The rectangle is given as top, left, bottom, right, so the height comes before the width.
    EXPECT_EQ(box, (MovieRect{0, 0, std::int16_t(clip.height), std::int16_t(clip.width)}));
    SampleDescription description;
    ASSERT_EQ(GetMediaSampleDescription(media, 1, &description), noErr);
    EXPECT_EQ(description.format, kRawVideoFormat);
    EXPECT_EQ(description.depth, clip.width % 4 == 0 ? 24 : 32);
    for (std::uint32_t f = 0; f < clip.frames; ++f) {
        // Frames are stored uncompressed, so each must be a sync sample that can be shown without
        // another.
        EXPECT_EQ(media->samples.Duration(f), 1u);
        EXPECT_TRUE(media->samples.IsSync(f));
        ASSERT_EQ(SampleBytes(used, f), ExpectedRawFrame(clip, f)) << "frame " << f;
    }

    // The movie keeps its frames when the bitmaps go.
    for (std::uint32_t n = 1; n <= clip.frames; ++n)
        std::filesystem::remove(folder_ / ("temp_" + std::to_string(n) + ".bmp"));
    EXPECT_EQ(SampleBytes(used, clip.frames - 1), ExpectedRawFrame(clip, clip.frames - 1));
    DisposeMovie(movie);
}

TestClipSpec Clip(std::uint16_t w, std::uint16_t h, std::uint32_t frames, double rate) {
    TestClipSpec c;
    c.width = w;
    c.height = h;
    c.frames = frames;
    c.frameRate = rate;
    return c;
}

// Widths of every remainder modulo 4: the bitmaps' rows are padded to 4
// bytes, the frames' to 2.
INSTANTIATE_TEST_SUITE_P(Clips, ClipImport,
                         ::testing::Values(Clip(160, 120, 12, 15.0), Clip(17, 9, 5, 29.97),
                                           Clip(18, 5, 3, 10.0), Clip(19, 4, 2, 5.0),
                                           Clip(1, 1, 1, 1.0)));

// p2 and p3 lie beside the chosen p1, so a sequence followed by mistake would give three samples.
// No option is set on the importer, which also makes this the test of its default duration.
TEST(MovieImport, WithTheSequenceOffOnlyTheChosenFile) {
    ScratchFolder folder;
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(image.save(
            QString::fromStdString((folder / ("p" + std::to_string(n) + ".png")).string())));
    Importer importer;
    Movie movie = NewMovie(newMovieActive);
    const FileSpec first = SpecFor(folder / "p1.png");
    Track used = nullptr;
    ASSERT_EQ(
        MovieImportFile(importer.instance, &first, movie, nullptr, &used, 0, nullptr, 0, nullptr),
        noErr);
    EXPECT_EQ(GetMediaSampleCount(GetTrackMedia(used)), 1);
    EXPECT_EQ(GetMovieDuration(movie), 1) << "one tenth of a second by default";
    DisposeMovie(movie);
}

// Images other than the frame bitmaps, through Qt's readers; sizes that
// change within a sequence get a description each.
TEST(MovieImport, OtherImagesAndSizesThatChange) {
    ScratchFolder folder;
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    // The first two images share a size and the third differs, which is what should split the
    // sample descriptions into two.
    const QSize sizes[] = {{5, 3}, {5, 3}, {8, 2}};
    for (int n = 0; n < 3; ++n) {
        QImage image(sizes[n], QImage::Format_RGB32);
        image.fill(colours[n]);
        // One odd pixel in the top left corner shows up rows stored bottom up or colour bytes in
        // the wrong order, which a plain fill could hide.
        image.setPixel(0, 0, qRgb(1, 2, 3));
        ASSERT_TRUE(image.save(
            QString::fromStdString((folder / ("s" + std::to_string(n + 1) + ".png")).string())));
    }
    Importer importer;
    ASSERT_EQ(MovieImportSetImageSequence(importer.instance, true), noErr);
    // Each image lasts 2 units of 1/30 second, so three images add 6 units.
    ASSERT_EQ(MovieImportSetSampleDuration(importer.instance, 2, 30), noErr);
    Movie movie = NewMovie(newMovieActive);
    const FileSpec first = SpecFor(folder / "s1.png");
    Track used = nullptr;
    TimeValue added = 0;
    ASSERT_EQ(
        MovieImportFile(importer.instance, &first, movie, nullptr, &used, 0, &added, 0, nullptr),
        noErr);
    Media media = GetTrackMedia(used);
    ASSERT_EQ(GetMediaSampleCount(media), 3);
    EXPECT_EQ(added, 6);
    EXPECT_EQ(GetMediaSampleDescriptionCount(media), 2);
    // A new description is expected only where the size changes: samples 0 and 1 share one, sample
    // 2 has its own.
    EXPECT_EQ(media->samples[0].descriptionIndex, media->samples[1].descriptionIndex);
    EXPECT_NE(media->samples[1].descriptionIndex, media->samples[2].descriptionIndex);
    // Index 1 is the green image. Its first eight bytes are two pixels: alpha 255 with the odd
    // pixel 1, 2, 3, then alpha 255 with 0, 255, 0.
    const std::vector<std::uint8_t> second = SampleBytes(used, 1);
    // A width of 5 is stored at depth 32, alpha first.
    ASSERT_EQ(second.size(), RawVideoFrameBytesAtDepth(5, 3, 32));
    EXPECT_EQ(std::vector<std::uint8_t>(second.begin(), second.begin() + 8),
              (std::vector<std::uint8_t>{255, 1, 2, 3, 255, 0, 255, 0}));
    DisposeMovie(movie);
}

// Imports the same image twice, the second time naming the first import's track as the target. The
// second frame must join that track and its media, with no new track made.
TEST(MovieImport, IntoATargetTrackAtATime) {
    ScratchFolder folder;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(QString::fromStdString((folder / "a.png").string())));
    Importer importer;
    ASSERT_EQ(MovieImportSetSampleDuration(importer.instance, 1, 10), noErr);
    Movie movie = NewMovie(newMovieActive);
    const FileSpec file = SpecFor(folder / "a.png");
    Track first = nullptr;
    ASSERT_EQ(
        MovieImportFile(importer.instance, &file, movie, nullptr, &first, 0, nullptr, 0, nullptr),
        noErr);
    Track again = nullptr;
    TimeValue added = 0;
    ASSERT_EQ(
        MovieImportFile(importer.instance, &file, movie, first, &again, 0, &added, 0, nullptr),
        noErr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(GetMovieTrackCount(movie), 1);
    EXPECT_EQ(GetMediaSampleCount(GetTrackMedia(first)), 2);
    EXPECT_EQ(GetMediaSampleDescriptionCount(GetTrackMedia(first)), 1) << "the same size reuses it";
    // `added` counts this import's time alone, 1 unit, while the movie grows from 1 to 2: the
    // second frame is added to the first and does not replace it.
    EXPECT_EQ(added, 1);
    EXPECT_EQ(GetMovieDuration(movie), 2);
    DisposeMovie(movie);
}

struct ProgressLog {
    std::vector<std::int16_t> messages;
    std::vector<Fixed> fractions;
    int stopAtUpdate = -1;  // answer -128 at this update
};

// The movie's progress callback. The refcon carries the address of the test's ProgressLog as a
// long, so the log must live for as long as calls can come. Each message is recorded before the
// answer is chosen, so the log also holds the update that was cancelled.
OSErr RecordProgress(Movie, std::int16_t message, std::int16_t operation, Fixed fraction,
                     long refcon) {
    auto* log = reinterpret_cast<ProgressLog*>(refcon);
    EXPECT_EQ(operation, progressOpImportMovie);
    log->messages.push_back(message);
    if (message == movieProgressUpdatePercent) {
        log->fractions.push_back(fraction);
        // The fraction has already been added, so updates count from 1: a stopAtUpdate of 5
        // cancels at the fifth, and the default of -1 never matches.
        if (int(log->fractions.size()) == log->stopAtUpdate) return userCanceledErr;
    }
    return noErr;
}

// Gives each test forty numbered bitmaps, an importer with the sequence on and an empty movie.
// Each picture has its own grey level. A test may overwrite a file or set a progress callback
// before it calls Import.
class ImportOfFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        QImage image(6, 4, QImage::Format_RGB32);
        for (int n = 1; n <= 40; ++n) {
            image.fill(qRgb(n, n, n));
            ASSERT_TRUE(image.save(
                QString::fromStdString((folder_ / ("f" + std::to_string(n) + ".bmp")).string())));
        }
        ASSERT_EQ(MovieImportSetImageSequence(importer_.instance, true), noErr);
        movie_ = NewMovie(newMovieActive);
        first_ = SpecFor(folder_ / "f1.bmp");
    }
    // Runs before the members are destroyed, so the movie goes while the importer is still open
    // and the folder still exists.
    void TearDown() override { DisposeMovie(movie_); }
    OSErr Import() {
        return MovieImportFile(importer_.instance, &first_, movie_, nullptr, nullptr, 0, nullptr, 0,
                               nullptr);
    }

    ScratchFolder folder_;
    Importer importer_;
    Movie movie_ = nullptr;
    FileSpec first_;
};

TEST_F(ImportOfFrames, ReportsProgressFromOpenToClose) {
    ProgressLog log;
    SetMovieProgressProc(movie_, RecordProgress, reinterpret_cast<long>(&log));
    ASSERT_EQ(Import(), noErr);
    // Three messages are the least possible here: the open, one update and the close.
    ASSERT_GE(log.messages.size(), 3u);
    EXPECT_EQ(log.messages.front(), movieProgressOpen);
    EXPECT_EQ(log.messages.back(), movieProgressClose);
    EXPECT_EQ(log.fractions.back(), fixed1);
    // Equal neighbours are allowed; what may not happen is a fraction falling back.
    EXPECT_TRUE(std::is_sorted(log.fractions.begin(), log.fractions.end()));
}

// Cancels partway through the forty frames. The callback's own error must come back from the
// import, the close message must still arrive last, and the movie must have no track or duration
// left from the frames already handled.
TEST_F(ImportOfFrames, AStopLeavesTheMovieAsItWas) {
    ProgressLog log;
    log.stopAtUpdate = 5;
    SetMovieProgressProc(movie_, RecordProgress, reinterpret_cast<long>(&log));
    EXPECT_EQ(Import(), userCanceledErr);
    EXPECT_EQ(log.messages.back(), movieProgressClose);
    EXPECT_EQ(GetMovieTrackCount(movie_), 0);
    EXPECT_EQ(GetMovieDuration(movie_), 0);
}

TEST_F(ImportOfFrames, ADamagedFrameInTheSequenceFailsTheImportWithNothingAdded) {
    // Frame 20 of 40 is cut to five bytes that still start like a bitmap. Nineteen good frames
    // come before it, so the import has to undo or hold back work it could already have done.
    WriteWholeFile(folder_ / "f20.bmp", {'B', 'M', 0, 1, 2});
    EXPECT_NE(Import(), noErr);
    EXPECT_EQ(GetMovieTrackCount(movie_), 0);
}

// A failed import into a track the movie already has leaves that track's
// media with nothing it cannot give back: the movie still saves.
TEST_F(ImportOfFrames, AFailedImportIntoATargetTrackLeavesAMovieThatSaves) {
    Track track = nullptr;
    ASSERT_EQ(MovieImportFile(importer_.instance, &first_, movie_, nullptr, &track, 0, nullptr, 0,
                              nullptr),
              noErr);
    WriteWholeFile(folder_ / "f20.bmp", {'B', 'M', 0, 1, 2});
    EXPECT_NE(MovieImportFile(importer_.instance, &first_, movie_, track, nullptr, 0, nullptr, 0,
                              nullptr),
              noErr);
    // The first import gave 40 frames of one unit each. The failed second one must not lengthen
    // the movie.
    EXPECT_EQ(GetMovieDuration(movie_), 40);
    const Media media = GetTrackMedia(track);
    // The loop runs to the media's own count, not to 40, so any sample left behind by the failed
    // import would be read and checked as well.
    for (long i = 0; i < GetMediaSampleCount(media); ++i) {
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(media->samples.ReadSample(static_cast<std::size_t>(i), bytes), noErr) << i;
    }
    const FileSpec saved = SpecFor(folder_ / "saved.mov");
    // Flattening copies the media's data into the new file, so it would fail if the track still
    // referred to data that can't be read.
    Movie copy = FlattenMovieData(
        movie_, flattenAddMovieToDataFork | flattenForceMovieResourceBeforeMovieData, &saved,
        FOUR_CC("TVOD"), -1, 0);
    EXPECT_NE(copy, nullptr) << GetMoviesError();
    if (copy != nullptr) DisposeMovie(copy);
}

// A file's content and the exact error its import must give. An empty `bytes` means the file is
// never created, which is how the missing-file case is made.
struct FailureCase {
    const char* name;
    std::vector<std::uint8_t> bytes;  // empty: no file at all
    OSErr expected;
};

class ImportFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ImportFailures, SayWhyAndAddNothing) {
    ScratchFolder folder;
    const auto path = folder / "x1.bmp";
    if (!GetParam().bytes.empty()) WriteWholeFile(path, GetParam().bytes);
    Importer importer;
    Movie movie = NewMovie(newMovieActive);
    const FileSpec spec = SpecFor(path);
    // A made-up non-null pointer, compared but never followed. It proves that a failed import sets
    // the caller's track to null and does not just leave the variable alone.
    Track used = reinterpret_cast<Track>(1);
    EXPECT_EQ(
        MovieImportFile(importer.instance, &spec, movie, nullptr, &used, 0, nullptr, 0, nullptr),
        GetParam().expected);
    EXPECT_EQ(used, nullptr);
    EXPECT_EQ(GetMovieTrackCount(movie), 0);
    DisposeMovie(movie);
}

// The errors tell apart a file that no reader recognises, cantFindHandler, and one recognised as a
// bitmap but lacking its pixel data, codecBadDataErr.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportFailures,
    ::testing::Values(FailureCase{"Missing", {}, fnfErr},
                      FailureCase{"NotAnImage", {'h', 'e', 'l', 'l', 'o'}, cantFindHandler},
                      // A bitmap header whose rows run past the end of the file.
                      FailureCase{
                          "BitmapCutShort",
                          {'B', 'M', 0, 0,   0, 0, 0, 0, 0, 0,  54, 0, 0, 0, 40, 0, 0, 0, 100,
                           0,   0,   0, 100, 0, 0, 0, 1, 0, 24, 0,  0, 0, 0, 0,  0, 0, 0, 0,
                           0,   0,   0, 0,   0, 0, 0, 0, 0, 0,  0,  0, 0, 0, 0,  0, 1, 2},
                          codecBadDataErr}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening a movie file passes it through the image importer first: a large
// movie is no image, whatever its size, and is not read whole to find out.
TEST(MovieImport, AMovieFileLargerThanAnyImageIsNoImage) {
    ScratchFolder folder;
    const auto path = folder / "big1.mov";
    WriteWholeFile(path, {0, 0, 0,   20,  'f', 't', 'y', 'p', 'q', 't', ' ', ' ', 0,   0,
                          2, 0, 'q', 't', ' ', ' ', 0,   0,   0,   8,   'w', 'i', 'd', 'e'});
    // The file is stretched to 4096 bytes past the importer's size limit, and the added part reads
    // as zeros.
    std::filesystem::resize_file(path, kMaxImageFileBytes + 4096);  // sparse: no disk used
    Importer importer;
    // With the sequence on, the digit in "big1" makes the name eligible as the start of a run, and
    // the answer must still be that this is no image.
    ASSERT_EQ(MovieImportSetImageSequence(importer.instance, true), noErr);
    Movie movie = NewMovie(newMovieActive);
    const FileSpec spec = SpecFor(path);
    EXPECT_EQ(
        MovieImportFile(importer.instance, &spec, movie, nullptr, nullptr, 0, nullptr, 0, nullptr),
        cantFindHandler);
    EXPECT_EQ(GetMovieTrackCount(movie), 0);
    DisposeMovie(movie);
}

// Covers a zero time scale, a zero duration, a null file, a null movie and a pointer that is no
// importer instance.
TEST(MovieImport, RefusesBadArgumentsAndOtherInstances) {
    Importer importer;
    EXPECT_EQ(MovieImportSetSampleDuration(importer.instance, 1, 0), paramErr);
    EXPECT_EQ(MovieImportSetSampleDuration(importer.instance, 0, 15), paramErr);
    Movie movie = NewMovie(newMovieActive);
    // The file does not exist, yet the calls below expect paramErr or invalidComponentID and not
    // fnfErr: the arguments and the instance are judged before the file is looked for.
    FileSpec spec = SpecFor("/nonexistent/x.bmp");
    EXPECT_EQ(MovieImportFile(importer.instance, nullptr, movie, nullptr, nullptr, 0, nullptr, 0,
                              nullptr),
              paramErr);
    EXPECT_EQ(MovieImportFile(importer.instance, &spec, nullptr, nullptr, nullptr, 0, nullptr, 0,
                              nullptr),
              paramErr);
    // The address of an unrelated object serves as a non-null value that was never opened as a
    // component. Both calls must recognise that and answer with an error.
    const ComponentInstance notAnImporter = reinterpret_cast<ComponentInstance>(&spec);
    EXPECT_EQ(MovieImportSetImageSequence(notAnImporter, true), invalidComponentID);
    EXPECT_EQ(
        MovieImportFile(notAnImporter, &spec, movie, nullptr, nullptr, 0, nullptr, 0, nullptr),
        invalidComponentID);
    DisposeMovie(movie);
}

}  // namespace
