// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "quicktime/base/service_status.h"
#include "quicktime/movie/movie_model.h"

class SoundTrackRenderer;

// Reads a sound track as the movie plays it, for an encoder: any sound the
// engine decodes, walked through the track's edit list from movie time 0 to
// the track's end (empty segments are silence of their length), as
// interleaved float at a chosen rate and channel count. It decodes as it
// goes, so a long track is never held whole.
class TrackSoundReader {
  public:
    TrackSoundReader();
    ~TrackSoundReader();
    TrackSoundReader(const TrackSoundReader&) = delete;
    TrackSoundReader& operator=(const TrackSoundReader&) = delete;

    // The rate and channel count the track's sound description gives;
    // false for a sound the engine cannot decode.
    static bool SourceFormat(const TrackObject& track, int& sampleRate, int& channels);

    // -8961 for a sound the engine cannot decode.
    [[nodiscard]] OSErr Open(const TrackObject& track, int sampleRate, int channels);
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Up to `maxFrames` more frames appended to `out`; `got` 0 at the end.
    void Read(std::size_t maxFrames, std::vector<float>& out, std::size_t& got);

  private:
    std::unique_ptr<SoundTrackRenderer> renderer_;
    int channels_ = 0;
    int sampleRate_ = 0;
};
