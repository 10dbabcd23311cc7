// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "quicktime/movie/data_source.h"
#include "quicktime/movie/movie_model.h"

// Movie files of other containers (AVI, Matroska and WebM, MPEG transport
// streams, and whatever else libavformat demuxes), read into the same movie
// model as QuickTime files: a video track per video stream whose codec the
// engine's decoders take, and a sound track per sound stream a QuickTime
// sound description can describe (PCM, AAC, MP3, AC-3, ...; see
// foreign_sound.h), each with its time scale (a sound track's is its sample
// rate), sample description and samples. Samples refer to their bytes in
// the file where the container stores them whole and unchanged; otherwise
// (a transport stream's packets are cut into 188-byte pieces; H.264 in
// start-code form is rewritten with lengths; ADTS headers are stripped from
// AAC) they are copied into a spool file. A stream that starts later than
// the earliest one keeps its distance through an empty edit at the head of
// its track. Streams of other kinds or codecs are left out.

// True when libavformat recognises the bytes as a container of its own
// that is not a QuickTime or MPEG-4 file (those are the engine's reader's)
// and not a single image (the graphics importers' business).
bool IsForeignMovieFile(const DataSourceRef& source);

// Reads the movie. -2010 for a file that is truncated or malformed beyond
// reading, or holds no stream that becomes a track; -108 when it
// would take more than its own size in packets; read errors pass through.
[[nodiscard]] OSErr ReadForeignMovie(const DataSourceRef& source,
                                     std::unique_ptr<MovieObject>& movie);

// How the packets are found: from the container's headers alone where the
// reader knows them to give the same movie (Matroska files of sound and of
// H.264 that does not reorder its pictures, see matroska_blocks.h), or by
// demuxing every packet with its data.
// `fromHeaders` (may be null) tells which way it went.
enum class ForeignPacketSearch { kHeadersWhereSure, kDemuxEveryPacket };
[[nodiscard]] OSErr ReadForeignMovie(const DataSourceRef& source,
                                     std::unique_ptr<MovieObject>& movie,
                                     ForeignPacketSearch search, bool* fromHeaders = nullptr);
