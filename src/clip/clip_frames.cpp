// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "clip/clip_frames.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "clip/frame_bitmap.h"
#include "clip/work_folder.h"

namespace {

// Frames are written by a few threads at once, each reading and encoding
// its own, at most this many ahead of the one the caller was last told of:
// the caller hears of them in order, and a stop leaves little to take back.
constexpr unsigned kWriters = 3;
constexpr std::uint32_t kAhead = 16;

// The frames of one loop: which are written, and the first that failed.
class FrameLoop {
  public:
    FrameLoop(OpenedClip& clip, const std::string& folder) : clip_(clip), folder_(folder) {}

    // A writer: claims frames in turn until none is left or the loop stops.
    void Write() {
        const std::uint64_t pixels = ClipPixelBytes(clip_.header);
        // Only the pixels of a record are read, so the buffer is bounded by
        // the frame's size however large the header says a record is.
        std::unique_ptr<std::uint8_t[]> frameData(new (std::nothrow) std::uint8_t[pixels]);
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] {
                return stopped_ || claimed_ >= clip_.framesInFile || claimed_ < told_ + kAhead;
            });
            if (stopped_ || claimed_ >= clip_.framesInFile) return;
            const std::uint32_t n = ++claimed_;
            lock.unlock();
            std::string problem;
            bool ok = frameData != nullptr;
            if (!ok)
                problem = clip_.stream.path() +
                          " cannot be converted: there is not enough memory for a frame of " +
                          std::to_string(pixels) + " bytes.";
            ok = ok && clip_.stream.ReadAt(ClipFrameOffset(clip_.header, n), frameData.get(),
                                           static_cast<std::size_t>(pixels), problem);
            ok = ok && WriteFrameBitmapFile(FrameFilePathIn(folder_, n), clip_.header,
                                            frameData.get(), problem);
            lock.lock();
            Slot& slot = slots_[n % kAhead];
            slot.state = ok ? State::kWritten : State::kFailed;
            slot.problem = std::move(problem);
            changed_.notify_all();
        }
    }

    // Waits for frame n; false with its problem when it failed.
    bool Await(std::uint32_t n, std::string& problem) {
        std::unique_lock lock(mutex_);
        Slot& slot = slots_[n % kAhead];
        changed_.wait(lock, [&slot] { return slot.state != State::kPending; });
        const bool ok = slot.state == State::kWritten;
        if (!ok) problem = slot.problem;
        slot.state = State::kPending;
        told_ = n;
        changed_.notify_all();
        return ok;
    }

    // Ends the loop after frame `last`: the writers stop, and what they
    // wrote past it goes again, so the frame files stay numbered without a
    // gap from 1.
    void StopAfter(std::uint32_t last) {
        std::uint32_t claimed;
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            claimed = claimed_;
        }
        changed_.notify_all();
        for (std::thread& writer : writers_) writer.join();
        writers_.clear();
        for (std::uint32_t n = last + 1; n <= claimed; ++n)
            (void)::unlink(FrameFilePathIn(folder_, n).c_str());
    }

    void Start(unsigned count) {
        for (unsigned i = 0; i < count; ++i) writers_.emplace_back([this] { Write(); });
    }

  private:
    enum class State { kPending, kWritten, kFailed };
    struct Slot {
        State state = State::kPending;
        std::string problem;
    };
    OpenedClip& clip_;
    const std::string& folder_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Slot slots_[kAhead];
    std::uint32_t claimed_ = 0;  // the last frame a writer took
    std::uint32_t told_ = 0;     // the last frame the caller heard of
    bool stopped_ = false;
    std::vector<std::thread> writers_;
};

}  // namespace

bool WriteClipFrames(OpenedClip& clip, const std::string& folder,
                     const std::function<bool(std::uint32_t)>& onFrameWritten,
                     std::string& problem) {
    if (clip.framesInFile == 0) return true;
    std::string why = FrameBitmapProblem(clip.header);
    if (!why.empty()) {
        problem = clip.stream.path() + " cannot be converted: " + why;
        return false;
    }
    FrameLoop loop(clip, folder);
    loop.Start(std::min<unsigned>(kWriters, clip.framesInFile));
    for (std::uint32_t n = 1; n <= clip.framesInFile; ++n) {
        if (!loop.Await(n, problem)) {
            loop.StopAfter(n - 1);
            return false;
        }
        if (onFrameWritten && !onFrameWritten(n)) {
            loop.StopAfter(n);
            problem = "The conversion of " + clip.stream.path() + " was stopped after frame " +
                      std::to_string(n) + ".";
            return false;
        }
    }
    loop.StopAfter(clip.framesInFile);
    clip.stream.Skip(std::uint64_t{clip.framesInFile} * ClipRecordSize(clip.header));
    return true;
}
