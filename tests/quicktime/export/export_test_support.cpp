// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/export_test_support.h"

#include <cmath>
#include <cstdio>

#include "quicktime/movie/raw_video.h"
#include "support/gui_application.h"
#include "support/run_process.h"

// Builds small movies in memory with known pictures and sound, and measures how closely pictures
// decoded by ffmpeg match them. Pictures travel as unpadded RGB rows: what SmoothRgbFrame draws
// goes into MakeRawMovieOf, and DecodeRgbFrames returns the same layout, so Psnr can compare the
// two byte by byte. AddToneTrack extends a movie that already exists, while PromptingDesktop sets
// up the surroundings in which an export can ask its questions.
std::vector<std::uint8_t> SmoothRgbFrame(int width, int height, int index) {
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    // A soft bright blob that moves across gradients.
    const double blobX = (index * 3) % std::max(1, width), blobY = height / 3.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
            const double d2 = (x - blobX) * (x - blobX) + (y - blobY) * (y - blobY);
            const double blob = 120.0 * std::exp(-d2 / 60.0);
            // The gradient alone stays below 200, but the blob adds up to 120, so the sum is
            // capped before the cast: at x = 63 of 64 it could reach about 317.
            p[0] = static_cast<std::uint8_t>(std::min(255.0, x * 200.0 / width + blob));
            p[1] = static_cast<std::uint8_t>(std::min(255.0, y * 200.0 / height + blob / 2));
            // Blue is flat within a frame and tells frames apart by 4 levels each; it wraps to 0
            // at index 40 (96 + 160 = 256).
            p[2] = static_cast<std::uint8_t>(96 + index * 4);
        }
    return rgb;
}

Movie MakeSmoothRawMovie(int width, int height, int frames, TimeScale timeScale) {
    std::vector<std::vector<std::uint8_t>> rgbFrames;
    for (int i = 0; i < frames; ++i) rgbFrames.push_back(SmoothRgbFrame(width, height, i));
    return MakeRawMovieOf(rgbFrames, width, height, timeScale);
}

Movie MakeRawMovieOf(const std::vector<std::vector<std::uint8_t>>& rgbFrames, int width, int height,
                     TimeScale timeScale) {
    Movie movie = NewMovie(newMovieActive);
    SetMovieTimeScale(movie, timeScale);
    // Track dimensions are 16.16 fixed point, hence the shifts.
    Track track = NewMovieTrack(movie, width << 16, height << 16, 0);
    Media media = NewTrackMedia(track, VideoMediaType, timeScale);
    long description = 0;
    (void)AddMediaSampleDescription(media, MakeRawVideoDescription(width, height), &description);
    const std::size_t row = RawVideoRowBytes(width);
    for (const std::vector<std::uint8_t>& rgb : rgbFrames) {
        // Rows in the sample may be longer than width * 3; starting from zeros gives the padding a
        // defined value.
        std::vector<std::uint8_t> frame(RawVideoFrameBytes(width, height), 0);
        for (int y = 0; y < height; ++y)
            std::copy_n(&rgb[std::size_t(y) * width * 3], width * 3, &frame[y * row]);
        (void)AddMediaSample(media, frame.data(), static_cast<std::uint32_t>(frame.size()), 1,
                             description, 0, nullptr);
    }
    (void)InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), fixed1);
    return movie;
}

void AddToneTrack(Movie movie, int rate, int frames) {
    // A sound track has no picture size; 0x100 is full volume in 8.8 fixed point.
    Track track = NewMovieTrack(movie, 0, 0, 0x100);
    // With the sample rate as media time scale, a sample of duration 1 lasts exactly one audio
    // frame.
    Media media = NewTrackMedia(track, SoundMediaType, rate);
    // The sound entry: header, then version 0 fields: version, revision,
    // vendor, channels, bits, compression id, packet size, rate (16.16).
    std::vector<std::uint8_t> entry(36, 0);
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        entry[at] = std::uint8_t(v >> 8);
        entry[at + 1] = std::uint8_t(v);
    };
    // The size is a 32-bit big-endian field at offset 0, so writing its low half at offset 2 is
    // enough for 36.
    put16(2, 36);
    entry[4] = 't', entry[5] = 'w', entry[6] = 'o', entry[7] = 's';
    put16(14, 1);
    put16(24, 1);
    put16(26, 16);
    // Only the integer half of the 16.16 rate is written, so the rate must fit in 16 bits.
    put16(32, std::uint16_t(rate));
    long description = 0;
    (void)AddMediaSampleDescription(media, SampleDescriptionFromBytes(entry, false), &description);
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(8000 * std::sin(i * 0.05));
        // The cast to unsigned comes before the shift so that negative samples split cleanly: -2
        // is 0xFFFE and gives FF, FE.
        const std::uint8_t bytes[2] = {std::uint8_t(std::uint16_t(v) >> 8), std::uint8_t(v)};
        (void)AddMediaSample(media, bytes, 2, 1, description, 0, nullptr);
    }
    (void)InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), fixed1);
}

std::vector<std::vector<std::uint8_t>> DecodeRgbFrames(const std::filesystem::path& path, int width,
                                                       int height) {
    const std::filesystem::path out = path.string() + ".rgb";
    // Passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, so the
    // count is that of the file.
    ProcessResult r = RunProcess(
        "ffmpeg", {"-v", "error", "-y", "-i", path.string(), "-map", "0:v:0", "-fps_mode",
                   "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", out.string()});
    std::vector<std::vector<std::uint8_t>> frames;
    // A failed decode yields no frames rather than a test failure here; callers notice by the
    // count or by a Psnr of 0.
    if (r.exitCode != 0) return frames;
    std::FILE* file = std::fopen(out.c_str(), "rb");
    if (!file) return frames;
    // The output has no frame headers, so width and height must be those of the decoded picture or
    // the cuts fall in the wrong places. An incomplete last frame is dropped.
    const std::size_t size = std::size_t(width) * height * 3;
    std::vector<std::uint8_t> frame(size);
    while (std::fread(frame.data(), 1, size, file) == size) frames.push_back(frame);
    std::fclose(file);
    std::filesystem::remove(out);
    return frames;
}

double Psnr(const std::vector<std::vector<std::uint8_t>>& source,
            const std::vector<std::vector<std::uint8_t>>& decoded) {
    double squared = 0;
    std::size_t count = 0;
    // Only frames and bytes present on both sides count, so missing frames don't lower the result.
    for (std::size_t f = 0; f < std::min(source.size(), decoded.size()); ++f)
        for (std::size_t i = 0; i < std::min(source[f].size(), decoded[f].size()); ++i) {
            const double d = double(source[f][i]) - double(decoded[f][i]);
            squared += d * d;
            ++count;
        }
    if (count == 0) return 0;
    if (squared == 0) return 200;
    // If every byte is off by 5, the mean square is 25 and the result is about 34 dB.
    return 10 * std::log10(255.0 * 255.0 / (squared / double(count)));
}

PromptingDesktop::PromptingDesktop() {
    // The application must exist before the desktop scope is opened.
    EnsureGuiApplication();
    scope = std::make_unique<DesktopScope>(display, prompter);
}
