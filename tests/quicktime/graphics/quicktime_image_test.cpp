// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/graphics/quicktime_image.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "quicktime/files/file_specs.h"
#include "quicktime/graphics/graphics_import.h"
#include "quicktime/movie/raw_video.h"
#include "support/scratch_folder.h"

// QuickTime image files through the graphics importer: 'raw ' pictures by
// the engine's codec, JPEG through libavcodec, damaged files refused.

namespace {

// Builds QuickTime image files in memory, draws them and checks the result. RawPicture makes
// pixels whose colour tells their position, and a description, either raw or relabelled by
// DescriptionAs, is joined to the picture data by MakeQuickTimeImage. DrawThroughImporter then
// takes the written file from spec to pixels and hands back the first failing status, so good and
// damaged files share one path.
std::vector<std::uint8_t> RawPicture(int width, int height) {
    std::vector<std::uint8_t> bytes(RawVideoFrameBytes(width, height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are stepped by RawVideoRowBytes and not by 3 * width, so any padding at the end
            // of a row is left as zero.
            std::uint8_t* p = bytes.data() + y * RawVideoRowBytes(width) + 3 * x;
            // Red follows x and green follows y. A byte holds x * 20 only up to x 12, so wider
            // pictures would repeat values.
            p[0] = static_cast<std::uint8_t>(x * 20);
            p[1] = static_cast<std::uint8_t>(y * 30);
            p[2] = 90;
        }
    return bytes;
}

// The description of a raw picture with another codec's code in its place.
std::vector<std::uint8_t> DescriptionAs(FourCharCode format, int width, int height) {
    std::vector<std::uint8_t> bytes = MakeRawVideoDescription(width, height).bytes;
    // The codec's code sits in bytes 4 to 7, high byte first, so for 'jpeg' the 'j' lands in byte
    // 4. The size fields keep their values.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(format >> (24 - 8 * i));
    return bytes;
}

struct Drawn {
    OSErr status = noErr;
    MovieRect bounds;
    // Stays a null image unless the bounds could be read.
    QImage image;
};

Drawn DrawThroughImporter(const std::filesystem::path& path) {
    Drawn drawn;
    FileSpec spec;
    (void)NativePathNameToFSSpec(path.c_str(), &spec, 0);
    ComponentInstance importer = nullptr;
    drawn.status = GetGraphicsImporterForFile(&spec, &importer);
    // Without an importer there is nothing to close.
    if (drawn.status != noErr) return drawn;
    drawn.status = GraphicsImportGetNaturalBounds(importer, &drawn.bounds);
    if (drawn.status == noErr) {
        GWorldPtr world = nullptr;
        // EXPECT is used because ASSERT cannot leave a function that returns a value.
        EXPECT_EQ(NewGWorld(&world, 32, &drawn.bounds, nullptr, nullptr, 0), noErr);
        EXPECT_EQ(GraphicsImportSetGWorld(importer, world, nullptr), noErr);
        drawn.status = GraphicsImportDraw(importer);
        // A deep copy, because the pixels belong to the world disposed of on the next line.
        drawn.image = GetPortPixels(world)->copy();
        DisposeGWorld(world);
    }
    EXPECT_EQ(CloseComponent(importer), noErr);
    return drawn;
}

TEST(QuickTimeImage, ARawPictureDrawsExactly) {
    ScratchFolder scratch;
    const auto path = scratch / "picture.qtif";
    WriteWholeFile(path, MakeQuickTimeImage(MakeRawVideoDescription(8, 4).bytes, RawPicture(8, 4)));
    EXPECT_TRUE(IsQuickTimeImageFile(path.string()));
    const Drawn drawn = DrawThroughImporter(path);
    ASSERT_EQ(drawn.status, noErr);
    EXPECT_EQ(drawn.bounds, (MovieRect{0, 0, 4, 8}));
    // At (3, 2) red is 3 * 20 and green is 2 * 30, both 60.
    EXPECT_EQ(drawn.image.pixel(3, 2), qRgb(60, 60, 90));
    EXPECT_EQ(drawn.image.pixel(7, 3), qRgb(140, 90, 90));
}

TEST(QuickTimeImage, AJpegPictureDecodesThroughTheCodecs) {
    QImage source(32, 16, QImage::Format_RGB32);
    source.fill(qRgb(200, 40, 40));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "JPEG", 95));
    ScratchFolder scratch;
    const auto path = scratch / "photo.qtif";
    WriteWholeFile(path, MakeQuickTimeImage(DescriptionAs(FOUR_CC("jpeg"), 32, 16),
                                            std::vector<std::uint8_t>(jpeg.begin(), jpeg.end())));
    const Drawn drawn = DrawThroughImporter(path);
    ASSERT_EQ(drawn.status, noErr);
    EXPECT_EQ(drawn.bounds, (MovieRect{0, 0, 16, 32}));
    // The source is one flat colour, so JPEG loss in the middle stays small.
    const QRgb middle = drawn.image.pixel(16, 8);
    EXPECT_NEAR(qRed(middle), 200, 8);
    EXPECT_NEAR(qGreen(middle), 40, 8);
}

TEST(QuickTimeImage, DamagedFilesAreRefused) {
    ScratchFolder scratch;
    const std::vector<std::uint8_t> good =
        MakeQuickTimeImage(MakeRawVideoDescription(8, 4).bytes, RawPicture(8, 4));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The atom sizes still describe the whole file, which is now 10 bytes shorter.
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 10);
    std::vector<std::uint8_t> hugeAtom = good;
    // This is the high byte of the first atom's size, which now claims about 2 GB.
    hugeAtom[0] = 0x7F;  // the description claims more than the file holds
    // Keeps the 8-byte atom header and the 86-byte description, 94 bytes in all, and nothing after
    // them.
    std::vector<std::uint8_t> noData(good.begin(), good.begin() + 8 + 86);
    // An 8 by 4 picture at 3 bytes a pixel needs at least 96 bytes, and this one has 10.
    std::vector<std::uint8_t> shortPicture =
        MakeQuickTimeImage(MakeRawVideoDescription(8, 4).bytes, std::vector<std::uint8_t>(10, 0));
    const Case cases[] = {{"cut short", cut},
                          {"an atom larger than the file", hugeAtom},
                          {"no picture data", noData},
                          {"too few bytes for the picture", shortPicture}};
    for (const Case& c : cases) {
        const auto path = scratch / "bad.qtif";
        WriteWholeFile(path, c.bytes);
        QImage image;
        // The reader is asked directly first, then through the importer, which may refuse at any
        // of its steps.
        EXPECT_NE(ReadQuickTimeImage(path.string(), image), noErr) << c.name;
        const Drawn drawn = DrawThroughImporter(path);
        EXPECT_NE(drawn.status, noErr) << c.name;
    }
}

}  // namespace
