// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of other containers on hostile bytes: any input gives a movie
// or an error, never a crash, a hang or an allocation beyond what the input
// can hold. A movie that is read has the first pictures of each track
// decoded, since the decoder gets the descriptions and samples the reader
// built.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "quicktime/codec/video_track_decoder.h"
#include "quicktime/demux/foreign_movie.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto source = std::make_shared<MemoryDataSource>(std::vector<std::uint8_t>(data, data + size));
    std::unique_ptr<MovieObject> movie;
    if (!IsForeignMovieFile(source) || ReadForeignMovie(source, movie) != noErr) return 0;
    for (const auto& t : movie->tracks) {
        if (!t->media) continue;
        const SampleTable& s = t->media->samples;
        VideoTrackDecoder decoder;
        QImage picture;
        for (std::size_t i = 0; i < s.count() && i < 4; ++i) {
            const Sample sample = s[i];
            (void)decoder.PictureAt(*t->media, sample.startTime + sample.compositionOffset,
                                    picture);
        }
    }
    return 0;
}
