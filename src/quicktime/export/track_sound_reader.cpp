// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/track_sound_reader.h"

#include "quicktime/export/shown_frames.h"
#include "quicktime/sound/sound_format.h"
#include "quicktime/sound/sound_track_renderer.h"

namespace {

// Feeds an encoder a track's sound by setting up a SoundTrackRenderer over the track's whole
// length and pulling frames from it. SourceFormat can be asked first for the native rate and
// channel count, Open prepares the renderer, and repeated Read calls then advance it. The format
// is judged by the description of the first sample.
const SampleDescription* FirstDescription(const TrackObject& track) {
    if (!track.media || track.media->mediaType != SoundMediaType || track.media->samples.empty())
        return nullptr;
    const SampleTable& table = track.media->samples;
    return table.Description(table[0].descriptionIndex);
}

}  // namespace

// Both are defined here because the header only declares SoundTrackRenderer, and unique_ptr needs
// the full type to delete it.
TrackSoundReader::TrackSoundReader() = default;
TrackSoundReader::~TrackSoundReader() = default;

bool TrackSoundReader::SourceFormat(const TrackObject& track, int& sampleRate, int& channels) {
    const SampleDescription* description = FirstDescription(track);
    SoundFormat format;
    if (!description || !SoundFormatFromDescription(*description, format, nullptr)) return false;
    sampleRate = format.sampleRate;
    channels = format.channels;
    return sampleRate > 0 && channels > 0;
}

OSErr TrackSoundReader::Open(const TrackObject& track, int sampleRate, int channels) {
    if (!track.movie || !FirstDescription(track)) return paramErr;
    if (sampleRate <= 0 || channels <= 0) return paramErr;
    SoundTrackRenderer::Span span;
    span.from = 0;
    span.end = TrackEndTime(track);
    renderer_ = std::make_unique<SoundTrackRenderer>();
    if (!renderer_->Open(track, track.movie->timeScale, span, fixed1, sampleRate, channels,
                         nullptr)) {
        // With the renderer dropped, a Read after a failed Open reports 0 frames.
        renderer_.reset();
        return noCodecErr;
    }
    sampleRate_ = sampleRate;
    channels_ = channels;
    return noErr;
}

void TrackSoundReader::Read(std::size_t maxFrames, std::vector<float>& out, std::size_t& got) {
    got = renderer_ ? renderer_->Render(out, maxFrames) : 0;
}
