// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/picture_pump.h"

#include <cmath>

#include "quicktime/codec/video_track_decoder.h"

// Runs a list of shown frames through one decoder, hands each picture to a callback and turns the
// count of finished frames into movie progress. PumpPictures calls ReportPart after each frame,
// and an error from decoding, callback or progress ends the loop at once.
OSErr ReportPart(MovieProgress& progress, double from, double span, std::size_t done,
                 std::size_t total) {
    constexpr std::uint64_t kUnits = 1u << 20;
    // An empty total counts as finished, which avoids dividing by zero. From 0.5 with span 0.25, 1
    // of 2 gives 0.625, sent as 655360 of 1048576 units.
    const double fraction = from + span * (total ? double(done) / double(total) : 1.0);
    return progress.Update(static_cast<std::uint64_t>(std::lround(fraction * kUnits)), kUnits);
}

OSErr PumpPictures(const TrackObject& track, const std::vector<ShownFrame>& frames,
                   MovieProgress& progress, double from, double span,
                   const std::function<OSErr(std::size_t index, const QImage& picture)>& take) {
    if (!track.media) return paramErr;
    VideoTrackDecoder decoder;
    QImage picture;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (OSErr err = decoder.PictureAt(*track.media, frames[i].mediaTime, picture); err != noErr)
            return err;
        if (OSErr err = take(i, picture); err != noErr) return err;
        if (OSErr err = ReportPart(progress, from, span, i + 1, frames.size()); err != noErr)
            return err;
    }
    return noErr;
}
