// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a clip's frame bitmaps as the Import command does, with the
// frames linked in place against copied into a spool (links refused, as on
// another file system): the disk the import holds on top of the bitmaps,
// the import's time, and the time of saving the movie (which reads every
// frame back).
//
//   bench_frame_import [FRAMES] [WIDTH] [HEIGHT] [RUNS]   (9000, 320, 240, 5)
//
// Disk use is counted exactly, not from the file system's free space (which
// other programs change): the blocks of every distinct file the run holds,
// the bitmaps, the links' folder and the unlinked spool open in the process.
// Every figure is the median of RUNS runs.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "clip/clip_frames.h"
#include "clip/clip_movie.h"
#include "clip/clip_reader.h"
#include "measure.h"
#include "quicktime/atoms/movie_file_writer.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/data_source.h"
#include "quicktime/movie/linked_frames_data_source.h"
#include "quicktime/movie/movies.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

using Inodes = std::set<std::pair<dev_t, ino_t>>;

// Adds the blocks of a file not counted yet.
std::uint64_t Count(const struct stat& info, Inodes& seen) {
    if (!S_ISREG(info.st_mode) || !seen.insert({info.st_dev, info.st_ino}).second) return 0;
    return static_cast<std::uint64_t>(info.st_blocks) * 512;
}

std::uint64_t FolderBytes(const fs::path& folder, Inodes& seen) {
    std::uint64_t bytes = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) == 0) bytes += Count(info, seen);
    }
    return bytes;
}

// Files this process holds open that have no name any more (spools).
std::uint64_t UnlinkedOpenFileBytes(Inodes& seen) {
    std::uint64_t bytes = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        const std::string target = fs::read_symlink(entry.path(), linkError).string();
        struct stat info {};
        if (target.ends_with(" (deleted)") && ::stat(entry.path().c_str(), &info) == 0)
            bytes += Count(info, seen);
    }
    return bytes;
}

struct Run {
    double importSeconds = 0, saveSeconds = 0;
    std::uint64_t bitmapBytes = 0, extraBytes = 0;
};

bool ImportOnce(const std::string& frames, const fs::path& saved, Run& run) {
    OSErr status = noErr;
    const double t0 = NowSeconds();
    Movie movie = ImportClipFrames(frames, 15.0, status);
    const double t1 = NowSeconds();
    if (movie == nullptr) {
        std::fprintf(stderr, "import failed: %d\n", status);
        return false;
    }
    Inodes seen;
    run.bitmapBytes = FolderBytes(frames, seen);
    std::uint64_t extra = UnlinkedOpenFileBytes(seen);
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
        if (entry.path().filename().string().starts_with(".frames.kazmo-" +
                                                         std::to_string(::getpid())))
            if (struct stat info{}; ::stat(entry.path().c_str(), &info) == 0)
                extra += FolderBytes(entry.path(), seen) + std::uint64_t(info.st_blocks) * 512;
    run.extraBytes = extra;
    std::shared_ptr<FileDataSource> out;
    fs::remove(saved);
    { UniqueFd created(::open(saved.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644)); }
    OSErr err = FileDataSource::Open(saved, true, out);
    MovieProgress progress(movie, progressOpFlatten);
    const double t2 = NowSeconds();
    if (err == noErr) err = WriteFlattenedMovie(*movie, *out, true, false, 0, progress);
    const double t3 = NowSeconds();
    out.reset();
    fs::remove(saved);
    DisposeMovie(movie);
    run.importSeconds = t1 - t0;
    run.saveSeconds = t3 - t2;
    if (err != noErr) std::fprintf(stderr, "save failed: %d\n", err);
    return err == noErr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint32_t frames = argc > 1 ? static_cast<std::uint32_t>(std::atol(argv[1])) : 9000;
    const auto width = static_cast<std::uint16_t>(argc > 2 ? std::atoi(argv[2]) : 320);
    const auto height = static_cast<std::uint16_t>(argc > 3 ? std::atoi(argv[3]) : 240);
    const int runs = argc > 4 ? std::atoi(argv[4]) : 5;
    if (InitializeQTML(0) != noErr || EnterMovies() != noErr) return 1;

    const fs::path work = fs::temp_directory_path() / "kazmo-bench-frame-import";
    fs::remove_all(work);
    fs::create_directories(work / "frames");
    const std::string clip = (work / "clip.kvd").string();
    std::string problem;
    OpenedClip opened;
    if (!WriteTestClip(TestClipSpec{width, height, frames, 15.0, 0, 0}, clip, problem) ||
        !OpenClip(clip, opened, problem) ||
        !WriteClipFrames(opened, (work / "frames").string() + "/", nullptr, problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    opened.stream.Close();
    fs::remove(clip);
    ::sync();

    std::printf("importing %u frame bitmaps of %ux%u, median of %d runs\n", frames, width, height,
                runs);
    for (const bool linked : {false, true}) {
        LinkedFramesDataSource::RefuseLinksForTesting(!linked);
        std::vector<double> imports, saves, extras;
        std::uint64_t bitmaps = 0;
        for (int i = 0; i < runs; ++i) {
            Run run;
            if (!ImportOnce((work / "frames").string() + "/", work / "saved.mov", run)) return 1;
            imports.push_back(run.importSeconds);
            saves.push_back(run.saveSeconds);
            extras.push_back(static_cast<double>(run.extraBytes));
            bitmaps = run.bitmapBytes;
        }
        const double mib = 1024.0 * 1024.0;
        const double extra = Median(extras);
        std::printf("  %s\n", linked ? "frames linked in place" : "frames copied into a spool");
        std::printf("    import            %8.3f s\n", Median(imports));
        std::printf("    save (flatten)    %8.3f s\n", Median(saves));
        std::printf("    import + save     %8.3f s\n", Median(imports) + Median(saves));
        std::printf("    disk: bitmaps %8.1f MiB + import %8.1f MiB = peak %8.1f MiB\n",
                    bitmaps / mib, extra / mib, (bitmaps + extra) / mib);
    }
    LinkedFramesDataSource::RefuseLinksForTesting(false);
    fs::remove_all(work);
    return 0;
}
