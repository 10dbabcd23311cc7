// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// PNG image sequences and Motion-JPEG AVI files against ffmpeg writing the
// same from the clip's movie:
//
//   bench_export_formats [FRAMES] [RUNS]   (9000, 3)
//
// PNG: kvdconvert --format png (from the clip) and the image-sequence
// exporter (from the clip's movie) against `ffmpeg -i clip.mov -f image2
// %d.png`, wall and processor time, medians of RUNS runs taken in turn;
// then whether every image decodes to the frame ffmpeg decodes from the
// movie. Run it pinned (taskset -c 2,3) for the two-core figures.
// Target: at most 1 x ffmpeg's wall time.
//
// AVI: kvdconvert --format avi --quality Q against `ffmpeg -c:v mjpeg -q:v
// Q`, file size and PSNR against the movie, at several Q and at small and
// odd picture sizes. Target: the same size and PSNR as ffmpeg's.

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timed {
    bool ok = false;
    double wall = 0, cpu = 0;
};

Timed Run(const std::vector<std::string>& argv) {
    const double before = ChildrenCpuSeconds();
    const Measurement m = RunMeasured(argv);
    return {m.exitCode == 0, m.seconds, ChildrenCpuSeconds() - before};
}

std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

// The MD5 of every frame ffmpeg decodes from `input` as 24-bit RGB.
std::string FrameChecksums(const std::string& input) {
    std::string lines = Output("ffmpeg -nostdin -v error -i '" + input +
                               "' -pix_fmt rgb24 -f framemd5 - 2>/dev/null | grep -v '^#'");
    // Only the checksums: the times of an image sequence are its own.
    std::string sums;
    std::size_t at = 0;
    while (at < lines.size()) {
        const std::size_t end = lines.find('\n', at);
        const std::string line = lines.substr(at, end - at);
        const std::size_t comma = line.rfind(',');
        if (comma != std::string::npos) sums += line.substr(comma + 1) + "\n";
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return sums;
}

// ffmpeg's PSNR (average over all planes of RGB) of `file` against `reference`.
double Psnr(const std::string& file, const std::string& reference) {
    const std::string text =
        Output("ffmpeg -nostdin -i '" + file + "' -i '" + reference +
               "' -lavfi '[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr' -f null - 2>&1");
    const std::size_t at = text.rfind("average:");
    return at == std::string::npos ? 0 : std::atof(text.c_str() + at + 8);
}

bool MakeMovie(const TestClipSpec& spec, const fs::path& clip, const fs::path& movie) {
    std::string problem;
    if (!WriteTestClip(spec, clip.string(), problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return false;
    }
    return RunMeasured({KVDCONVERT_PATH, "-f", "-o", movie.string(), clip.string()}).exitCode == 0;
}

int BenchPng(const fs::path& work, std::uint32_t frames, int runs) {
    const fs::path clip = work / "clip.kvd", movie = work / "clip.mov";
    if (!MakeMovie(TestClipSpec{160, 120, frames, 15.0, 0, 0}, clip, movie)) return 1;
    const fs::path fromClip = work / "png-clip", fromMovie = work / "png-movie",
                   theirs = work / "png-ffmpeg";
    std::vector<double> clipWall, clipCpu, movieWall, movieCpu, ffWall, ffCpu;
    for (int i = 0; i < runs; ++i) {
        for (const fs::path& d : {fromClip, fromMovie, theirs}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        const Timed a = Run({KVDCONVERT_PATH, "--format", "png", "-o",
                             (fromClip / "f.png").string(), clip.string()});
        const Timed b =
            Run({EXPORT_MOVIE_PATH, "grex", movie.string(), (fromMovie / "f.png").string()});
        const Timed c = Run({"ffmpeg", "-nostdin", "-v", "error", "-i", movie.string(), "-f",
                             "image2", (theirs / "%d.png").string()});
        if (!a.ok || !b.ok || !c.ok) {
            std::fprintf(stderr, "a PNG run failed\n");
            return 1;
        }
        clipWall.push_back(a.wall), clipCpu.push_back(a.cpu);
        movieWall.push_back(b.wall), movieCpu.push_back(b.cpu);
        ffWall.push_back(c.wall), ffCpu.push_back(c.cpu);
    }
    std::printf("PNG sequence of %u frames of 160x120, median of %d runs\n", frames, runs);
    std::printf("  kvdconvert (clip)   %8.3f s wall %8.3f s cpu   wall ratio %.3f\n",
                Median(clipWall), Median(clipCpu), MedianRatio(clipWall, ffWall));
    std::printf("  exporter (movie)    %8.3f s wall %8.3f s cpu   wall ratio %.3f\n",
                Median(movieWall), Median(movieCpu), MedianRatio(movieWall, ffWall));
    std::printf("  ffmpeg image2       %8.3f s wall %8.3f s cpu   (target: ratios <= 1)\n",
                Median(ffWall), Median(ffCpu));
    const std::string want = FrameChecksums(movie.string());
    const bool sameClip = FrameChecksums((fromClip / "f%d.png").string()) == want;
    const bool sameMovie = FrameChecksums((fromMovie / "f%d.png").string()) == want;
    std::printf("  images decode to the movie's frames: kvdconvert %s, exporter %s\n",
                sameClip ? "yes" : "NO", sameMovie ? "yes" : "NO");
    return sameClip && sameMovie ? 0 : 1;
}

int BenchAvi(const fs::path& work, std::uint32_t frames) {
    const fs::path clip = work / "clip.kvd", movie = work / "clip.mov";
    if (!MakeMovie(TestClipSpec{160, 120, frames, 15.0, 0, 0}, clip, movie)) return 1;
    const fs::path ours = work / "ours.avi", theirs = work / "ffmpeg.avi";
    std::printf("Motion-JPEG AVI of %u frames of 160x120\n", frames);
    std::printf("  quality   ours MB   ffmpeg MB  size ratio   ours dB  ffmpeg dB\n");
    for (int q : {2, 3, 5, 10, 20, 31}) {
        fs::remove(ours), fs::remove(theirs);
        const Timed a = Run({KVDCONVERT_PATH, "--format", "avi", "--quality", std::to_string(q),
                             "-o", ours.string(), clip.string()});
        const Timed b = Run({"ffmpeg", "-nostdin", "-v", "error", "-i", movie.string(), "-c:v",
                             "mjpeg", "-q:v", std::to_string(q), theirs.string()});
        if (!a.ok || !b.ok) {
            std::fprintf(stderr, "an AVI run failed\n");
            return 1;
        }
        const double us = double(fs::file_size(ours)) / 1e6,
                     them = double(fs::file_size(theirs)) / 1e6;
        std::printf("  %7d  %8.3f  %10.3f  %10.3f  %8.2f  %9.2f\n", q, us, them, us / them,
                    Psnr(ours.string(), movie.string()), Psnr(theirs.string(), movie.string()));
    }
    std::printf("  at quality 3, by picture size (30 frames)\n");
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 2}, {2, 1}, {3, 5}, {103, 9}, {161, 120}};
    for (const auto& [w, h] : sizes) {
        const fs::path small = work / "small.kvd", smallMovie = work / "small.mov";
        if (!MakeMovie(TestClipSpec{std::uint16_t(w), std::uint16_t(h), 30, 15.0, 0, 0}, small,
                       smallMovie))
            return 1;
        fs::remove(ours), fs::remove(theirs);
        if (!Run({KVDCONVERT_PATH, "--format", "avi", "-o", ours.string(), small.string()}).ok ||
            !Run({"ffmpeg", "-nostdin", "-v", "error", "-i", smallMovie.string(), "-c:v", "mjpeg",
                  "-q:v", "3", theirs.string()})
                 .ok) {
            std::fprintf(stderr, "an AVI run failed at %dx%d\n", w, h);
            return 1;
        }
        std::printf("  %4dx%-4d  %8ld B  %8ld B  %8.2f dB  %8.2f dB\n", w, h,
                    long(fs::file_size(ours)), long(fs::file_size(theirs)),
                    Psnr(ours.string(), smallMovie.string()),
                    Psnr(theirs.string(), smallMovie.string()));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t frames = argc > 1 ? static_cast<std::uint32_t>(std::atol(argv[1])) : 9000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const fs::path work = fs::temp_directory_path() / "kazmo-bench-export-formats";
    fs::remove_all(work);
    fs::create_directories(work);
    int status = BenchPng(work, frames, runs);
    if (status == 0) status = BenchAvi(work, frames);
    fs::remove_all(work);
    return status;
}
