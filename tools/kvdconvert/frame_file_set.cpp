// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame_file_set.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "clip/clip_frames.h"
#include "clip/work_folder.h"
#include "progress_bar.h"
#include "quicktime/movie/file_placement.h"
#include "run_files.h"
#include "stop_signals.h"

namespace {

// The hidden folder the frames are written into, removed with whatever it
// holds of ours unless emptied by placing.
class StagingFolder {
  public:
    ~StagingFolder() {
        if (path_.empty()) return;
        // Those placed are gone from it: every number is tried.
        for (std::uint32_t n = 1; n <= frames_; ++n)
            (void)::unlink(FrameFilePathIn(path_, n).c_str());
        ClearFrameFilesIn(path_);
        (void)::rmdir(path_.c_str());
    }
    void Holds(std::uint32_t frames) { frames_ = frames; }
    [[nodiscard]] bool Create(const std::string& folder, std::string& problem) {
        std::string pattern = folder + "." + WorkFolderPrefix() + "XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            problem =
                "cannot write frame files into " + folder + ": " +
                (errno == EACCES || errno == EPERM ? "permission denied" : std::strerror(errno)) +
                ".";
            return false;
        }
        path_ = pattern + "/";
        return true;
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::uint32_t frames_ = 0;
};

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// `text` with every `from` as `to`: the messages of the frame writer name
// the file the user asked for, not its hidden step.
std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

std::string ExistingFrameFile(const std::string& folder, std::uint32_t frames) {
    for (std::uint32_t n = 1; n <= frames + 1 && n != 0; ++n)
        if (std::string path = FrameFilePathIn(folder, n); Exists(path)) return path;
    return {};
}

bool WriteFrameFileSet(OpenedClip& clip, const std::string& folder, bool replace,
                       std::string& problem) {
    const std::uint32_t frames = clip.framesInFile;
    // No frame to write: an earlier set goes only with -f.
    if (frames == 0) {
        if (replace) ClearFrameFilesIn(folder);
        return true;
    }
    if (!replace) {
        if (std::string existing = ExistingFrameFile(folder, frames); !existing.empty()) {
            problem = existing + " exists already; give -f to replace the frame files.";
            return false;
        }
    }
    RemoveDeadRunsWorkFolders(folder);
    StagingFolder staging;
    if (!staging.Create(folder, problem)) return false;
    staging.Holds(frames);
    {
        ProgressBar bar(stderr, "Writing frames", frames);
        auto onFrame = [&](std::uint32_t n) {
            bar.Update(n);
            return !StopRequested();
        };
        if (!WriteClipFrames(clip, staging.path(), onFrame, problem)) {
            problem = ReplacedAll(problem, staging.path(), folder);
            return false;
        }
    }
    if (StopRequested()) {
        problem = "The frame files of " + clip.stream.path() + " were not written: stopped.";
        return false;
    }
    // Every frame is written: the set is placed, or what was placed of it is
    // taken back.
    std::uint32_t placed = 0;
    int error = 0;
    for (std::uint32_t n = 1; n <= frames; ++n, ++placed)
        if ((error = PlaceFile(FrameFilePathIn(staging.path(), n), FrameFilePathIn(folder, n),
                               replace)) != 0)
            break;
    if (error != 0) {
        const std::string failed = FrameFilePathIn(folder, placed + 1);
        for (std::uint32_t n = 1; n <= placed; ++n)
            (void)::unlink(FrameFilePathIn(folder, n).c_str());
        problem = error == EEXIST ? failed +
                                        " appeared while the frames were written; no frame "
                                        "file was placed (give -f to replace it)."
                                  : "cannot write " + failed + ": " + std::strerror(error) +
                                        "; no frame file was placed.";
        return false;
    }
    // With -f, the rest of an earlier, longer set goes: it would read as
    // part of this one.
    if (replace)
        for (std::uint32_t n = frames + 1; n != 0; ++n)
            if (::unlink(FrameFilePathIn(folder, n).c_str()) != 0) break;
    SyncFolder(folder);
    return true;
}
