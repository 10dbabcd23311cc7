#include "clip/clip_frames.h"

#include <memory>
#include <new>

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
    // Only the pixels of a record are read, so the buffer is bounded by the
    // frame's size however large the header says a record is.
    const std::uint64_t pixels = ClipPixelBytes(clip.header);
    std::unique_ptr<std::uint8_t[]> frameData(new (std::nothrow) std::uint8_t[pixels]);
    if (!frameData) {
        problem = clip.stream.path() +
                  " cannot be converted: there is not enough memory for a frame of " +
                  std::to_string(pixels) + " bytes.";
        return false;
    }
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
