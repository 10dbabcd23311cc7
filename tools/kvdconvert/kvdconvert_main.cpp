// kvdconvert: the program's clip conversion from the command line.
//
//   kvdconvert [-f] [-o MOVIE | -d DIR] [EXPORT OPTIONS] CLIP.kvd [CLIP.kvd ...]
//   kvdconvert --sdp MOVIE
//   kvdconvert --info CLIP.kvd
//   kvdconvert --bitmaps DIR CLIP.kvd
//
// Exit status: 0 done, 1 a clip was refused or a movie could not be written
// (the reason on standard error; the other clips are still converted), 2 the
// command line was not understood.

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "clip/clip_frames.h"
#include "clip/clip_reader.h"
#include "clip/work_folder.h"
#include "clip_messages.h"
#include "export_options.h"
#include "movie_conversion.h"
#include "progress_bar.h"
#include "quicktime/lifecycle/lifecycle.h"

namespace {

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

int Usage() {
    std::fprintf(stderr,
                 "usage: kvdconvert [-f] [-o MOVIE | -d DIR] [EXPORT OPTIONS] CLIP.kvd ...\n"
                 "       kvdconvert --sdp MOVIE\n"
                 "       kvdconvert --info CLIP.kvd\n"
                 "       kvdconvert --bitmaps DIR CLIP.kvd\n"
                 "  -o MOVIE  write the movie of the one clip to MOVIE\n"
                 "  -d DIR    write each movie into DIR (default: beside its clip)\n"
                 "  -f        replace movie files that exist already\n"
                 "  --format mov|mp4|avi|png|jpeg|bmp   export the movie (default mov)\n"
                 "  --hint            a movie hinted for RTP streaming\n"
                 "  --quality N       mp4: 0 best..51 (23); avi: 2 best..31 (3)\n"
                 "  --packet-size N   --hint: the largest RTP packet (1450)\n"
                 "  --sdp MOVIE       print the session description of a hinted movie\n");
    return kExitUsage;
}

int Refuse(const std::string& problem) {
    std::fprintf(stderr, "kvdconvert: %s\n", problem.c_str());
    return kExitRefused;
}

int PrintInfo(const std::string& path) {
    std::string problem;
    OpenedClip clip;
    if (!AcceptClipName(path, problem) || !OpenClip(path, clip, problem)) return Refuse(problem);
    const ClipHeader& h = clip.header;
    std::printf("%s\n", clip.stream.path().c_str());
    std::printf("  width:             %u pixels\n", h.width);
    std::printf("  height:            %u pixels\n", h.height);
    std::printf("  frame record size: %" PRIu32 " bytes (records %" PRIu64 " bytes apart)\n",
                h.frameByteCount, ClipRecordSize(h));
    std::printf("  frame count:       %" PRIu32 "\n", h.frameCount);
    std::printf("  frame rate:        %g frames per second\n", h.frameRate);
    std::printf("  whole frames:      %" PRIu32 "\n", clip.framesInFile);
    ReportShortClip(clip, "reading");
    return 0;
}

int WriteBitmaps(std::string folder, const std::string& path) {
    std::string problem;
    OpenedClip clip;
    // The clip is checked before the folder is touched, so a refused clip
    // leaves an earlier run's frame files as they were.
    if (!AcceptClipName(path, problem) || !OpenClip(path, clip, problem)) return Refuse(problem);
    if (folder.empty()) folder = ".";
    if (folder.back() != '/') folder += '/';
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
        return Refuse("cannot use the folder " + folder + " for frame files.");
    ReportShortClip(clip, "reading");

    ClearFrameFilesIn(folder);
    ProgressBar bar(stderr, "Writing frames", clip.framesInFile);
    auto onFrame = [&](std::uint32_t n) {
        bar.Update(n);
        return !StopRequested();
    };
    bool written = WriteClipFrames(clip, folder, onFrame, problem);
    bar.Finish();
    if (!written) return Refuse(problem);
    if (clip.framesInFile == 0)
        std::printf("%s holds no frames; no frame files written to %s\n",
                    clip.stream.path().c_str(), folder.c_str());
    else
        std::printf("Wrote %" PRIu32 " frame bitmaps to %s (temp_1.bmp to temp_%" PRIu32 ".bmp)\n",
                    clip.framesInFile, folder.c_str(), clip.framesInFile);
    return 0;
}

int ConvertMovies(const std::vector<std::string>& clips, const std::string& movie,
                  const std::string& folder, bool replace, const ExportOptions& exportOptions) {
    if (OSErr status = InitializeQTML(0); status != noErr)
        return Refuse("the movie engine cannot start (status " + std::to_string(status) + ").");
    if (OSErr status = EnterMovies(); status != noErr)
        return Refuse("the movie engine cannot start (status " + std::to_string(status) + ").");
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    int exitCode = 0;
    for (const std::string& clip : clips) {
        if (StopRequested()) break;
        MovieConversion job{clip, movie.empty() ? MoviePathForClip(clip, folder) : movie, replace};
        std::string announce, problem;
        const bool exporting = ExportsBeyondMovie(exportOptions);
        if (AcceptClipName(clip, problem) &&
            (exporting ? ConvertAndExport(job, !movie.empty(), exportOptions, announce, problem)
                       : ConvertClipToMovie(job, announce, problem))) {
            std::printf("%s\n", announce.c_str());
        } else {
            exitCode = Refuse(problem);
        }
    }
    ExitMovies();
    TerminateQTML();
    return StopRequested() ? kExitRefused : exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    WatchForStopRequests();
    if (!args.empty() && args[0] == "--info")
        return args.size() == 2 ? PrintInfo(args[1]) : Usage();
    if (!args.empty() && args[0] == "--sdp")
        return args.size() == 2 ? PrintSessionDescription(args[1]) : Usage();
    if (!args.empty() && args[0] == "--bitmaps")
        return args.size() == 3 ? WriteBitmaps(args[1], args[2]) : Usage();

    std::string movie, folder;
    bool replace = false;
    ExportOptions exportOptions;
    std::vector<std::string> clips;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-f") {
            replace = true;
        } else if ((a == "-o" || a == "-d") && i + 1 < args.size() && !args[i + 1].empty()) {
            (a == "-o" ? movie : folder) = args[++i];
        } else if (const int taken = TakeExportOption(args, i, exportOptions); taken != 0) {
            if (taken < 0) return Usage();
        } else if (a == "--") {
            clips.insert(clips.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        } else if (!a.empty() && a[0] != '-') {
            clips.push_back(a);
        } else {
            return Usage();
        }
    }
    if (clips.empty() || (!movie.empty() && (!folder.empty() || clips.size() != 1)) ||
        !ExportOptionsValid(exportOptions))
        return Usage();
    return ConvertMovies(clips, movie, folder, replace, exportOptions);
}
