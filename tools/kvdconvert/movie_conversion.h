#pragma once

#include <string>

// Converting one clip into a movie file, the way the program's Import
// command builds its movie: the frames as bitmaps in a private work folder,
// imported as an image sequence at the clip's whole frame rate, then
// flattened into a self-contained, fast-start movie.

struct MovieConversion {
    std::string clipPath;
    std::string moviePath;
    bool replace = false;  // an existing movie file may be replaced
};

// Converts; false with `problem` set when the clip is refused or the movie
// cannot be written. A failed conversion leaves no movie file behind and an
// earlier file of that name as it was. `announce` is printed on standard
// output when done.
[[nodiscard]] bool ConvertClipToMovie(const MovieConversion& job, std::string& announce,
                                      std::string& problem);

// The movie file for a clip: the clip's name with ".mov" for its ".kvd"
// (or added, when the name has no such ending), in `folder` or beside the
// clip when `folder` is empty.
std::string MoviePathForClip(const std::string& clipPath, const std::string& folder);

// Whether the process was asked to stop (Ctrl+C); conversions check it
// between frames and from the movie engine's progress.
bool StopRequested();
void WatchForStopRequests();
