// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include "quicktime/movie/movie_types.h"

// Playing a movie's sound: what the movie controller calls to hear a movie.
// All calls are made on the user-interface thread.
//
// The movie's enabled sound tracks are decoded, followed through their edit
// lists, resampled to the output (sped up or slowed down by the rate) and
// mixed into the program's one audio device with the movie's current volume
// (nothing while it is negative, i.e. muted) and each track's volume. While
// the sound plays, its clock says which movie time the device is playing, so
// the picture can follow the sound. With no device, or one that goes away,
// the movie is silent and the clock follows the wall clock instead.
//
// The engine's edits (inserting, deleting, restoring an edit state) stop the
// movie's sound themselves before they change what it reads.

// True when the movie has an enabled sound track with samples.
bool MovieHasSound(Movie movie);

// The span of movie time the sound plays: from `start` to `end`
// (exclusive; -1 for the movie's end), going on at `start` again after the
// end when `looping`.
struct MovieSoundSpan {
    TimeValue64 start = 0;
    TimeValue64 end = -1;
    bool looping = false;
};

// Starts (or restarts) the movie's sound at `movieTime`, at `rate` (16.16;
// 1.0 normal speed). A negative rate (a palindrome's way back) plays the
// sound backward, down to the span's start, with the clock running
// backwards; 0 stops. `span` may be null
// for the whole movie, not looping.
void StartMovieSound(Movie movie, TimeValue64 movieTime, Fixed rate,
                     const MovieSoundSpan* span = nullptr);

// Silences the movie at once (scrubbing, stepping, stopping). Harmless when
// it is not playing.
void StopMovieSound(Movie movie);

// The movie time the sound plays now, in the movie's time scale; false when
// its sound is not started. Also takes up changes of the movie's and the
// tracks' volumes.
bool GetMovieSoundTime(Movie movie, TimeValue64* movieTime);

// True when the sound has played to the end of a span that does not loop.
bool MovieSoundFinished(Movie movie);

// Takes up changes of the movie's current volume and the track volumes.
void UpdateMovieSoundVolume(Movie movie);

// Stops every movie's sound and closes the audio device (at the end of the
// program; the next sound opens it again).
void CloseSoundOutput();

// The wall clock (seconds) the sound clock follows without a device; a test
// sets its own. An empty function restores the system's steady clock.
void SetSoundWallClock(std::function<double()> clock);

// How often the device asked for more of the movie's sound than was
// rendered yet (each a short gap), since it started.
std::uint64_t MovieSoundUnderruns(Movie movie);

// Whether the movie's sound reaches an audio device now (false while it
// plays silent).
bool MovieSoundAudible(Movie movie);
