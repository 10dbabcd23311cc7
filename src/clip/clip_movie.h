#pragma once

#include <string>

#include "quicktime/base/status.h"
#include "quicktime/movie/movie_types.h"

// Building a clip's movie from its frame files: the image importer takes
// temp_1.bmp of `folder` and the numbered files after it as an image
// sequence, each frame lasting one unit of a time scale equal to the clip's
// frame rate truncated to a whole number.

// The time scale of a clip's movie: the frame rate truncated towards zero
// (14.985 gives 14). 0 for rates below 1 and for rates that are no number.
TimeScale ClipMovieTimeScale(double frameRate);

// A new, active movie holding the frames; null, with `status` set, when the
// importer cannot be had or the import fails. `folder` ends in a slash.
// `progress` (may be null) is the new movie's progress procedure, called
// with `refcon` while the frames go in.
Movie ImportClipFrames(const std::string& folder, double frameRate, OSErr& status,
                       MovieProgressProcPtr progress = nullptr, long refcon = 0);
