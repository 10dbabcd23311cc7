// kvdconvert: the program's clip conversion from the command line.
//
//   kvdconvert --info CLIP.kvd
//   kvdconvert --bitmaps DIR CLIP.kvd
//
// Exit status: 0 done, 1 a clip was refused (the reason on standard error),
// 2 the command line was not understood.

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "clip/clip_frames.h"
#include "clip/clip_reader.h"
#include "clip/work_folder.h"
#include "progress_bar.h"

namespace {

constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

int Usage() {
    std::fprintf(stderr,
                 "usage: kvdconvert --info CLIP.kvd\n"
                 "       kvdconvert --bitmaps DIR CLIP.kvd\n");
    return kExitUsage;
}

int Refuse(const std::string& problem) {
    std::fprintf(stderr, "kvdconvert: %s\n", problem.c_str());
    return kExitRefused;
}

// The program's own gate: a file is taken for a clip by its name alone.
bool AcceptClipName(const std::string& path, std::string& problem) {
    if (IsClipFileName(path)) return true;
    problem = path + ": the file format of the selected file is not in the " +
              std::string(kClipFormatName) + " format (.kvd).";
    return false;
}

void ReportShortClip(const OpenedClip& clip) {
    if (clip.framesInFile < clip.header.frameCount)
        std::fprintf(stderr,
                     "kvdconvert: %s: the header announces %" PRIu32
                     " frames but the file holds only %" PRIu32
                     " whole frames (it was cut short); reading those.\n",
                     clip.stream.path().c_str(), clip.header.frameCount, clip.framesInFile);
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
    ReportShortClip(clip);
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
    ReportShortClip(clip);

    ClearFrameFilesIn(folder);
    ProgressBar bar(stderr, "Writing frames", clip.framesInFile);
    bool written = WriteClipFrames(
        clip, folder, [&](std::uint32_t n) { bar.Update(n); }, problem);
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--info") return PrintInfo(args[1]);
    if (args.size() == 3 && args[0] == "--bitmaps") return WriteBitmaps(args[1], args[2]);
    return Usage();
}
