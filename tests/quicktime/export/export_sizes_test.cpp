// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Every exporter keeps every pixel of pictures of any size: odd, tiny,
// and every width a vector does not divide. ffprobe must see the picture's
// own size and ffmpeg decode its pixels (exactly where the format is
// lossless), the last row and column as well as the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>

#include "export/export_test_support.h"
#include "movie/movie_test_support.h"
#include "quicktime/components/components.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/movie/movie_files.h"
#include "support/scratch_folder.h"

namespace {

constexpr int kFrames = 3;

struct PictureSize {
    int width, height;
};

// Gentle gradients, bright to the right and bottom edges, as a camera's
// picture changes from pixel to pixel at any size: a lost column or a black
// one bleeding in shows at the edges.
std::vector<std::uint8_t> GentleRgbFrame(PictureSize size, int index) {
    std::vector<std::uint8_t> rgb(std::size_t(size.width) * size.height * 3);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * size.width + x) * 3];
            p[0] = static_cast<std::uint8_t>(std::min(235, 150 + x / 2 + index * 3));
            p[1] = static_cast<std::uint8_t>(std::min(235, 140 + y + x / 4));
            p[2] = static_cast<std::uint8_t>(std::min(235, 120 + (x + y) / 3));
        }
    return rgb;
}

std::string SizeName(PictureSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::vector<PictureSize> Sizes() {
    std::vector<PictureSize> sizes = {{1, 1}, {1, 2}, {2, 1}, {3, 5}, {103, 9}, {161, 120}};
    // Every remainder of a 16-pixel vector.
    for (int rest = 1; rest < 16; ++rest) sizes.push_back({16 + rest, 3});
    return sizes;
}

struct Format {
    const char* name;
    OSType subType;
    std::vector<std::pair<QTAtomType, std::uint32_t>> settings;
    const char* extension;
    double minimumPsnr;            // 200: exactly the source pixels
    const char* readAs = nullptr;  // numbered images: the pattern ffmpeg reads
};

const Format kFormats[] = {
    {"Mpeg4", FOUR_CC("mpg4"), {}, ".mp4", 38},
    {"Avi", FOUR_CC("VfW "), {}, ".avi", 42},
    {"MovieAsH264", FOUR_CC("MooV"), {{FOUR_CC("vide"), 4}}, ".mov", 38},
    {"MovieAsPng", FOUR_CC("MooV"), {{FOUR_CC("vide"), 3}}, ".mov", 200},
    {"MovieAsPhotoJpeg", FOUR_CC("MooV"), {{FOUR_CC("vide"), 2}}, ".mov", 40},
    {"PngImages", FOUR_CC("grex"), {}, ".png", 200, "out%d.png"},
    {"JpegImages", FOUR_CC("grex"), {{FOUR_CC("fmt "), 1}}, ".jpg", 40, "out%d.jpg"},
    {"BmpImages", FOUR_CC("grex"), {{FOUR_CC("fmt "), 2}}, ".bmp", 200, "out%d.bmp"},
};

struct SizeCase {
    Format format;
    PictureSize size;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.format.name << " " << SizeName(c.size);
}

std::vector<SizeCase> Cases() {
    std::vector<SizeCase> cases;
    for (const Format& format : kFormats)
        for (PictureSize size : Sizes()) cases.push_back({format, size});
    return cases;
}

OSErr SetSetting(ComponentInstance exporter, QTAtomType type, std::uint32_t value) {
    QTAtomContainer settings = nullptr;
    if (OSErr err = MovieExportGetSettingsAsAtomContainer(exporter, &settings); err != noErr)
        return err;
    QTAtomNode root;
    OSErr err = ParseQTAtomContainerHandle(settings, root);
    (void)QTDisposeAtomContainer(settings);
    if (err != noErr) return err;
    for (QTAtomNode& child : root.children)
        if (child.type == type)
            child.data = {std::uint8_t(value >> 24), std::uint8_t(value >> 16),
                          std::uint8_t(value >> 8), std::uint8_t(value)};
    QTAtomContainer block = NewQTAtomContainerFrom(root);
    err = MovieExportSetSettingsFromAtomContainer(exporter, block);
    (void)QTDisposeAtomContainer(block);
    return err;
}

// The pixels of the last column and the last row of each frame: where a
// crop loses pixels and a black pad bleeds in.
std::vector<std::vector<std::uint8_t>> EdgePixels(
    const std::vector<std::vector<std::uint8_t>>& frames, PictureSize size) {
    std::vector<std::vector<std::uint8_t>> edges;
    for (const std::vector<std::uint8_t>& frame : frames) {
        std::vector<std::uint8_t> edge;
        auto add = [&](int x, int y) {
            const std::size_t at = (std::size_t(y) * size.width + x) * 3;
            if (at + 3 <= frame.size()) edge.insert(edge.end(), &frame[at], &frame[at] + 3);
        };
        for (int y = 0; y < size.height; ++y) add(size.width - 1, y);
        for (int x = 0; x < size.width; ++x) add(x, size.height - 1);
        edges.push_back(edge);
    }
    return edges;
}

class ExportSize : public testing::TestWithParam<SizeCase> {
  protected:
    ScratchFolder folder;
};

TEST_P(ExportSize, FfmpegDecodesThePicturesOwnSizeAndPixels) {
    const Format& format = GetParam().format;
    const PictureSize size = GetParam().size;
    ComponentInstance exporter = OpenDefaultComponent(MovieExportType, format.subType);
    ASSERT_NE(exporter, nullptr);
    for (const auto& [type, value] : format.settings)
        ASSERT_EQ(SetSetting(exporter, type, value), noErr);
    std::vector<std::vector<std::uint8_t>> source;
    for (int i = 0; i < kFrames; ++i) source.push_back(GentleRgbFrame(size, i));
    Movie movie = MakeRawMovieOf(source, size.width, size.height, 15);
    const std::filesystem::path out = folder / (std::string("out") + format.extension);
    FileSpec spec;
    ASSERT_TRUE(SetFileSpecPath(spec, out.string()));
    ASSERT_EQ(MovieExportToFile(exporter, &spec, movie, nullptr, 0, 0), noErr);
    DisposeMovie(movie);
    (void)CloseComponent(exporter);

    const std::filesystem::path read = format.readAs ? folder / format.readAs : out;
    auto streams = ProbeStreams(read);
    ASSERT_GE(streams.size(), 1u);
    EXPECT_EQ(streams[0]["width"], std::to_string(size.width));
    EXPECT_EQ(streams[0]["height"], std::to_string(size.height));
    EXPECT_EQ(streams[0]["nb_read_frames"], std::to_string(kFrames));

    const auto decoded = DecodeRgbFrames(read, size.width, size.height);
    ASSERT_EQ(decoded.size(), std::size_t(kFrames));
    const double psnr = Psnr(source, decoded);
    const double edgePsnr = Psnr(EdgePixels(source, size), EdgePixels(decoded, size));
    std::printf("%s %s: PSNR %.2f dB, at the edges %.2f dB\n", format.name, SizeName(size).c_str(),
                psnr, edgePsnr);
    EXPECT_GE(psnr, format.minimumPsnr);
    EXPECT_GE(edgePsnr, format.minimumPsnr);

    if (format.subType == FOUR_CC("MooV")) {
        // The movie says the real size too: track and sample description.
        std::int16_t refNum = 0;
        Movie written = OpenMovie(out, fsRdPerm, &refNum);
        ASSERT_NE(written, nullptr);
        Track track = GetMovieIndTrackType(written, 1, VideoMediaType, movieTrackMediaType);
        ASSERT_NE(track, nullptr);
        Fixed width = 0, height = 0;
        GetTrackDimensions(track, &width, &height);
        EXPECT_EQ(width, size.width << 16);
        EXPECT_EQ(height, size.height << 16);
        SampleDescription description;
        ASSERT_EQ(GetMediaSampleDescription(GetTrackMedia(track), 1, &description), noErr);
        EXPECT_EQ(description.width, size.width);
        EXPECT_EQ(description.height, size.height);
        DisposeMovie(written);
        EXPECT_EQ(CloseMovieFile(refNum), noErr);
    }
}

INSTANTIATE_TEST_SUITE_P(Export, ExportSize, testing::ValuesIn(Cases()), [](const auto& info) {
    return std::string(info.param.format.name) + "_" + SizeName(info.param.size);
});

}  // namespace
