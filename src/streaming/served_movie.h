// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "quicktime/hint/hint_track_packets.h"
#include "quicktime/movie/movie_model.h"

// A movie as the server holds it while it serves: the movie, its hint
// tracks, and the lock under which the streams read its data. Each
// session's streams keep it alive while they exist, so a stream closing
// late never reads a disposed movie.
struct ServedMovie {
    std::string name;  // the URL path part, already escaped
    std::shared_ptr<MovieObject> movie;
    std::vector<HintTrackInfo> tracks;
    TimeValue64 durationNs = 0;  // the movie's, the period of a loop
    bool loop = false;
    // The movie engine is read from one thread at a time.
    std::mutex reading;
    // Told about a hint track that cannot be read on (the stream ends there).
    std::function<void(const std::string&)> warn;
    // Streams alive, so that shutting down can wait for the last.
    std::shared_ptr<std::atomic<int>> liveStreams;
};
