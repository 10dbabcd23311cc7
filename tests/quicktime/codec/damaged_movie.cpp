// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "codec/damaged_movie.h"

#include <algorithm>
#include <fstream>
#include <random>

#include "quicktime/files/file_specs.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "support/run_process.h"

// Makes damaged movies by having ffmpeg encode a test picture and then overwriting sample bytes in
// place. The movie is opened with the engine's own reader before the damage, because its sample
// table tells where each sample lies and how long it is. The same opening helper serves the tests,
// and the caller has to dispose of the movie it returns. Sample times are sorted separately, since
// the table need not be in display order.
Movie OpenMovieForDecoding(const std::filesystem::path& path) {
    FileSpec spec;
    (void)NativePathNameToFSSpec(path.c_str(), &spec, 0);
    std::int16_t ref = 0;
    Movie movie = nullptr;
    if (OpenMovieFile(&spec, &ref, fsRdPerm) != noErr) return nullptr;
    (void)NewMovieFromFile(&movie, ref, nullptr, nullptr, newMovieActive, nullptr);
    (void)CloseMovieFile(ref);
    return movie;
}

std::vector<TimeValue64> PresentationTimes(const SampleTable& samples) {
    std::vector<TimeValue64> times;
    for (std::size_t i = 0; i < samples.count(); ++i) {
        const Sample s = samples[i];
        // With start times 0, 1, 2 and offsets 1, 2, 0 the sums are 1, 3, 2, which only the sort
        // puts in display order.
        times.push_back(s.startTime + s.compositionOffset);
    }
    std::sort(times.begin(), times.end());
    return times;
}

bool MakeDamagedMovie(const std::filesystem::path& path, const std::vector<std::string>& encode,
                      int frames, int group, int firstDamaged, std::string& err) {
    std::vector<std::string> args{"-v",        "error",
                                  "-f",        "lavfi",
                                  "-i",        "testsrc=size=64x48:rate=25",
                                  "-frames:v", std::to_string(frames),
                                  "-g",        std::to_string(group)};
    // ffmpeg applies output options to the file named after them, so the codec options go before
    // the path.
    args.insert(args.end(), encode.begin(), encode.end());
    args.push_back(path.string());
    const ProcessResult made = RunProcess("ffmpeg", args);
    if (made.exitCode != 0) {
        err = made.err;
        return false;
    }
    Movie movie = OpenMovieForDecoding(path);
    if (movie == nullptr) {
        err = "the reader refuses the undamaged movie";
        return false;
    }
    Media media =
        GetTrackMedia(GetMovieIndTrackType(movie, 1, VideoMediaType, movieTrackMediaType));
    const SampleTable& samples = media->samples;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 noise(7);
    // Counts in table order, not display order: with reordered frames the first damaged picture
    // may not be number `firstDamaged` on screen.
    for (std::size_t i = std::size_t(firstDamaged); i < samples.count(); ++i) {
        const Sample s = samples[i];
        std::string bytes(s.size, '\0');
        for (char& c : bytes) c = static_cast<char>(noise());
        file.seekp(static_cast<std::streamoff>(s.offset));
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Stream errors stick, so a failure met in an earlier pass still shows here. The count is read
    // before DisposeMovie because `samples` refers into the movie.
    const bool ok = samples.count() == std::size_t(frames) && file.good();
    DisposeMovie(movie);
    if (!ok) err = "the movie does not hold the frames asked for";
    return ok;
}
