// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "export/export_test_support.h"
#include "movie/movie_test_support.h"
#include "quicktime/components/components.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/raw_video.h"
#include "support/raw_movie.h"
#include "support/scratch_folder.h"
#include "support/small_disk.h"

namespace {

// Exports small raw movies through exporter components opened by subtype, then probes and decodes
// the written files to compare codec, size, frame count and pixels with the source. Settings
// travel as an atom tree: the current tree is read from the exporter, one value in it is replaced,
// and the tree is handed back before the export starts. The movie must stay alive until the export
// returns, and the files are read only after the movie and exporter are released. Output goes to a
// scratch folder of the test's own, so leftover files can be found by looking at what the folder
// holds. The last tests leave the files aside and check how settings are refused, cancelled and
// accepted.
constexpr int kWidth = 64, kHeight = 48, kFrames = 6;

// The settings tree of an exporter with one value changed.
QTAtomNode WithValue(ComponentInstance exporter, QTAtomType type, std::uint32_t value) {
    // The exporter's own tree is the starting point, so the other values stay as they are when the
    // result is set again.
    QTAtomContainer settings = nullptr;
    EXPECT_EQ(MovieExportGetSettingsAsAtomContainer(exporter, &settings), noErr);
    QTAtomNode root;
    EXPECT_EQ(ParseQTAtomContainerHandle(settings, root), noErr);
    (void)QTDisposeAtomContainer(settings);
    // Only direct children of the root are searched. The value is stored as four bytes, high byte
    // first, so 30 becomes 00 00 00 1E. A type that the tree lacks changes nothing and reports
    // nothing, so a mistyped code would leave a test running on the old settings.
    for (QTAtomNode& child : root.children)
        if (child.type == type)
            child.data = {std::uint8_t(value >> 24), std::uint8_t(value >> 16),
                          std::uint8_t(value >> 8), std::uint8_t(value)};
    return root;
}

// The exporter's error is passed back unchecked, because some callers expect a refusal. The
// container built here is disposed of whatever the answer.
OSErr SetSettings(ComponentInstance exporter, const QTAtomNode& root) {
    QTAtomContainer block = NewQTAtomContainerFrom(root);
    OSErr err = MovieExportSetSettingsFromAtomContainer(exporter, block);
    (void)QTDisposeAtomContainer(block);
    return err;
}

// Returns the settings as flat bytes, so that a test can take them before and after a call and
// compare them whole.
std::vector<std::uint8_t> SettingsBytes(ComponentInstance exporter) {
    QTAtomContainer settings = nullptr;
    EXPECT_EQ(MovieExportGetSettingsAsAtomContainer(exporter, &settings), noErr);
    // A handle points to a pointer to the block and the length is kept apart, hence the double
    // step and GetHandleSize. The copy has to be made before the container is disposed of.
    std::vector<std::uint8_t> bytes(*settings, *settings + GetHandleSize(settings));
    (void)QTDisposeAtomContainer(settings);
    return bytes;
}

// No single track is named and both times are 0. The tests count on this exporting the whole
// movie, as their frame counts show.
OSErr ExportTo(ComponentInstance exporter, Movie movie, const std::filesystem::path& path) {
    FileSpec spec;
    EXPECT_TRUE(SetFileSpecPath(spec, path.string()));
    return MovieExportToFile(exporter, &spec, movie, nullptr, 0, 0);
}

// The pixels that a decoded export is measured against, in order of frame index. They must come
// from the same generator, size and indexes as the exported movie, or the PSNR would compare
// unrelated pictures.
std::vector<std::vector<std::uint8_t>> SourceFrames() {
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < kFrames; ++i) frames.push_back(SmoothRgbFrame(kWidth, kHeight, i));
    return frames;
}

// One row of the table of exports: what to open, what to change, and what the decoder must find
// afterwards.
struct ExportCase {
    const char* name;
    OSType subType;
    // Pairs of atom type and new value, applied in this order. An empty list exports with the
    // settings the component opens with.
    std::vector<std::pair<QTAtomType, std::uint32_t>> settings;
    const char* extension;
    const char* codecName;
    double minimumPsnr;            // 200: exactly the source pixels
    const char* readAs = nullptr;  // numbered images: the pattern ffmpeg reads
    // The exact number of entries expected in the folder afterwards: 1 for a movie file, 6 for a
    // sequence of six images.
    int files = 1;
};

// The folder is made anew for each row, since the test counts the entries in it and files of
// another row would spoil the count.
class MovieExporterCase : public testing::TestWithParam<ExportCase> {
  protected:
    ScratchFolder folder;
};

// Applies the row's settings, exports, and judges the result only by what the outside tools read
// back from disk.
TEST_P(MovieExporterCase, FfmpegReadsEveryFrameAtTheQualityPromised) {
    const ExportCase& c = GetParam();
    ComponentInstance exporter = OpenDefaultComponent(MovieExportType, c.subType);
    ASSERT_NE(exporter, nullptr);
    // WithValue reads the settings again for each pair, so a later pair keeps what an earlier one
    // has set.
    for (const auto& [type, value] : c.settings)
        ASSERT_EQ(SetSettings(exporter, WithValue(exporter, type, value)), noErr);
    Movie movie = MakeSmoothRawMovie(kWidth, kHeight, kFrames, 15);
    const std::filesystem::path out = folder / (std::string("out") + c.extension);
    ASSERT_EQ(ExportTo(exporter, movie, out), noErr);
    DisposeMovie(movie);
    (void)CloseComponent(exporter);

    // An image sequence puts a number into the name it is given: out.png leads to out1.png and so
    // on. The reader therefore needs the pattern and not the path that was passed to the export.
    const std::filesystem::path read = c.readAs ? folder / c.readAs : out;
    auto streams = ProbeStreams(read);
    ASSERT_GE(streams.size(), 1u);
    EXPECT_EQ(streams[0]["codec_name"], c.codecName);
    EXPECT_EQ(streams[0]["width"], std::to_string(kWidth));
    EXPECT_EQ(streams[0]["height"], std::to_string(kHeight));
    // This field counts the frames that were really read, so a header that merely claims six
    // frames does not satisfy it.
    EXPECT_EQ(streams[0]["nb_read_frames"], std::to_string(kFrames));
    const auto decoded = DecodeRgbFrames(read, kWidth, kHeight);
    // The test stops here on a wrong count, because the comparison below pairs decoded frames with
    // source frames.
    ASSERT_EQ(decoded.size(), std::size_t(kFrames));
    const double psnr = Psnr(SourceFrames(), decoded);
    std::printf("%s: PSNR %.2f dB\n", c.name, psnr);
    EXPECT_GE(psnr, c.minimumPsnr);
    // Nothing but the export is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), c.files);
}

// The lossless rows ask for 200 dB, which no inexact picture reaches. One sample off by 1 among
// the 6 x 64 x 48 x 3 = 55296 gives about 96 dB by the usual formula for 8-bit values. The lossy
// rows need 30 dB for JPEG and 35 dB for H.264.
const ExportCase kCases[] = {
    {"MovieKeepsRawVideo", FOUR_CC("MooV"), {}, ".mov", "rawvideo", 200},
    {"MovieAsUncompressed", FOUR_CC("MooV"), {{FOUR_CC("vide"), 1}}, ".mov", "rawvideo", 200},
    {"MovieAsPng", FOUR_CC("MooV"), {{FOUR_CC("vide"), 3}}, ".mov", "png", 200},
    {"MovieAsPhotoJpeg", FOUR_CC("MooV"), {{FOUR_CC("vide"), 2}}, ".mov", "mjpeg", 30},
    {"MovieAsH264", FOUR_CC("MooV"), {{FOUR_CC("vide"), 4}}, ".mov", "h264", 35},
    {"Mpeg4AtDefaultQuality", FOUR_CC("mpg4"), {}, ".mp4", "h264", 35},
    {"Mpeg4AtTheFastestSpeed", FOUR_CC("mpg4"), {{FOUR_CC("sped"), 0}}, ".mp4", "h264", 35},
    {"AviAsMotionJpeg", FOUR_CC("VfW "), {}, ".avi", "mjpeg", 30},
    {"ImageSequenceAsPng", FOUR_CC("grex"), {}, ".png", "png", 200, "out%d.png", kFrames},
    {"ImageSequenceAsBmp",
     FOUR_CC("grex"),
     {{FOUR_CC("fmt "), 2}},
     ".bmp",
     "bmp",
     200,
     "out%d.bmp",
     kFrames},
    {"ImageSequenceAsJpeg",
     FOUR_CC("grex"),
     {{FOUR_CC("fmt "), 1}},
     ".jpg",
     "mjpeg",
     30,
     "out%d.jpg",
     kFrames},
};

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Export, MovieExporterCase, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The source shows 15 frames a second for 0.4 s, so 30 images a second gives 0.4 x 30 = 12 images.
TEST(ImageSequence, AChosenRateSamplesTheFramesOnScreenAtEachTime) {
    ScratchFolder folder;
    ComponentInstance exporter = OpenDefaultComponent(MovieExportType, FOUR_CC("grex"));
    ASSERT_NE(exporter, nullptr);
    ASSERT_EQ(SetSettings(exporter, WithValue(exporter, FOUR_CC("rate"), 30)), noErr);
    Movie movie = MakeSmoothRawMovie(kWidth, kHeight, kFrames, 15);  // 0.4 s
    ASSERT_EQ(ExportTo(exporter, movie, folder / "at.png"), noErr);
    DisposeMovie(movie);
    (void)CloseComponent(exporter);
    const auto decoded = DecodeRgbFrames(folder / "at%d.png", kWidth, kHeight);
    ASSERT_EQ(decoded.size(), 12u);
    // Each source frame lasts two output images, so image i shows frame i / 2 rounded down: images
    // 6 and 7 both show frame 3. The pixels must match exactly, as the images are PNG.
    for (std::size_t i = 0; i < decoded.size(); ++i)
        EXPECT_EQ(decoded[i], SmoothRgbFrame(kWidth, kHeight, int(i / 2))) << i;
}

TEST(ImageSequence, ReplacingALongerSequenceLeavesNoneOfItsImagesBehind) {
    ScratchFolder folder;
    // Puts nine old files, seq1.png to seq9.png, where six new images will go. Their single byte
    // is no image, so any that is not overwritten cannot be decoded.
    for (int n = 1; n <= kFrames + 3; ++n)
        WriteWholeFile(folder / ("seq" + std::to_string(n) + ".png"), {1});
    WriteWholeFile(folder / "seq20.png", {2});  // not part of the earlier sequence
    ComponentInstance exporter = OpenDefaultComponent(MovieExportType, FOUR_CC("grex"));
    Movie movie = MakeSmoothRawMovie(kWidth, kHeight, kFrames, 15);
    ASSERT_EQ(ExportTo(exporter, movie, folder / "seq.png"), noErr);
    DisposeMovie(movie);
    (void)CloseComponent(exporter);
    // Six decoded images show that seq1 to seq6 were replaced by real ones.
    EXPECT_EQ(DecodeRgbFrames(folder / "seq%d.png", kWidth, kHeight).size(), std::size_t(kFrames));
    // seq7.png is the first old file beyond the new images. The old run has no gap up to seq9.png,
    // while seq20.png stands after one and must keep its byte.
    EXPECT_FALSE(std::filesystem::exists(folder / ("seq" + std::to_string(kFrames + 1) + ".png")));
    EXPECT_EQ(ReadWholeFile(folder / "seq20.png"), std::vector<std::uint8_t>{2});
}

// 'raw ' frames go to the image encoders as they are stored: 32-bit frames
// lose only their alpha, 24-bit rows their padding, in the lossless
// formats; a sample too short for its picture fails the export, which
// leaves nothing.
TEST(ImageSequence, RawFramesAreExportedAsStoredAndAShortOneFails) {
    // Five pixels of 24 bits take 15 bytes, an odd count that leaves room for padding at the end
    // of a row.
    constexpr int w = 5, h = 3;
    struct Case {
        const char* name;
        int depth;
        int format;              // 0 PNG, 2 BMP
        std::size_t shortFrame;  // a sample cut short, or none (SIZE_MAX)
    };
    const Case cases[] = {
        {"32-bit as PNG", 32, 0, SIZE_MAX},  {"32-bit as BMP", 32, 2, SIZE_MAX},
        {"24-bit as PNG", 24, 0, SIZE_MAX},  {"24-bit as BMP", 24, 2, SIZE_MAX},
        {"a short 24-bit sample", 24, 0, 2}, {"a short 32-bit sample", 32, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        // The samples are what the movie stores, with alpha and padding. The expected frames hold
        // the same pixels as tightly packed RGB, which is what the decoder returns.
        std::vector<std::vector<std::uint8_t>> samples, expected;
        for (int f = 0; f < 4; ++f) {
            const std::size_t row = RawVideoRowBytesAtDepth(w, c.depth);
            // The fill value stays in the bytes that no pixel covers. If padding were taken for
            // picture data, 0x5A would turn up in the decoded rows.
            std::vector<std::uint8_t> sample(row * h, 0x5A), rgb;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The values depend on column, row and frame, so a shifted row, swapped
                    // channels or a wrong frame shows up. The largest is 60 * 3 + 4 = 184, so
                    // nothing wraps in a byte.
                    const std::uint8_t v[4] = {std::uint8_t(17 * x + y), std::uint8_t(40 * y + f),
                                               std::uint8_t(60 * f + x), std::uint8_t(x * y)};
                    std::uint8_t* p = &sample[row * y + std::size_t(x) * (c.depth / 8)];
                    if (c.depth == 32) *p++ = v[3];  // alpha first, any value
                    std::copy_n(v, 3, p);
                    rgb.insert(rgb.end(), v, v + 3);
                }
            // Half a sample cannot hold the picture. In one case the short sample comes third,
            // after two good frames, and in the other it is the very first, so the export must
            // clean up both after a start and before one.
            if (std::size_t(f) == c.shortFrame) sample.resize(sample.size() / 2);
            samples.push_back(std::move(sample));
            expected.push_back(std::move(rgb));
        }
        ComponentInstance exporter = OpenDefaultComponent(MovieExportType, FOUR_CC("grex"));
        ASSERT_EQ(SetSettings(exporter, WithValue(exporter, FOUR_CC("fmt "), c.format)), noErr);
        Movie movie = MakeRawMovieOfSamples(samples, w, h, c.depth, 15);
        const char* extension = c.format == 0 ? "png" : "bmp";
        const OSErr err = ExportTo(exporter, movie, folder / (std::string("f.") + extension));
        DisposeMovie(movie);
        (void)CloseComponent(exporter);
        // A failed export must leave the folder empty, so there is nothing to decode and the loop
        // goes on to the next case.
        if (c.shortFrame != SIZE_MAX) {
            EXPECT_EQ(err, codecBadDataErr);
            EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
            continue;
        }
        ASSERT_EQ(err, noErr);
        EXPECT_EQ(DecodeRgbFrames(folder / (std::string("f%d.") + extension), w, h), expected);
    }
}

// A disk that fills part way through the images: the export answers a
// full disk and leaves no image and no temporary file of its own.
TEST(ImageSequence, AFullDiskFailsTheExportAndLeavesNoFile) {
    ScratchFolder folder;
    // Declared after the scratch folder and so destroyed before it, while the folder that holds
    // the disk still exists.
    const SmallDisk disk(folder / "disk");
    // Not every machine lets a test mount a disk, and without a small one the export would simply
    // succeed.
    if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
    // Noise codes to PNG at about its raw size: 40 images of 9 KB each
    // pass the 64 KiB.
    std::vector<std::vector<std::uint8_t>> frames;
    // A fixed seed gives the same noise in each run. The unsigned product wraps at 32 bits by
    // definition, and the byte is taken from bit 16 upwards because the low bits of such a
    // generator repeat in short cycles.
    std::uint32_t seed = 12345;
    // An image is 64 x 48 x 3 = 9216 bytes before coding. Seven make 64512 and eight make 73728,
    // so the 65536 bytes run out after several images and well before the fortieth.
    for (int f = 0; f < 40; ++f) {
        std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
        for (std::uint8_t& b : rgb) b = std::uint8_t((seed = seed * 1103515245 + 12345) >> 16);
        frames.push_back(std::move(rgb));
    }
    Movie movie = MakeRawMovieOf(frames, kWidth, kHeight, 15);
    ComponentInstance exporter = OpenDefaultComponent(MovieExportType, FOUR_CC("grex"));
    // This check does not end the test, so the movie and exporter are still released and the disk
    // is still examined if the error differs.
    EXPECT_EQ(ExportTo(exporter, movie, folder / "disk" / "f.png"), dskFulErr);
    DisposeMovie(movie);
    (void)CloseComponent(exporter);
    EXPECT_TRUE(std::filesystem::is_empty(folder / "disk"));
}

// One row for a container format and the sound codec expected in it.
struct SoundCase {
    const char* name;
    OSType subType;
    const char* extension;
    const char* soundCodec;
};

class ExportWithSound : public testing::TestWithParam<SoundCase> {};

TEST_P(ExportWithSound, TheSoundTrackIsExportedToo) {
    ScratchFolder folder;
    Movie movie = MakeSmoothRawMovie(kWidth, kHeight, kFrames, 15);
    // 3200 samples at 8000 a second last 0.4 s, the same as six frames at 15 a second.
    AddToneTrack(movie, 8000, 3200);
    ComponentInstance exporter = OpenDefaultComponent(MovieExportType, GetParam().subType);
    const std::filesystem::path out = folder / (std::string("out") + GetParam().extension);
    ASSERT_EQ(ExportTo(exporter, movie, out), noErr);
    DisposeMovie(movie);
    (void)CloseComponent(exporter);
    auto streams = ProbeStreams(out);
    ASSERT_EQ(streams.size(), 2u);
    bool found = false;
    // The sound stream is found by its type, since its place in the file is not part of what is
    // tested. The flag makes the test fail if there is none, where the checks inside would be
    // passed over.
    for (auto& stream : streams)
        if (stream["codec_type"] == "audio") {
            found = true;
            EXPECT_EQ(stream["codec_name"], GetParam().soundCodec);
            EXPECT_EQ(stream["sample_rate"], "8000");
        }
    EXPECT_TRUE(found);
}

// The same 16-bit sound is stored big-endian in the QuickTime file and little-endian in the AVI
// file, while the MPEG-4 file holds it compressed.
const SoundCase kSoundCases[] = {
    {"MovieKeepsIt", FOUR_CC("MooV"), ".mov", "pcm_s16be"},
    {"Mpeg4AsAac", FOUR_CC("mpg4"), ".mp4", "aac"},
    {"AviAsPcm", FOUR_CC("VfW "), ".avi", "pcm_s16le"},
};

INSTANTIATE_TEST_SUITE_P(Export, ExportWithSound, testing::ValuesIn(kSoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Gives each test a freshly opened movie exporter, so settings changed by one test do not reach
// the next. If opening fails, the test body is skipped but TearDown still runs.
class ExporterSettings : public testing::Test {
  protected:
    void SetUp() override {
        movieExporter = OpenDefaultComponent(MovieExportType, FOUR_CC("MooV"));
        ASSERT_NE(movieExporter, nullptr);
    }
    void TearDown() override { (void)CloseComponent(movieExporter); }
    ComponentInstance movieExporter = nullptr;
};

TEST_F(ExporterSettings, ABlockOfAnotherExporterOrOutOfRangeIsRefusedAndNothingChanges) {
    const std::vector<std::uint8_t> before = SettingsBytes(movieExporter);
    // The tree is the exporter's own except for the subtype it names, so the refusal can only come
    // from that one value.
    QTAtomNode foreign = WithValue(movieExporter, FOUR_CC("spit"), FOUR_CC("VfW "));
    EXPECT_EQ(SetSettings(movieExporter, foreign), paramErr);
    QTAtomNode outOfRange = WithValue(movieExporter, FOUR_CC("vide"), 99);
    EXPECT_EQ(SetSettings(movieExporter, outOfRange), paramErr);
    Handle damaged = nullptr;
    // The text is exactly 22 bytes without its terminating zero. It goes to the exporter directly,
    // because SetSettings builds a well-formed container.
    ASSERT_EQ(PtrToHand("not a container at all", &damaged, 22), noErr);
    EXPECT_EQ(MovieExportSetSettingsFromAtomContainer(movieExporter, damaged), paramErr);
    (void)QTDisposeAtomContainer(damaged);
    // Comparing all the bytes after the three refusals shows that none of them was applied in
    // part.
    EXPECT_EQ(SettingsBytes(movieExporter), before);
}

TEST_F(ExporterSettings, TheDialogAsksThroughThePrompterAndCancelChangesNothing) {
    PromptingDesktop desktop;
    const std::vector<std::uint8_t> before = SettingsBytes(movieExporter);
    // The first answer is a cancelled dialog. The call still returns noErr and reports the cancel
    // only through the flag.
    desktop.prompter.ExpectExporterSettings({false, {}});
    bool canceled = false;
    ASSERT_EQ(MovieExportDoUserDialog(movieExporter, nullptr, nullptr, 0, 0, &canceled), noErr);
    EXPECT_TRUE(canceled);
    EXPECT_EQ(SettingsBytes(movieExporter), before);

    // An accepted answer. The checks below find its first number under 'vide' and its second under
    // 'crf '.
    desktop.prompter.ExpectExporterSettings({true, {4, 30, 5}});
    ASSERT_EQ(MovieExportDoUserDialog(movieExporter, nullptr, nullptr, 0, 0, &canceled), noErr);
    // The flag still held true from the first dialog, so this shows that the call writes it on
    // acceptance too.
    EXPECT_FALSE(canceled);
    // Both dialogs must have been asked, or the index below would run past the list.
    ASSERT_EQ(desktop.prompter.asked().size(), 2u);
    EXPECT_EQ(desktop.prompter.asked()[1].text, "QuickTime Movie");
    QTAtomNode root;
    const std::vector<std::uint8_t> after = SettingsBytes(movieExporter);
    ASSERT_EQ(ParseQTAtomContainer(after.data(), after.size(), root), noErr);
    // Both start at 0, which neither expected value is, so a value that was not read cannot pass.
    std::uint32_t video = 0, crf = 0;
    EXPECT_TRUE(root.U32Of(FOUR_CC("vide"), video));
    EXPECT_TRUE(root.U32Of(FOUR_CC("crf "), crf));
    EXPECT_EQ(video, 4u);
    EXPECT_EQ(crf, 30u);
}

}  // namespace
