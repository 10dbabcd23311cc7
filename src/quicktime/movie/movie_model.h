// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quicktime/movie/data_source.h"
#include "quicktime/movie/edit_list.h"
#include "quicktime/movie/movie_types.h"
#include "quicktime/movie/raw_atom.h"
#include "quicktime/movie/sample_table.h"
#include "quicktime/movie/user_data.h"

// The records behind the opaque Movie, Track, Media and UserData handles.
// The program's Parts use only the functions of movies.h and
// movie_files.h; the engine's own folders (importers, drawing, export,
// the controller) may read these records directly and change them through
// those functions.

// A 3x3 transformation as stored in movie and track headers: a, b, u, c, d,
// v, x, y, w; a b c d x y are 16.16, u v w are 2.30.
using Matrix = std::array<std::int32_t, 9>;
inline constexpr Matrix kIdentityMatrix = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};

struct UserDataObject {
    UserDataList list;
};

struct MediaObject {
    TrackObject* track = nullptr;
    OSType mediaType = 0;  // handler subtype: 'vide', 'soun', 'hint', ...
    TimeScale timeScale = 600;
    std::uint16_t language = 0;  // packed ISO-639-2/T, or a Macintosh code
    std::uint16_t quality = 0;
    std::uint32_t creationTime = 0;  // seconds since 1904, 0 = not yet written
    std::uint32_t modificationTime = 0;
    std::string handlerName;              // the media handler's name, as read
    RawAtom mediaInfoHeader;              // 'vmhd', 'smhd', 'gmhd' (+ 'gmin'...), as read
    std::vector<RawAtom> extraMdiaAtoms;  // unknown children of 'mdia'
    std::vector<RawAtom> extraMinfAtoms;  // unknown children of 'minf'
    std::vector<RawAtom> extraStblAtoms;  // unknown children of 'stbl' ('sdtp', 'sgpd'...)
    SampleTable samples;
};

// One named reference of a track to others ('hint' from a hint track to the
// track it hints), by track id.
struct TrackReference {
    OSType type = 0;
    std::vector<std::uint32_t> trackIds;

    friend bool operator==(const TrackReference&, const TrackReference&) = default;
};

// Track header flags.
inline constexpr std::uint32_t kTrackEnabled = 0x1;
inline constexpr std::uint32_t kTrackInMovie = 0x2;
inline constexpr std::uint32_t kTrackInPreview = 0x4;
inline constexpr std::uint32_t kTrackInPoster = 0x8;

struct TrackObject {
    MovieObject* movie = nullptr;
    std::uint32_t id = 0;  // unique in its movie, from 1
    std::uint32_t flags = kTrackEnabled | kTrackInMovie | kTrackInPreview;
    std::int16_t layer = 0;
    std::int16_t alternateGroup = 0;
    std::int16_t volume = 0;  // 8.8; 0x100 for sound tracks
    Matrix matrix = kIdentityMatrix;
    Fixed width = 0;  // 16.16 pixels
    Fixed height = 0;
    std::uint32_t creationTime = 0;
    std::uint32_t modificationTime = 0;
    EditList edits;  // in the movie's time scale
    std::unique_ptr<MediaObject> media;
    std::vector<TrackReference> references;
    UserDataObject userData;
    std::vector<RawAtom> extraAtoms;  // unknown children of 'trak'

    bool enabled() const { return flags & kTrackEnabled; }
};

struct MovieObject {
    TimeScale timeScale = 600;
    Fixed preferredRate = fixed1;
    std::int16_t preferredVolume = 0x100;  // 8.8
    std::int16_t volume = 0x100;           // current; negative when muted
    Fixed rate = 0;                        // current playing rate (0 stopped)
    Matrix matrix = kIdentityMatrix;
    MovieRect box;
    TimeValue64 currentTime = 0;
    TimeValue64 posterTime = 0;
    TimeValue64 previewTime = 0;
    TimeValue64 previewDuration = 0;
    TimeValue64 selectionTime = 0;
    TimeValue64 selectionDuration = 0;
    std::int32_t playHints = 0;
    bool active = false;
    std::uint32_t creationTime = 0;  // seconds since 1904, 0 = not yet written
    std::uint32_t modificationTime = 0;
    std::uint32_t nextTrackId = 1;
    std::vector<std::unique_ptr<TrackObject>> tracks;
    UserDataObject userData;
    std::vector<RawAtom> extraAtoms;  // unknown children of 'moov'

    MovieProgressProcPtr progressProc = nullptr;
    long progressRefcon = 0;

    // The movie file the movie was read from or last flattened into; an
    // update in place writes here. Null for a movie made in memory.
    std::shared_ptr<FileDataSource> file;

    // Left to the drawing code: the port (and device) the movie draws into
    // and whatever it caches for drawing (decoders); released with the movie.
    void* port = nullptr;
    void* device = nullptr;
    std::shared_ptr<void> renderState;
};

// The movie's duration (the longest track's edit list), in movie units.
TimeValue64 MovieDuration(const MovieObject& movie);
// The track's duration (its edit list), in movie units.
TimeValue64 TrackDuration(const TrackObject& track);
