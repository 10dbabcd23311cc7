// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "clip/clip_frame_source.h"

#include "quicktime/base/status.h"
#include "quicktime/movie/movie_types.h"

// Building a clip's movie from its frame files: the image importer takes
// temp_1.bmp of `folder` and the numbered files after it as an image
// sequence, each frame lasting one unit of a time scale equal to the clip's
// frame rate truncated to a whole number. The frames are linked, not
// copied, where the system's temporary folder is on the same file system:
// the movie then costs no second copy of them on the disk, and outlives the
// files' removal all the same.

// The time scale of a clip's movie: the frame rate truncated towards zero
// (14.985 gives 14). 0 for rates below 1, for rates whose whole part a time
// scale cannot hold (2147483648 and up, infinity) and for rates that are no
// number.
TimeScale ClipMovieTimeScale(double frameRate);

// A new, active movie holding the frames; null, with `status` set, when the
// importer cannot be had or the import fails. `folder` ends in a slash.
// `progress` (may be null) is the new movie's progress procedure, called
// with `refcon` while the frames go in.
Movie ImportClipFrames(const std::string& folder, double frameRate, OSErr& status,
                       MovieProgressProcPtr progress = nullptr, long refcon = 0);

// The same movie built straight from the clip's frames, with no frame files:
// one track whose samples refer to `frames`, each lasting one unit of the
// whole frame rate, at the depth the image importer would choose. Null, with
// `status` set, when a movie call fails.
Movie BuildClipMovieFromFrames(const std::shared_ptr<ClipFrameSource>& frames,
                               const ClipHeader& header, std::uint32_t frameCount, OSErr& status);
