// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/file_spec.h"
#include "quicktime/components/components.h"
#include "quicktime/movie/movie_types.h"

// Movie importers ('eat ' components). The engine's own is the image
// importer, 'eat '/'grip': still images, or with the image-sequence switch
// on, a numbered run of them, become uncompressed RGB ('raw ') video frames
// of a track, one sample per image lasting the sample duration: 24-bit when
// the width is a multiple of 4, otherwise 32-bit with an opaque alpha, so
// that every reader decodes them alike. The movie does not depend on the
// image files afterwards, and a long sequence does not sit in memory: the
// frame bytes are copied into a spool file, or, with frame linking on,
// uncompressed 24-bit bitmaps are hard-linked into a private folder and
// converted as they are read (LinkedFramesDataSource), at no second copy
// on the disk.
//
// The sequence is the chosen file and the files in its folder with the same
// prefix and extension whose numbers follow its number, written without
// leading zeros, up to the first missing number: temp_1.bmp, temp_2.bmp,
// ... A name without a number is a sequence of one.
//
// Each call answers -3000 for an instance that is not an open movie
// importer.

// Each image lasts `duration` units of a time scale of `scale` units per
// second (the media's time scale of a new track). -50 when either is not
// positive; the earlier setting stays. The default is 1 at scale 10.
[[nodiscard]] OSErr MovieImportSetSampleDuration(ComponentInstance importer, TimeValue duration,
                                                 TimeScale scale);

// Switches image-sequence import on (true) or off (the default).
[[nodiscard]] OSErr MovieImportSetImageSequence(ComponentInstance importer, bool on);

// Switches frame linking on (true) or off (the default). On, for image
// files that are the caller's own and are never rewritten in place while a
// movie may use them (a clip conversion's frame files): uncompressed 24-bit
// bitmaps are linked, not copied, when the first of them can be linked in
// the system's temporary folder (the same file system); other images are
// copied as ever. Off, every frame is copied, so that a movie keeps its
// frames whatever later happens to the files.
[[nodiscard]] OSErr MovieImportSetFrameLinking(ComponentInstance importer, bool on);

// Imports `file` into `movie`: into a new video track, or into the media of
// `targetTrack` when given (its media's time scale then counts), at movie
// time `atTime`. `usedTrack`, `addedDuration` (movie units) and `outFlags`
// (may each be null) report what happened. The movie's progress procedure
// gets open, updates and close (operation 11) as the images go in; when it
// stops the import, or an image cannot be read or decoded, the movie is
// left as it was and the result is -128/-2019 or the failure's code (-43
// for a missing file, -2003 for a file that is no image, -8969 for a
// damaged one).
[[nodiscard]] OSErr MovieImportFile(ComponentInstance importer, const FileSpec* file, Movie movie,
                                    Track targetTrack, Track* usedTrack, TimeValue atTime,
                                    TimeValue* addedDuration, long inFlags, long* outFlags);

// Registers the image importer (done by the component registry).
void RegisterImageMovieImporter();
