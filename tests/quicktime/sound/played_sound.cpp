// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/sound/played_sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "quicktime/movie/movie_files.h"
#include "quicktime/sound/movie_sound.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

// Has ffmpeg make a known movie, sends SDL's output to a file, and compares the samples caught
// there with ffmpeg's decode of the same movie. CatchSoundIn has to run before playback opens the
// output, and closes an open one first, because SDL looks at these variables when its audio
// starts.
void CatchSoundIn(const std::filesystem::path& file) {
    CloseSoundOutput();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

// Samples are taken in the machine's byte order, and an odd last byte is dropped.
std::vector<std::int16_t> ReadSamples(const std::filesystem::path& file) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(file);
    std::vector<std::int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// The first channel climbs from 300 Hz by 800 Hz each second, so sound shifted in time does not
// match itself; the second is a steady, quieter 700 Hz. A videoRate of 0 leaves the picture out.
void MakeChirpMovie(const std::filesystem::path& path, const std::string& codec, int rate,
                    double seconds, int videoRate) {
    const std::string length = std::to_string(seconds);
    std::vector<std::string> args{"-v", "error", "-y"};
    if (videoRate > 0) {
        const std::string video =
            "testsrc=size=32x24:rate=" + std::to_string(videoRate) + ":d=" + length;
        args.insert(args.end(), {"-f", "lavfi", "-i", video});
    }
    const std::string sound =
        "aevalsrc=0.5*sin(2*PI*(300+400*t)*t)|0.3*sin(2*PI*700*t):s=" + std::to_string(rate) +
        ":d=" + length;
    args.insert(args.end(), {"-f", "lavfi", "-i", sound, "-c:a", codec});
    // Codec options come after the last input because ffmpeg applies options to the next file
    // named, here the output.
    if (videoRate > 0) args.insert(args.end(), {"-c:v", "rawvideo", "-pix_fmt", "rgb24"});
    args.insert(args.end(), {"-f", "mov", path.string()});
    const ProcessResult r = RunProcess("ffmpeg", args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// Failures are recorded without stopping the test, so callers check the movie before using it.
Movie OpenMovieAt(const std::filesystem::path& path) {
    std::shared_ptr<FileDataSource> file;
    EXPECT_EQ(FileDataSource::Open(path, false, file), 0);
    Movie movie = nullptr;
    EXPECT_EQ(NewMovieFromDataSource(&movie, file, 0), 0);
    return movie;
}

std::vector<std::int16_t> FfmpegSound(const std::filesystem::path& movie,
                                      const std::filesystem::path& raw) {
    const ProcessResult r =
        RunProcess("ffmpeg", {"-v", "error", "-y", "-i", movie.string(), "-map", "0:a", "-f",
                              "s16le", "-ar", std::to_string(kPlayedRate), "-ac",
                              std::to_string(kPlayedChannels), raw.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadSamples(raw);
}

// Lines both up at their first nonzero sample and returns how many frames into played the expected
// sound begins. With two channels, first sounds at samples 2001 and 3 round down to 2000 and 2, so
// the comparison starts at 1998 and the result is 999.
std::size_t ExpectPlayed(const std::vector<std::int16_t>& played,
                         const std::vector<std::int16_t>& expected, int tolerance) {
    EXPECT_GT(expected.size(), 4000u);
    std::size_t start = 0;
    while (start < played.size() && played[start] == 0) ++start;
    // Rounded down to a whole frame; otherwise one channel could be compared with the other.
    start -= start % kPlayedChannels;
    // The first expected samples may be near zero themselves.
    std::size_t lead = 0;
    while (lead < expected.size() && expected[lead] == 0) ++lead;
    lead -= lead % kPlayedChannels;
    if (start < lead) {
        ADD_FAILURE() << "sound began too early";
        return 0;
    }
    start -= lead;
    // Samples left over after the expected ones are allowed, but missing ones are not.
    if (played.size() < start + expected.size()) {
        ADD_FAILURE() << "sound cut short";
        return start / kPlayedChannels;
    }
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int d = std::abs(int(played[start + i]) - int(expected[i]));
        if (d > worst) worst = d, worstAt = i;
    }
    EXPECT_LE(worst, tolerance) << "at sample " << worstAt;
    return start / kPlayedChannels;
}
