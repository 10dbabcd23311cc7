// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip_commands.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "clip/clip_frames.h"
#include "clip/clip_reader.h"
#include "clip/work_folder.h"
#include "clip_messages.h"
#include "progress_bar.h"
#include "stop_signals.h"

namespace fs = std::filesystem;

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
    std::printf("  frame rate:        %s frames per second\n", FrameRateText(h.frameRate).c_str());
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
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error))
        return Refuse("cannot use the folder " + folder + " for frame files" +
                      (error ? ": " + error.message() : std::string()) + ".");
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
