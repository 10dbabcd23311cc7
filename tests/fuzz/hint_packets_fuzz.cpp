// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The hint-track packet reader on hostile movies: whatever a movie's hint
// tracks hold, reading their packets (and seeking in them) gives packets or
// an error, never a crash, a hang or an allocation beyond the reader's
// limits. The reader is what a streaming server sends from.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "quicktime/atoms/movie_reader.h"
#include "quicktime/hint/hint_track_packets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto source = std::make_shared<MemoryDataSource>(std::vector<std::uint8_t>(data, data + size));
    std::unique_ptr<MovieObject> movie;
    if (ReadMovie(source, movie) != noErr) return 0;
    for (const HintTrackInfo& track : SendableHintTracks(*movie)) {
        HintPacketReader reader(track, 1);
        HintTrackPacket packet;
        // Bounded: a hint track of many empty samples still ends here.
        for (int i = 0; i < 4096 && reader.Next(packet) == noErr; ++i) {
        }
        (void)reader.SeekTo(track.duration / 2);
        for (int i = 0; i < 64 && reader.Next(packet) == noErr; ++i) {
        }
    }
    return 0;
}
