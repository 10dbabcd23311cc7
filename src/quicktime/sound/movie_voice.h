// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "quicktime/sound/sound_output.h"
#include "quicktime/sound/sound_track_renderer.h"

// One movie's sound while it plays: its sound tracks rendered ahead by a
// thread of its own into a short buffer, mixed with the track volumes, and
// taken from there by the audio device with the movie's volume. Counts the
// frames the device took, which is the movie's sound clock.
class MovieVoice final : public SoundSource {
  public:
    struct Track {
        std::unique_ptr<SoundTrackRenderer> renderer;
        std::atomic<float> gain{1.0f};
    };

    MovieVoice(std::vector<std::unique_ptr<Track>> tracks, int channels, std::size_t aheadFrames);
    ~MovieVoice() override;

    // Renders the first part at once, so the device has sound from its first
    // request on, then keeps rendering on a thread.
    void Start();
    // Stops rendering (the voice must be out of the output already).
    void Stop();

    void MixInto(float* mix, std::size_t frames, int channels) override;

    std::uint64_t framesTaken() const { return taken_.load(std::memory_order_relaxed); }
    // Every frame rendered has been taken.
    bool drained() const { return drained_.load(); }
    // Device requests the buffer could not fill while rendering went on.
    std::uint64_t underruns() const { return underruns_.load(); }
    void SetMovieGain(float gain) { movieGain_.store(gain); }
    const std::vector<std::unique_ptr<Track>>& tracks() const { return tracks_; }

  private:
    // Renders one block from every track into the buffer; false at the end.
    bool RenderBlock();
    void Run();

    std::vector<std::unique_ptr<Track>> tracks_;
    const int channels_;
    const std::size_t aheadFrames_;

    std::mutex mutex_;  // guards buffer_ and readAt_
    std::vector<float> buffer_;
    std::size_t readAt_ = 0;
    std::vector<float> block_, trackBlock_;

    std::atomic<std::uint64_t> taken_{0};
    std::atomic<std::uint64_t> underruns_{0};
    std::atomic<float> movieGain_{1.0f};
    std::atomic<bool> rendered_{false};  // the renderers are done
    std::atomic<bool> drained_{false};
    std::atomic<bool> stop_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::thread thread_;
};
