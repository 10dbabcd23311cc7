/*
 * Turns a sound track's sample table into a stream of native 16-bit frames. Open checks the format
 * and keeps a pointer to the track's table, so the track must outlive the reader. Each Read then
 * goes on from the position held in next_ and nextByte_, joining neighbouring samples into one
 * read where their bytes touch.
 */
#include "quicktime/export/pcm_sound_reader.h"

namespace {
std::uint16_t Get16(const std::uint8_t* p) { return std::uint16_t(p[0] << 8 | p[1]); }
std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
}  // namespace

OSErr PcmSoundReader::Open(const TrackObject& track) {
    if (!track.media || track.media->mediaType != SoundMediaType) return paramErr;
    const SampleTable& table = track.media->samples;
    const SampleDescription* d = table.Description(1);
    // The fields read below end at body byte 20, hence the least size.
    if (!d || d->bodySize() < 20) return noCodecErr;
    if (d->format != FOUR_CC("twos") && d->format != FOUR_CC("sowt")) return noCodecErr;
    for (const SampleDescription& other : table.descriptions())
        if (other.format != d->format) return noCodecErr;
    const std::uint8_t* body = d->body();
    channels_ = Get16(body + 8);
    const int bits = Get16(body + 10);
    // The rate is 16.16 fixed point and only whole hertz are kept: 0xAC440000 gives 44100.
    sampleRate_ = static_cast<int>(Get32(body + 16) >> 16);
    if (bits != 16 || channels_ < 1 || channels_ > 8 || sampleRate_ <= 0) return noCodecErr;
    bigEndian_ = d->format == FOUR_CC("twos");
    table_ = &table;
    frameCount_ = 0;
    const std::size_t frameBytes = std::size_t(channels_) * 2;
    for (std::size_t i = 0; i < table.count(); ++i) frameCount_ += table[i].size / frameBytes;
    next_ = 0;
    nextByte_ = 0;
    return noErr;
}

OSErr PcmSoundReader::Read(std::size_t maxFrames, std::vector<std::int16_t>& out,
                           std::size_t& got) {
    got = 0;
    if (!table_) return paramErr;
    const std::size_t frameBytes = std::size_t(channels_) * 2;
    const std::size_t wanted = maxFrames * frameBytes;
    while (got * frameBytes < wanted && next_ < table_->count()) {
        // A run of samples that lie back to back in one source.
        const Sample first = (*table_)[next_];
        const DataSourceRef& source = table_->SourceOf(next_);
        std::uint64_t offset = first.offset + nextByte_;
        std::size_t runBytes = first.size - nextByte_;
        std::size_t last = next_;
        // The run grows only while more bytes are wanted and the next sample starts exactly where
        // the run ends in the same source; a gap ends it and the outer loop begins another.
        while (runBytes < wanted - got * frameBytes && last + 1 < table_->count()) {
            const Sample following = (*table_)[last + 1];
            if (table_->SourceOf(last + 1) != source || following.offset != offset + runBytes)
                break;
            runBytes += following.size;
            ++last;
        }
        std::size_t take = std::min(runBytes, wanted - got * frameBytes);
        // Only whole frames are read: with 4-byte stereo frames, a run of 10 bytes gives 8.
        take -= take % frameBytes;
        // The bytes still wanted are whole frames, so 0 can only come from a run that is too
        // short, such as the odd tail left at the end of a sample.
        if (take == 0) {  // a sample smaller than a frame: skip it
            ++next_;
            nextByte_ = 0;
            continue;
        }
        buffer_.resize(take);
        // On failure the position has not moved past this run, while frames of earlier runs stay
        // in `out` and are counted in `got`.
        if (OSErr err = source->Read(offset, buffer_.data(), take); err != noErr) return err;
        for (std::size_t i = 0; i < take; i += 2) {
            const std::uint16_t v = bigEndian_ ? std::uint16_t(buffer_[i] << 8 | buffer_[i + 1])
                                               : std::uint16_t(buffer_[i + 1] << 8 | buffer_[i]);
            out.push_back(static_cast<std::int16_t>(v));
        }
        got += take / frameBytes;
        // Advance through the samples the bytes came from.
        std::size_t consumed = take + nextByte_;
        while (consumed > 0 && next_ < table_->count()) {
            const std::uint32_t size = (*table_)[next_].size;
            if (consumed >= size) {
                consumed -= size;
                ++next_;
                nextByte_ = 0;
            } else {
                nextByte_ = static_cast<std::uint32_t>(consumed);
                consumed = 0;
            }
        }
    }
    return noErr;
}
