#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quicktime/base/service_status.h"
#include "quicktime/movie/movie_model.h"

// Reads a sound track's 16-bit PCM ('twos' big-endian, 'sowt'
// little-endian) in media order as interleaved native samples, a run of
// back-to-back samples at a time, so a long track is never held whole.
class PcmSoundReader {
  public:
    // -8961 for a sound format other than 16-bit PCM.
    [[nodiscard]] OSErr Open(const TrackObject& track);
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    // Total audio frames (one sample per channel each).
    std::uint64_t frameCount() const { return frameCount_; }
    // Up to `maxFrames` more frames appended to `out`; `got` 0 at the end.
    [[nodiscard]] OSErr Read(std::size_t maxFrames, std::vector<std::int16_t>& out,
                             std::size_t& got);

  private:
    const SampleTable* table_ = nullptr;
    bool bigEndian_ = true;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::uint64_t frameCount_ = 0;
    std::size_t next_ = 0;        // next sample
    std::uint32_t nextByte_ = 0;  // bytes of it already read
    std::vector<std::uint8_t> buffer_;
};
