// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/graphics/graphics_import.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QImage>

#include <cstdlib>
#include <vector>

#include "quicktime/files/file_specs.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// Takes image files through the graphics importer and compares the pixels that arrive. The usual
// path is a FileSpec, an importer chosen by content, a graphics world given to that importer, then
// the draw, after which the pixels are read before the world is disposed of and the importer
// closed. The tests also cover files that cannot be imported, a file swapped after the importer
// was opened, progress calls with a stop, and scaling into a rectangle.
FileSpec SpecFor(const std::filesystem::path& path) {
    FileSpec spec;
    (void)NativePathNameToFSSpec(path.c_str(), &spec, 0);
    return spec;
}

// Four flat quarters, so that even a lossy format keeps each colour.
QImage Quarters(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    // Red lies over green on the left and blue over yellow on the right. At 32 by 16 the borders
    // fall at x 16 and y 8.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y,
                           x < w / 2 ? (y < h / 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                     : (y < h / 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 0)));
    return image;
}

// The largest difference in any one channel, not the sum, with alpha ignored: (255, 0, 0) against
// (250, 10, 0) gives 10.
int Distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

struct FormatCase {
    const char* name;
    // Passed to QImage::save as the format, except for "GIF", which takes the FFmpeg route.
    const char* qtFormat;
    OSType subType;
    // The largest Distance allowed at a sampled pixel. Only JPEG needs more than 0.
    int tolerance;
};

class ImageFiles : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ImageFiles, GetAnImporterByContentAndDraw) {
    const FormatCase& c = GetParam();
    ScratchFolder folder;
    // A misleading extension: the content decides.
    const auto path = folder / "picture.dat";
    const QImage source = Quarters(32, 16);
    if (std::string(c.qtFormat) == "GIF") {
        // Qt reads GIF but does not write it: FFmpeg makes it, with a
        // palette of the image's own colours.
        const auto png = folder / "source.png";
        ASSERT_TRUE(source.save(QString::fromStdString(png.string())));
        const ProcessResult made =
            RunProcess("ffmpeg", {"-v", "error", "-i", png.string(), "-vf",
                                  "split[a][b];[a]palettegen[p];[b][p]paletteuse", "-f", "gif",
                                  path.string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    } else {
        // The format must be named here, since Qt would otherwise go by the suffix, and .dat tells
        // it nothing.
        ASSERT_TRUE(source.save(QString::fromStdString(path.string()), c.qtFormat));
    }
    const FileSpec spec = SpecFor(path);
    ComponentInstance importer = nullptr;
    ASSERT_EQ(GetGraphicsImporterForFile(&spec, &importer), noErr);
    ASSERT_NE(importer, nullptr);
    ComponentDescription d;
    ASSERT_EQ(GetComponentInfo(importer, &d, nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(d.componentType, GraphicsImporterComponentType);
    EXPECT_EQ(FourCharCodeText(d.componentSubType), FourCharCodeText(c.subType));
    MovieRect bounds;
    ASSERT_EQ(GraphicsImportGetNaturalBounds(importer, &bounds), noErr);
    // The rectangle runs top, left, bottom, right, so an image 32 wide and 16 high ends in 16, 32.
    EXPECT_EQ(bounds, (MovieRect{0, 0, 16, 32}));

    GWorldPtr world = nullptr;
    // The world has the image's own size, so the draw does not scale and both images can be
    // sampled at the same points.
    ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
    ASSERT_EQ(GraphicsImportSetGWorld(importer, world, nullptr), noErr);
    ASSERT_EQ(GraphicsImportDraw(importer), noErr);
    // This refers to the world's own pixels and is valid only until DisposeGWorld below.
    const QImage& drawn = *GetPortPixels(world);
    // One point in each quarter, at least three pixels from the borders at x 16 and y 8, where
    // JPEG may mix colours.
    for (QPoint p : {QPoint(3, 3), QPoint(3, 12), QPoint(28, 3), QPoint(28, 12)})
        EXPECT_LE(Distance(drawn.pixel(p), source.pixel(p)), c.tolerance) << p.x() << "," << p.y();
    DisposeGWorld(world);
    EXPECT_EQ(CloseComponent(importer), noErr);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageFiles,
                         ::testing::Values(FormatCase{"Bmp", "BMP", FOUR_CC("BMPf"), 0},
                                           FormatCase{"Png", "PNG", FOUR_CC("PNGf"), 0},
                                           FormatCase{"Jpeg", "JPEG", FOUR_CC("JPEG"), 24},
                                           FormatCase{"Gif", "GIF", FOUR_CC("GIFf"), 0},
                                           FormatCase{"Tiff", "TIFF", FOUR_CC("TIFF"), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicsImport, FilesThatAreNoImageHaveNoImporter) {
    ScratchFolder folder;
    // A lone 'moov' atom of 8 bytes is a movie by content, while the second file is plain text
    // behind an image's extension.
    WriteWholeFile(folder / "movie.mov", {0, 0, 0, 8, 'm', 'o', 'o', 'v'});
    WriteWholeFile(folder / "text.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    for (const char* name : {"movie.mov", "text.png"}) {
        const FileSpec spec = SpecFor(folder / name);
        // A value that is not null, so the check below proves that the failing call cleared it.
        ComponentInstance importer = reinterpret_cast<ComponentInstance>(1);
        EXPECT_EQ(GetGraphicsImporterForFile(&spec, &importer), cantFindHandler) << name;
        EXPECT_EQ(importer, nullptr);
    }
    const FileSpec missing = SpecFor(folder / "missing.png");
    ComponentInstance importer = nullptr;
    // A missing file is told apart from one that exists but has no importer.
    EXPECT_EQ(GetGraphicsImporterForFile(&missing, &importer), fnfErr);
}

// An importer reads its file when asked for the image: a named pipe or a
// device put in the image's place since is refused at once, never waited on
// (the alarm ends a run that blocks, so a regression fails instead of hanging).
TEST(GraphicsImport, AFileReplacedByAPipeOrADeviceIsRefusedWithoutBlocking) {
    ScratchFolder folder;
    const auto path = folder / "picture.png";
    ASSERT_TRUE(Quarters(8, 4).save(QString::fromStdString(path.string()), "PNG"));
    const FileSpec spec = SpecFor(path);
    ComponentInstance importer = nullptr;
    // The importer is opened while the path still holds a real PNG, so the refusals below come
    // from the later calls.
    ASSERT_EQ(GetGraphicsImporterForFile(&spec, &importer), noErr);
    MovieRect bounds;
    ::alarm(10);
    // The old entry has to go first, because mkfifo fails on a path that exists.
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening a pipe to read normally waits for a writer, and none ever comes here.
    EXPECT_EQ(GraphicsImportGetNaturalBounds(importer, &bounds), notAFileErr);
    EXPECT_EQ(GraphicsImportDraw(importer), notAFileErr);
    std::filesystem::remove(path);
    // The device is reached through a link, so the check has to look at the target. Reading
    // /dev/zero to its end would never finish.
    std::filesystem::create_symlink("/dev/zero", path);
    EXPECT_EQ(GraphicsImportGetNaturalBounds(importer, &bounds), notAFileErr);
    ::alarm(0);
    EXPECT_EQ(CloseComponent(importer), noErr);
}

struct ProgressLog {
    std::vector<std::int16_t> messages;
    int stopAt = -1;  // answer -128 to this message (by position)
};

OSErr RecordProgress(std::int16_t message, Fixed, long refcon) {
    // The refcon carries the log's address as a long, so the log must stay alive for as long as
    // the importer may report.
    auto* log = reinterpret_cast<ProgressLog*>(refcon);
    log->messages.push_back(message);
    // The message is already counted here, so positions start at 1: a stopAt of 4 refuses the
    // fourth message, and -1 matches none.
    return int(log->messages.size()) == log->stopAt ? userCanceledErr : noErr;
}

class DrawingAnImage : public ::testing::Test {
  protected:
    // A failed ASSERT leaves this method early and the test body is skipped, but TearDown still
    // runs, which is why both handles start as null.
    void SetUp() override {
        const auto path = folder_ / "i.png";
        ASSERT_TRUE(Quarters(40, 40).save(QString::fromStdString(path.string())));
        const FileSpec spec = SpecFor(path);
        ASSERT_EQ(GetGraphicsImporterForFile(&spec, &importer_), noErr);
        const MovieRect bounds{0, 0, 40, 40};
        ASSERT_EQ(NewGWorld(&world_, 32, &bounds, nullptr, nullptr, 0), noErr);
        ASSERT_EQ(GraphicsImportSetGWorld(importer_, world_, nullptr), noErr);
    }
    void TearDown() override {
        DisposeGWorld(world_);
        EXPECT_EQ(CloseComponent(importer_), noErr);
    }
    ScratchFolder folder_;
    ComponentInstance importer_ = nullptr;
    GWorldPtr world_ = nullptr;
};

TEST_F(DrawingAnImage, ReportsProgressFromOpenToClose) {
    ProgressLog log;
    const ICMProgressProcRecord record{RecordProgress, reinterpret_cast<long>(&log)};
    ASSERT_EQ(GraphicsImportSetProgressProc(importer_, &record), noErr);
    ASSERT_EQ(GraphicsImportDraw(importer_), noErr);
    // Open, at least one percentage and close.
    ASSERT_GE(log.messages.size(), 3u);
    EXPECT_EQ(log.messages.front(), codecProgressOpen);
    EXPECT_EQ(log.messages.back(), codecProgressClose);
    // Skips the first and last messages. Adding to i, rather than subtracting from the unsigned
    // size, cannot wrap round.
    for (std::size_t i = 1; i + 1 < log.messages.size(); ++i)
        EXPECT_EQ(log.messages[i], codecProgressUpdatePercent);
}

TEST_F(DrawingAnImage, AStopEndsTheDrawWithTheDecodeStoppedStatus) {
    ProgressLog log;
    log.stopAt = 4;  // open, 0, one band, then stop
    const ICMProgressProcRecord record{RecordProgress, reinterpret_cast<long>(&log)};
    ASSERT_EQ(GraphicsImportSetProgressProc(importer_, &record), noErr);
    // The callback answers userCanceledErr, but the draw reports its own status for a stop.
    EXPECT_EQ(GraphicsImportDraw(importer_), imageDecodeStopped);
    EXPECT_EQ(log.messages.back(), codecProgressClose) << "close follows a stop";
    const QImage& drawn = *GetPortPixels(world_);
    EXPECT_EQ(drawn.pixel(2, 2), qRgb(255, 0, 0)) << "the top band was drawn";
    // The source is green here, so white means that the draw never reached this row.
    EXPECT_EQ(drawn.pixel(2, 38), qRgb(255, 255, 255)) << "the bottom was not";
}

TEST_F(DrawingAnImage, IntoABoundsRectangleScaled) {
    // A 20 by 20 square in the middle of the 40 by 40 world, which halves the image. World pixel
    // (12, 12) shows source (4, 4), which is red, and (27, 27) shows (34, 34), which is yellow.
    // Pixel (5, 5) lies outside and stays white.
    const MovieRect half{10, 10, 30, 30};
    ASSERT_EQ(GraphicsImportSetBoundsRect(importer_, &half), noErr);
    ASSERT_EQ(GraphicsImportDraw(importer_), noErr);
    const QImage& drawn = *GetPortPixels(world_);
    EXPECT_EQ(drawn.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(Distance(drawn.pixel(12, 12), qRgb(255, 0, 0)), 0);
    EXPECT_EQ(Distance(drawn.pixel(27, 27), qRgb(255, 255, 0)), 0);
    MovieRect back;
    ASSERT_EQ(GraphicsImportGetBoundsRect(importer_, &back), noErr);
    EXPECT_EQ(back, half);
}

TEST(GraphicsImport, OtherInstancesAreRefused) {
    // A genuine open component of another kind, so the refusal must rest on what the instance is
    // and not merely on its being null.
    ComponentInstance notOne = OpenDefaultComponent(MovieImportType, FOUR_CC("grip"));
    MovieRect bounds;
    EXPECT_EQ(GraphicsImportGetNaturalBounds(notOne, &bounds), invalidComponentID);
    EXPECT_EQ(GraphicsImportDraw(notOne), invalidComponentID);
    EXPECT_EQ(CloseComponent(notOne), noErr);
    EXPECT_EQ(GraphicsImportDraw(nullptr), invalidComponentID);
}

}  // namespace
