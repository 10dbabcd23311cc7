#include "clip/clip_movie.h"

#include <cmath>

#include "clip/work_folder.h"
#include "quicktime/base/file_spec.h"
#include "quicktime/base/four_char_code.h"
#include "quicktime/components/components.h"
#include "quicktime/import/movie_import.h"
#include "quicktime/movie/movies.h"

TimeScale ClipMovieTimeScale(double frameRate) {
    if (!(frameRate >= 1.0)) return 0;  // also NaN
    if (frameRate >= 2147483647.0) return 2147483647;
    return static_cast<TimeScale>(std::trunc(frameRate));
}

Movie ImportClipFrames(const std::string& folder, double frameRate, OSErr& status,
                       MovieProgressProcPtr progress, long refcon) {
    const TimeScale fps = ClipMovieTimeScale(frameRate);
    ComponentInstance importer = OpenDefaultComponent(FOUR_CC("eat "), FOUR_CC("grip"));
    if (importer == nullptr) {
        status = paramErr;
        return nullptr;
    }
    FileSpec first;
    Movie movie = nullptr;
    status = MovieImportSetImageSequence(importer, true);
    if (status == noErr) status = MovieImportSetSampleDuration(importer, 1, fps);
    if (status == noErr && !SetFileSpecPath(first, FrameFilePathIn(folder, 1))) status = paramErr;
    if (status == noErr) {
        movie = NewMovie(newMovieActive);
        if (progress) SetMovieProgressProc(movie, progress, refcon);
        status = MovieImportFile(importer, &first, movie, nullptr, nullptr, 0, nullptr, 0, nullptr);
        if (status != noErr) {
            DisposeMovie(movie);
            movie = nullptr;
        }
    }
    (void)CloseComponent(importer);
    return movie;
}
