// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Movie-level calls: life, box, times, rates, volumes, hints, selection,
// progress procedure.
#include "quicktime/movie/movies.h"

#include <algorithm>
#include <limits>

#include "quicktime/movie/movie_errors.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/sound/movie_sound.h"

namespace {

// Reads and writes the fields of a movie object for the movie API. Calls other than creation and
// disposal pass through Check, which records the last error and stops a null movie before it is
// dereferenced; getters then answer 0 or false. Times are kept in 64 bits in movie units, and
// Clamp32 narrows returned ones, so an oversized time reads as the nearest 32-bit limit instead of
// wrapping.
TimeValue Clamp32(TimeValue64 v) {
    return static_cast<TimeValue>(std::clamp<TimeValue64>(v, std::numeric_limits<TimeValue>::min(),
                                                          std::numeric_limits<TimeValue>::max()));
}

// Sets the last error: -50 without a movie, 0 with one.
bool Check(Movie movie) {
    RecordMoviesError(movie ? noErr : paramErr);
    return movie != nullptr;
}

}  // namespace

Movie NewMovie(std::int32_t flags) {
    auto* movie = new MovieObject;
    movie->active = (flags & newMovieActive) != 0;
    RecordMoviesError(noErr);
    return movie;
}

void DisposeMovie(Movie movie) {
    RecordMoviesError(noErr);
    StopMovieSound(movie);  // its sound reads the movie while it plays
    delete movie;
}

bool GetMovieActive(Movie movie) { return Check(movie) && movie->active; }

void GetMovieBox(Movie movie, MovieRect* box) {
    // Check records success for a movie given with a null box, so the error is set again here.
    if (!Check(movie) || !box) {
        RecordMoviesError(paramErr);
        return;
    }
    *box = movie->box;
}

void SetMovieBox(Movie movie, const MovieRect* box) {
    if (!Check(movie) || !box) {
        RecordMoviesError(paramErr);
        return;
    }
    movie->box = *box;
}

TimeScale GetMovieTimeScale(Movie movie) { return Check(movie) ? movie->timeScale : 0; }

void SetMovieTimeScale(Movie movie, TimeScale scale) {
    if (!Check(movie)) return;
    // Refused before anything is converted, so a bad scale leaves edits and times in their old
    // units.
    if (scale <= 0) {
        RecordMoviesError(paramErr);
        return;
    }
    TimeScale old = movie->timeScale;
    auto convert = [&](TimeValue64& v) { v = ConvertTimeScale(v, old, scale); };
    for (auto& track : movie->tracks) {
        EditList converted;
        // Each edit is a copy and only its duration is converted; its other fields go into the new
        // list unchanged.
        for (Edit e : track->edits.edits()) {
            convert(e.duration);
            converted.Append(e);
        }
        track->edits = converted;
    }
    // These times are in movie units too and must change together with timeScale: 300 at scale 600
    // becomes 500 at scale 1000, still half a second.
    convert(movie->currentTime);
    convert(movie->posterTime);
    convert(movie->previewTime);
    convert(movie->previewDuration);
    convert(movie->selectionTime);
    convert(movie->selectionDuration);
    movie->timeScale = scale;
}

TimeValue GetMovieDuration(Movie movie) {
    return Check(movie) ? Clamp32(MovieDuration(*movie)) : 0;
}

TimeValue GetMovieTime(Movie movie, TimeRecord* now) {
    if (!Check(movie)) return 0;
    // The record gets the full 64-bit time, while the returned value is clamped.
    if (now) *now = TimeRecord{movie->currentTime, movie->timeScale, nullptr};
    return Clamp32(movie->currentTime);
}

void SetMovieTimeValue(Movie movie, TimeValue newTime) {
    if (!Check(movie)) return;
    // With a duration of 900, a request for 1000 gives 900 and one for -5 gives 0.
    movie->currentTime = std::clamp<TimeValue64>(newTime, 0, MovieDuration(*movie));
}

Fixed GetMovieRate(Movie movie) { return Check(movie) ? movie->rate : 0; }
void SetMovieRate(Movie movie, Fixed rate) {
    if (Check(movie)) movie->rate = rate;
}
void StartMovie(Movie movie) {
    if (Check(movie)) movie->rate = movie->preferredRate;
}
void StopMovie(Movie movie) {
    if (Check(movie)) movie->rate = 0;
}

Fixed GetMoviePreferredRate(Movie movie) { return Check(movie) ? movie->preferredRate : 0; }
std::int16_t GetMovieVolume(Movie movie) { return Check(movie) ? movie->volume : 0; }
void SetMovieVolume(Movie movie, std::int16_t volume) {
    if (Check(movie)) movie->volume = volume;
}
std::int16_t GetMoviePreferredVolume(Movie movie) {
    return Check(movie) ? movie->preferredVolume : 0;
}
void SetMoviePreferredVolume(Movie movie, std::int16_t volume) {
    if (Check(movie)) movie->preferredVolume = volume;
}

void SetMoviePlayHints(Movie movie, std::int32_t flags, std::int32_t mask) {
    // Bits outside the mask survive: hints 0x2 with flags 0x200 and mask 0x202 become 0x200.
    if (Check(movie)) movie->playHints = (movie->playHints & ~mask) | (flags & mask);
}
std::int32_t GetMoviePlayHints(Movie movie) { return Check(movie) ? movie->playHints : 0; }

void GetMovieSelection(Movie movie, TimeValue* selectionTime, TimeValue* selectionDuration) {
    if (!Check(movie)) return;
    if (selectionTime) *selectionTime = Clamp32(movie->selectionTime);
    if (selectionDuration) *selectionDuration = Clamp32(movie->selectionDuration);
}

void SetMovieSelection(Movie movie, TimeValue selectionTime, TimeValue selectionDuration) {
    if (!Check(movie)) return;
    // Both values are checked before either is stored, so a refused call keeps the old selection.
    // Nothing here limits it to the movie's duration.
    if (selectionTime < 0 || selectionDuration < 0) {
        RecordMoviesError(paramErr);
        return;
    }
    movie->selectionTime = selectionTime;
    movie->selectionDuration = selectionDuration;
}

TimeValue GetMoviePosterTime(Movie movie) { return Check(movie) ? Clamp32(movie->posterTime) : 0; }
void SetMoviePosterTime(Movie movie, TimeValue posterTime) {
    // A negative time becomes 0 without an error, unlike in SetMovieSelection.
    if (Check(movie)) movie->posterTime = std::max<TimeValue64>(0, posterTime);
}

void SetMovieProgressProc(Movie movie, MovieProgressProcPtr proc, long refcon) {
    if (!Check(movie)) return;
    // Stored as given, default value included. MovieProgress copies both fields when constructed,
    // so a change here does not reach a reporter already running.
    movie->progressProc = proc;
    movie->progressRefcon = refcon;
}
