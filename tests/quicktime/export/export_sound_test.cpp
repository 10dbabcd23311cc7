// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Sound exported to MPEG-4 (AAC) and AVI (PCM) from every sound format the
// engine plays, compared with ffmpeg's own decode of the source track.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "movie/movie_test_support.h"
#include "quicktime/components/components.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/movie/movie_files.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

constexpr int kChannels = 2;

// A chirp on the left and a tone on the right: a slip of samples or
// swapped channels shows.
std::filesystem::path MakeSoundMovie(const std::filesystem::path& path, const std::string& codec,
                                     int rate) {
    const std::string source =
        "aevalsrc=0.5*sin(2*PI*(300+400*t)*t)|0.3*sin(2*PI*700*t):s=" + std::to_string(rate) +
        ":d=0.5";
    ProcessResult r = RunProcess("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", source,
                                            "-c:a", codec, "-f", "mov", path.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return path;
}

// ffmpeg's decode of the file's sound, as interleaved 16-bit stereo.
std::vector<std::int16_t> Decode(const std::filesystem::path& path) {
    const std::filesystem::path out = path.string() + ".raw";
    ProcessResult r = RunProcess("ffmpeg", {"-v", "error", "-y", "-i", path.string(), "-map",
                                            "0:a:0", "-f", "s16le", "-ac", "2", out.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::uint8_t> bytes = ReadWholeFile(out);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

std::string Probe(const std::filesystem::path& path, const char* entry) {
    ProcessResult r =
        RunProcess("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                               std::string("stream=") + entry, "-of", "csv=p=0", path.string()});
    while (!r.out.empty() && (r.out.back() == '\n' || r.out.back() == ',')) r.out.pop_back();
    return r.out;
}

// Signal to noise of `got` against `expected`, in dB, over the samples
// both have.
double SnrDb(const std::vector<std::int16_t>& expected, const std::vector<std::int16_t>& got) {
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < std::min(expected.size(), got.size()); ++i) {
        signal += double(expected[i]) * expected[i];
        noise += (double(got[i]) - expected[i]) * (double(got[i]) - expected[i]);
    }
    return noise == 0 ? 200 : 10 * std::log10(signal / noise);
}

int WorstDifference(const std::vector<std::int16_t>& expected,
                    const std::vector<std::int16_t>& got) {
    int worst = 0;
    for (std::size_t i = 0; i < std::min(expected.size(), got.size()); ++i)
        worst = std::max(worst, std::abs(int(got[i]) - int(expected[i])));
    return worst;
}

OSErr ExportTo(Movie movie, OSType subType, const std::filesystem::path& path) {
    ComponentInstance exporter = OpenDefaultComponent(MovieExportType, subType);
    EXPECT_NE(exporter, nullptr);
    FileSpec spec;
    EXPECT_TRUE(SetFileSpecPath(spec, path.string()));
    const OSErr err = MovieExportToFile(exporter, &spec, movie, nullptr, 0, 0);
    (void)CloseComponent(exporter);
    return err;
}

struct SoundFormatCase {
    const char* codec;  // ffmpeg's encoder of the source movie
    const char* tag;    // the sample description it writes
    int rate;
};

class SoundExport : public testing::TestWithParam<SoundFormatCase> {
  protected:
    ScratchFolder folder;
};

TEST_P(SoundExport, DecodesAsFfmpegDecodesTheSource) {
    const SoundFormatCase& c = GetParam();
    const auto source = MakeSoundMovie(folder / "source.mov", c.codec, c.rate);
    ASSERT_EQ(Probe(source, "codec_tag_string"), c.tag);
    const std::vector<std::int16_t> expected = Decode(source);
    ASSERT_GT(expected.size(), std::size_t(c.rate) / 4 * kChannels);
    std::int16_t refNum = 0;
    Movie movie = OpenMovie(source, 1, &refNum);
    ASSERT_NE(movie, nullptr);
    // The movie's sound lasts as long as its edit list says (ffmpeg's decode
    // of the source ignores where the list ends it, so it may run longer).
    const double frames = double(GetMovieDuration(movie)) / GetMovieTimeScale(movie) * c.rate;
    const auto avi = folder / "out.avi", mp4 = folder / "out.mp4";
    EXPECT_EQ(ExportTo(movie, FOUR_CC("VfW "), avi), noErr);
    EXPECT_EQ(ExportTo(movie, FOUR_CC("mpg4"), mp4), noErr);
    (void)CloseMovieFile(refNum);
    DisposeMovie(movie);

    // AVI: PCM, the samples ffmpeg decodes but for the last bit of rounding.
    EXPECT_EQ(Probe(avi, "codec_name"), "pcm_s16le");
    EXPECT_EQ(Probe(avi, "sample_rate,channels"), std::to_string(c.rate) + ",2");
    const std::vector<std::int16_t> fromAvi = Decode(avi);
    EXPECT_NEAR(double(fromAvi.size()), frames * kChannels, 2 * kChannels);
    EXPECT_LE(WorstDifference(expected, fromAvi), 1);

    // MPEG-4: AAC, as long as the source and close to it.
    EXPECT_EQ(Probe(mp4, "codec_name"), "aac");
    EXPECT_EQ(Probe(mp4, "sample_rate,channels"), std::to_string(c.rate) + ",2");
    const std::vector<std::int16_t> fromMp4 = Decode(mp4);
    // ffmpeg decodes the last AAC frame whole.
    EXPECT_GE(double(fromMp4.size()), (frames - 2) * kChannels);
    EXPECT_LE(double(fromMp4.size()), (frames + 1024 + 2) * kChannels);
    const double snr = SnrDb(expected, fromMp4);
    std::printf("%s: AAC %.1f dB\n", c.codec, snr);
    EXPECT_GT(snr, 15);
}

const SoundFormatCase kSoundFormats[] = {
    {"pcm_s16be", "twos", 44100},  {"pcm_s16le", "sowt", 48000},    {"pcm_u8", "raw ", 22050},
    {"pcm_s24be", "in24", 32000},  {"pcm_f32be", "fl32", 48000},    {"pcm_mulaw", "ulaw", 8000},
    {"pcm_alaw", "alaw", 8000},    {"adpcm_ima_qt", "ima4", 22050}, {"aac", "mp4a", 44100},
    {"libmp3lame", ".mp3", 44100},
};

INSTANTIATE_TEST_SUITE_P(Export, SoundExport, testing::ValuesIn(kSoundFormats),
                         [](const auto& info) {
                             std::string name = info.param.codec;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST(SoundExportEdits, AnEmptySegmentIsSilenceOfItsLengthAndACutIsLeftOut) {
    ScratchFolder folder;
    constexpr int kRate = 48000;
    const auto source = MakeSoundMovie(folder / "source.mov", "pcm_s16le", kRate);
    const std::vector<std::int16_t> whole = Decode(source);
    std::int16_t refNum = 0;
    Movie movie = OpenMovie(source, 1, &refNum);
    ASSERT_NE(movie, nullptr);
    // 0.1 s of nothing, then [0, 0.2 s) and [0.3 s, 0.5 s) of the sound.
    const TimeScale scale = GetMovieTimeScale(movie);
    TrackObject& track = *movie->tracks.front();
    const TimeScale mediaScale = track.media->timeScale;
    track.edits.clear();
    track.edits.Append({scale / 10, -1, fixed1});
    track.edits.Append({scale / 5, 0, fixed1});
    track.edits.Append({scale / 5, mediaScale * 3 / 10, fixed1});
    const auto avi = folder / "out.avi", mp4 = folder / "out.mp4";
    EXPECT_EQ(ExportTo(movie, FOUR_CC("VfW "), avi), noErr);
    EXPECT_EQ(ExportTo(movie, FOUR_CC("mpg4"), mp4), noErr);
    (void)CloseMovieFile(refNum);
    DisposeMovie(movie);

    auto slice = [&](double from, double to) {
        return std::vector<std::int16_t>(whole.begin() + std::lround(from * kRate) * kChannels,
                                         whole.begin() + std::lround(to * kRate) * kChannels);
    };
    std::vector<std::int16_t> expected(kRate / 10 * kChannels, 0);
    for (const auto& part : {slice(0.0, 0.2), slice(0.3, 0.5)})
        expected.insert(expected.end(), part.begin(), part.end());
    const std::vector<std::int16_t> fromAvi = Decode(avi);
    EXPECT_EQ(fromAvi.size(), expected.size());
    EXPECT_LE(WorstDifference(expected, fromAvi), 1);
    const std::vector<std::int16_t> fromMp4 = Decode(mp4);
    EXPECT_GE(fromMp4.size(), expected.size());
    // The silence stays silent and the sound after it is in its place.
    EXPECT_LE(WorstDifference(std::vector<std::int16_t>(kRate / 20 * kChannels, 0), fromMp4), 300);
    EXPECT_GT(SnrDb(expected, fromMp4), 15);
}

}  // namespace
