// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "quicktime/demux/stream_packets.h"
#include "quicktime/movie/data_source.h"

struct AVFormatContext;

// Matroska's frames as the demuxer gives them, found from the block
// headers (and, for video, each picture's bytes read in place) without
// demuxing: for files whose chosen streams are all sound the demuxer passes
// on unparsed and unchanged, whose frames each say how many audio frames
// they hold, or H.264 stored with lengths (as in MPEG-4 files) that does
// not reorder its pictures, whose key flags come from the same parser
// libavformat runs. Fills the streams' locations and frames (sound) or
// times, locations and key flags (video); false, with the streams as they
// were, on anything else, and the file is then demuxed.
[[nodiscard]] bool WalkMatroska(const AVFormatContext* fc, const DataSource& source,
                                std::vector<StreamPackets>& streams);
