// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quicktime/movie/edit_list.h"
#include "quicktime/movie/movie_model.h"

// One sound track rendered for the output: the media decoded by libavcodec,
// walked through the track's edit list over a span of movie time (empty
// segments and the time past the track's end give silence), and resampled by
// libswresample to the output's rate and channels, sped up or slowed down by
// the playing rate. Output is interleaved float.
//
// The renderer reads the track's samples while it works: the movie is not
// edited while its sound plays.
class SoundTrackRenderer {
  public:
    struct Span {
        TimeValue64 from = 0;       // movie time the output begins at
        TimeValue64 end = 0;        // movie time it ends at (exclusive)
        TimeValue64 loopStart = 0;  // when looping, where it goes on after `end`
        bool looping = false;
    };

    SoundTrackRenderer();
    ~SoundTrackRenderer();
    SoundTrackRenderer(const SoundTrackRenderer&) = delete;
    SoundTrackRenderer& operator=(const SoundTrackRenderer&) = delete;

    // Prepares the track's decoder and resampler; false with `why` when its
    // media cannot be decoded. `rate` is 16.16; a negative rate plays the
    // sound backward from `from` down to `loopStart`, short pieces decoded
    // forward and turned round (then the track is read until the end).
    bool Open(const TrackObject& track, TimeScale movieScale, const Span& span, Fixed rate,
              int outRate, int outChannels, std::string* why);

    // Appends up to `frames` output frames to `out`; fewer only at the end of
    // a span that does not loop (then 0 for every later call).
    std::size_t Render(std::vector<float>& out, std::size_t frames);
    bool finished() const;

  private:
    struct Impl;
    struct Backward;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Backward> backward_;
};
