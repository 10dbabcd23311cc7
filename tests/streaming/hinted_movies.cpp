// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming/hinted_movies.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <sstream>

#include "quicktime/components/components.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

// Every reader and client runs bounded: `timeout` ends one that hangs.
ProcessResult Bounded(const std::string& program, std::vector<std::string> args) {
    // The command becomes `timeout -k 5 90 program ...`: a terminate signal after 90 seconds, then
    // a kill 5 seconds later if that was ignored. A run cut short exits non-zero, so the callers'
    // check for 0 reports it as a failure.
    args.insert(args.begin(), {"-k", "5", "90", program});
    return RunProcess("timeout", args);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the end adds no empty last line: "a\nb\n" gives two lines. Empty lines in the
    // middle are kept.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

fs::path HintedSampleClip(const fs::path& folder, int frames, int width, int height) {
    const std::string clip = (folder / "walk.kvd").string();
    std::string problem;
    TestClipSpec spec;
    // The spec's fields are unsigned and the sizes only 16 bits wide, so the arguments have to be
    // non-negative and the sizes at most 65535.
    spec.frames = std::uint32_t(frames);
    spec.width = std::uint16_t(width);
    spec.height = std::uint16_t(height);
    EXPECT_TRUE(WriteTestClip(spec, clip, problem)) << problem;
    ProcessResult r = RunProcess(ToolPath("kvdconvert").string(), {"--hint", clip});
    // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros return without a value and
    // cannot be used in a function that returns one. The path is therefore returned even after a
    // failure, and the file may not be there.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return folder / "walk.mov";
}

fs::path UnhintedTestPattern(const fs::path& folder, const std::string& name) {
    const fs::path path = folder / name;
    ProcessResult r = RunProcess(
        "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                   "-frames:v", "5", "-c:v", "rawvideo", "-pix_fmt", "rgb24", path.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return path;
}

fs::path HintedTestPattern(const fs::path& folder, const std::string& name,
                           const std::string& codec, int width, int height, int frames, int rate,
                           bool bFrames, bool withSound) {
    // The unhinted source stays beside the result under its own name, so the exporter never writes
    // to the file it is reading. It also keeps the extension of `name`, from which ffmpeg chooses
    // the container.
    const fs::path source = folder / ("source-" + name);
    std::vector<std::string> args = {"-v",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "testsrc=size=" + std::to_string(width) + "x" +
                                         std::to_string(height) + ":rate=" + std::to_string(rate),
                                     "-frames:v",
                                     std::to_string(frames),
                                     "-c:v",
                                     codec};
    if (withSound) {
        // The cast avoids integer division, so that the sound lasts as long as the picture: 25
        // frames at 10 a second give 2.5 seconds, not 2.
        const std::string seconds = std::to_string(double(frames) / rate);
        // Seven arguments, up to and including the testsrc string, come before this point, so the
        // sine input lands right after the first input and before "-frames:v". The position has to
        // change with the list above.
        args.insert(args.begin() + 7, {"-f", "lavfi", "-i",
                                       "sine=frequency=440:sample_rate=8000:duration=" + seconds});
        args.insert(args.end(), {"-c:a", "pcm_s16be", "-ac", "1"});
    }
    if (codec == "rawvideo") {
        args.insert(args.end(), {"-pix_fmt", "rgb24"});
    } else {
        // "-g 10" puts at most 10 frames between sync frames, and "-bf 0" keeps decoding order
        // equal to display order unless B-frames are asked for.
        args.insert(args.end(), {"-pix_fmt", "yuv420p", "-g", "10", "-bf", bFrames ? "2" : "0"});
    }
    // The output path comes last because ffmpeg applies options to the file that follows them.
    args.push_back(source.string());
    ProcessResult made = RunProcess("ffmpeg", args);
    EXPECT_EQ(made.exitCode, 0) << made.err;

    const fs::path path = folder / name;
    FileSpec in, out;
    std::int16_t ref = 0;
    Movie movie = nullptr;
    EXPECT_TRUE(SetFileSpecPath(in, source.string()) && SetFileSpecPath(out, path.string()));
    EXPECT_EQ(OpenMovieFile(&in, &ref, fsRdPerm), noErr);
    EXPECT_EQ(NewMovieFromFile(&movie, ref, nullptr, nullptr, newMovieActive, nullptr), noErr);
    ComponentDescription looking;
    looking.componentType = MovieExportType;
    looking.componentSubType = FOUR_CC("MooV");
    // The manufacturer code is what singles out the hinting exporter among components with the
    // same type and subtype.
    looking.componentManufacturer = FOUR_CC("hint");
    ComponentInstance exporter = OpenComponent(FindNextComponent(nullptr, &looking));
    EXPECT_NE(exporter, nullptr);
    // The checks above do not stop the function, so a missing movie or exporter is skipped here
    // and in the clean-up.
    if (movie && exporter) {
        EXPECT_EQ(MovieExportToFile(exporter, &out, movie, nullptr, 0, 0), noErr);
    }
    if (exporter) (void)CloseComponent(exporter);
    if (movie) DisposeMovie(movie);
    (void)CloseMovieFile(ref);
    return path;
}

std::vector<std::string> FrameMd5s(const std::string& input, FramePixels pixels,
                                   const std::vector<std::string>& inputOptions) {
    // Keeps ffmpeg from reading the test's standard input as interactive commands.
    std::vector<std::string> args = {"-v", "error", "-nostdin"};
    args.insert(args.end(), inputOptions.begin(), inputOptions.end());
    // "passthrough" stops ffmpeg from repeating or dropping frames to hold a steady rate, so each
    // decoded frame gives exactly one hash.
    args.insert(args.end(),
                {"-i", input, "-map", "0:v:0", "-fps_mode", "passthrough", "-pix_fmt",
                 pixels == FramePixels::kRgb ? "rgb24" : "yuv420p", "-f", "framemd5", "-"});
    ProcessResult r = Bounded("ffmpeg", args);
    EXPECT_EQ(r.exitCode, 0) << input << ": " << r.err;
    std::vector<std::string> md5s;
    for (const std::string& line : Lines(r.out)) {
        if (line.empty() || line[0] == '#') continue;
        // In framemd5 output, lines starting with '#' are headers and the hash is the last
        // comma-separated field, padded with spaces: "0, 0, 0, 1, 9216, <hash>" yields just the
        // hash.
        const std::size_t comma = line.rfind(',');
        if (comma == std::string::npos) continue;
        std::string md5 = line.substr(comma + 1);
        while (!md5.empty() && md5[0] == ' ') md5.erase(0, 1);
        md5s.push_back(md5);
    }
    return md5s;
}

std::vector<std::string> RtspsrcFrameMd5s(const std::string& url, const std::string& protocols,
                                          int width, int height, FramePixels pixels,
                                          const fs::path& scratch) {
    const fs::path out = scratch / "rtspsrc.raw";
    const bool rgb = pixels == FramePixels::kRgb;
    ProcessResult r =
        Bounded("gst-launch-1.0", {"-q", "rtspsrc", "location=" + url, "protocols=" + protocols,
                                   "latency=200", "!", "decodebin", "!", "videoconvert", "!",
                                   std::string("video/x-raw,format=") + (rgb ? "RGB" : "I420"), "!",
                                   "filesink", "location=" + out.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::vector<std::uint8_t> bytes = ReadWholeFile(out);
    // GStreamer pads RGB rows to 4 bytes; I420 of these widths has no padding.
    const std::size_t row = std::size_t(width) * 3, stride = (row + 3) & ~std::size_t(3);
    // Bytes per frame in the raw file. At 162x120, an RGB row has 486 bytes padded to 488, giving
    // 58560 a frame; I420 at 160x120 has a full-size plane and two quarter-size ones, 28800 in
    // all.
    const std::size_t frame =
        rgb ? stride * std::size_t(height) : std::size_t(width) * std::size_t(height) * 3 / 2;
    std::vector<std::string> md5s;
    // The file is nothing but frames end to end, so it is cut by size alone and an incomplete
    // frame at the end is ignored. Width and height must be positive, or `at` would not advance.
    for (std::size_t at = 0; at + frame <= bytes.size(); at += frame) {
        QByteArray pixelsOnly;
        if (rgb) {
            // Rows are copied without their padding because ffmpeg hashes rgb24 tightly packed;
            // with the padding bytes included, equal pictures would give different hashes.
            for (int y = 0; y < height; ++y)
                pixelsOnly.append(
                    reinterpret_cast<const char*>(&bytes[at + std::size_t(y) * stride]),
                    qsizetype(row));
        } else {
            // I420 and ffmpeg's yuv420p share the same plane order, so the frame can be hashed as
            // it stands.
            pixelsOnly.append(reinterpret_cast<const char*>(&bytes[at]), qsizetype(frame));
        }
        md5s.push_back(
            QCryptographicHash::hash(pixelsOnly, QCryptographicHash::Md5).toHex().toStdString());
    }
    return md5s;
}

std::string SoundMd5(const std::string& input, const std::vector<std::string>& inputOptions) {
    std::vector<std::string> args = {"-v", "error", "-nostdin"};
    args.insert(args.end(), inputOptions.begin(), inputOptions.end());
    args.insert(args.end(),
                {"-i", input, "-map", "0:a:0", "-f", "s16le", "-ac", "1", "-f", "md5", "-"});
    ProcessResult r = Bounded("ffmpeg", args);
    EXPECT_EQ(r.exitCode, 0) << input << ": " << r.err;
    // This is ffmpeg's output line unparsed, with its prefix and newline, so compare it only with
    // another result of this function.
    return r.out;
}

bool AreFramesOf(const std::vector<std::string>& received, const std::vector<std::string>& movie,
                 std::size_t& missing) {
    // `at` only moves forward, and each received frame takes the earliest match left. With movie A
    // B C D and received B D, it matches at 1 and 3 and ends at 4, leaving 2 missing.
    std::size_t at = 0;
    for (const std::string& frame : received) {
        while (at < movie.size() && movie[at] != frame) ++at;
        // Reached when a frame was altered, came out of order or arrived more often than the movie
        // holds it. `missing` is left untouched in that case.
        if (at == movie.size()) return false;
        ++at;
    }
    // This cannot wrap below zero, since every received frame used up a different movie frame.
    // With nothing received the answer is true and all frames are missing, so a caller that needs
    // frames must check `missing` or the count as well.
    missing = movie.size() - received.size();
    return true;
}
