#include "clip/clip_frames.h"

#include <memory>

#include "clip/frame_bitmap.h"
#include "clip/work_folder.h"

bool WriteClipFrames(OpenedClip& clip, const std::string& folder,
                     const std::function<bool(std::uint32_t)>& onFrameWritten,
                     std::string& problem) {
    if (clip.framesInFile == 0) return true;
    std::string why = FrameBitmapProblem(clip.header);
    if (!why.empty()) {
        problem = clip.stream.path() + " cannot be converted: " + why;
        return false;
    }
    // framesInFile > 0 means the file really holds frameByteCount bytes, so
    // this buffer is never larger than the clip itself.
    std::unique_ptr<std::uint8_t[]> frameData(new std::uint8_t[clip.header.frameByteCount]);
    for (std::uint32_t n = 1; n <= clip.framesInFile; ++n) {
        if (!ReadClipFrame(clip.stream, clip.header, frameData.get(), problem)) return false;
        if (!WriteFrameBitmapFile(FrameFilePathIn(folder, n), clip.header, frameData.get(),
                                  problem))
            return false;
        if (onFrameWritten && !onFrameWritten(n)) {
            problem = "The conversion of " + clip.stream.path() + " was stopped after frame " +
                      std::to_string(n) + ".";
            return false;
        }
    }
    return true;
}
