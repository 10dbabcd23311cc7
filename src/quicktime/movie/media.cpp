// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Media calls: creation, time scale and type, sample descriptions, samples.
#include <algorithm>
#include <limits>

#include "quicktime/movie/movie_errors.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"

namespace {

// Creates a track's one media and gives access to its time scale, type, sample descriptions and
// samples. Calls that return a plain value go through Check, which records paramErr for a null
// handle and noErr otherwise, so a caller can tell a real 0 from a failure by the recorded error.
// Calls that return OSErr use SetMoviesError instead. AddMediaSample wraps its bytes in a memory
// source and continues in AddMediaSampleReference, so both append at the end of the media.
bool Check(const void* handle) {
    RecordMoviesError(handle ? noErr : paramErr);
    return handle != nullptr;
}

}  // namespace

Media NewTrackMedia(Track track, OSType mediaType, TimeScale scale) {
    if (!Check(track)) return nullptr;
    // A track holds one media at most; a second request fails and leaves the first as it was.
    if (track->media || scale <= 0) {
        RecordMoviesError(paramErr);
        return nullptr;
    }
    track->media = std::make_unique<MediaObject>();
    track->media->track = track;
    track->media->mediaType = mediaType;
    track->media->timeScale = scale;
    return track->media.get();
}

Media GetTrackMedia(Track track) {
    if (!Check(track)) return nullptr;
    if (!track->media) RecordMoviesError(invalidMedia);
    return track->media.get();
}

TimeScale GetMediaTimeScale(Media media) { return Check(media) ? media->timeScale : 0; }
OSType GetMediaType(Media media) { return Check(media) ? media->mediaType : 0; }

TimeValue GetMediaDuration(Media media) {
    if (!Check(media)) return 0;
    // The table counts in 64 bits; a longer duration is reported as the largest TimeValue instead
    // of wrapping round.
    return static_cast<TimeValue>(
        std::min<TimeValue64>(media->samples.duration(), std::numeric_limits<TimeValue>::max()));
}

long GetMediaSampleCount(Media media) {
    return Check(media) ? static_cast<long>(media->samples.count()) : 0;
}

long GetMediaSampleDescriptionCount(Media media) {
    return Check(media) ? static_cast<long>(media->samples.descriptions().size()) : 0;
}

OSErr GetMediaSampleDescription(Media media, long index, SampleDescription* out) {
    if (!media || !out) return SetMoviesError(paramErr);
    // Indexes count from 1. A negative one becomes a huge size_t here, and the index < 1 test
    // below refuses it whatever was looked up.
    const SampleDescription* d = media->samples.Description(static_cast<std::size_t>(index));
    if (!d || index < 1) return SetMoviesError(badDataRefIndex);
    *out = *d;
    return SetMoviesError(noErr);
}

OSErr AddMediaSampleDescription(Media media, const SampleDescription& description, long* index) {
    if (!media || description.bytes.size() < 16) return SetMoviesError(paramErr);
    // Samples refer to descriptions by a 16-bit index counted from 1, so 65535 is the last one
    // possible.
    if (media->samples.descriptions().size() >= 0xFFFF) return SetMoviesError(paramErr);
    std::uint16_t i = media->samples.AddDescription(description);
    if (index) *index = i;
    return SetMoviesError(noErr);
}

OSErr AddMediaSampleReference(Media media, const DataSourceRef& source, std::uint64_t offset,
                              std::uint32_t size, TimeValue duration, long descriptionIndex,
                              std::int16_t sampleFlags, TimeValue* sampleTime) {
    if (!media || !source || duration <= 0 || descriptionIndex < 1 || descriptionIndex > 0xFFFF)
        return SetMoviesError(paramErr);
    // Read before appending, since the new sample starts where the media ended: with 300 units
    // present, a sample of 100 is reported at 300.
    TimeValue64 start = media->samples.duration();
    OSErr err = media->samples.Append(source, offset, size, static_cast<std::uint32_t>(duration),
                                      static_cast<std::uint16_t>(descriptionIndex),
                                      (sampleFlags & mediaSampleNotSync) == 0);
    if (err == noErr && sampleTime)
        *sampleTime = static_cast<TimeValue>(
            std::min<TimeValue64>(start, std::numeric_limits<TimeValue>::max()));
    return SetMoviesError(err);
}

OSErr AddMediaSample(Media media, const void* data, std::uint32_t size, TimeValue duration,
                     long descriptionIndex, std::int16_t sampleFlags, TimeValue* sampleTime) {
    if (!media || (!data && size > 0)) return SetMoviesError(paramErr);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The bytes are copied, so the caller may free `data` afterwards. Each such sample has a
    // source of its own, hence offset 0.
    auto source =
        std::make_shared<MemoryDataSource>(std::vector<std::uint8_t>(bytes, bytes + size));
    return AddMediaSampleReference(media, source, 0, size, duration, descriptionIndex, sampleFlags,
                                   sampleTime);
}
