// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/sound/movie_voice.h"

#include <algorithm>
#include <chrono>

namespace {
constexpr std::size_t kBlockFrames = 1024;
}

MovieVoice::MovieVoice(std::vector<std::unique_ptr<Track>> tracks, int channels,
                       std::size_t aheadFrames)
    : tracks_(std::move(tracks)), channels_(channels), aheadFrames_(aheadFrames) {}

MovieVoice::~MovieVoice() { Stop(); }

// Only one thread renders at a time: Start's caller first, then Run. Mixing into block_ happens
// outside mutex_, so the audio thread waits at most for the append.
bool MovieVoice::RenderBlock() {
    block_.assign(kBlockFrames * channels_, 0.0f);
    std::size_t longest = 0;
    for (const auto& track : tracks_) {
        trackBlock_.clear();
        const std::size_t n = track->renderer->Render(trackBlock_, kBlockFrames);
        const float gain = track->gain.load();
        for (std::size_t i = 0; i < n * channels_; ++i) block_[i] += trackBlock_[i] * gain;
        longest = std::max(longest, n);
    }
    // A track that ends early leaves zeros in its part: with 1024 and 300 frames rendered, 1024
    // are appended and the second track is silent from 300 on.
    if (longest == 0) return false;
    std::lock_guard lock(mutex_);
    buffer_.insert(buffer_.end(), block_.begin(), block_.begin() + longest * channels_);
    return true;
}

void MovieVoice::Start() {
    while (!rendered_ && (buffer_.size() / channels_) < aheadFrames_ / 2)
        if (!RenderBlock()) rendered_ = true;
    if (rendered_ && buffer_.empty()) drained_ = true;
    thread_ = std::thread([this] { Run(); });
}

void MovieVoice::Run() {
    while (!stop_ && !rendered_) {
        std::size_t buffered;
        {
            std::lock_guard lock(mutex_);
            buffered = (buffer_.size() - readAt_) / channels_;
        }
        // May overshoot aheadFrames_ by almost one block, since blocks are rendered whole.
        if (buffered < aheadFrames_) {
            if (!RenderBlock()) rendered_ = true;
            continue;
        }
        std::unique_lock lock(wakeMutex_);
        // MixInto does not signal wake_, so the timeout is what notices a buffer running low; only
        // Stop ends the wait early.
        wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_.load(); });
    }
    std::lock_guard lock(mutex_);
    // The device may have emptied the buffer before rendered_ was set, in which case MixInto left
    // drained_ false.
    if (rendered_ && readAt_ == buffer_.size()) drained_ = true;
}

void MovieVoice::Stop() {
    stop_ = true;
    {
        // Taking wakeMutex_ after setting stop_ keeps the wake-up from falling between Run's check
        // and its wait.
        std::lock_guard lock(wakeMutex_);
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

void MovieVoice::MixInto(float* mix, std::size_t frames, int channels) {
    if (channels != channels_) return;
    std::lock_guard lock(mutex_);
    const std::size_t have = (buffer_.size() - readAt_) / channels_;
    const std::size_t n = std::min(have, frames);
    // Running short after the last rendered frame is the normal end, not an underrun.
    if (n < frames && !rendered_) underruns_.fetch_add(1, std::memory_order_relaxed);
    const float gain = movieGain_.load();
    const float* from = buffer_.data() + readAt_;
    for (std::size_t i = 0; i < n * channels_; ++i) mix[i] += from[i] * gain;
    readAt_ += n * channels_;
    if (readAt_ == buffer_.size()) {
        buffer_.clear();
        readAt_ = 0;
        if (rendered_) drained_ = true;
    } else if (readAt_ > (std::size_t(1) << 16)) {
        // Erasing moves the unread floats down, so it waits until over 65536 are consumed (32768
        // stereo frames).
        buffer_.erase(buffer_.begin(), buffer_.begin() + readAt_);
        readAt_ = 0;
    }
    // Counts n, not frames, so the clock stands still during a gap.
    taken_.fetch_add(n, std::memory_order_relaxed);
}
