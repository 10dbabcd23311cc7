// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/controller/controller_object.h"
#include "quicktime/movie/movies.h"
#include "quicktime/sound/movie_sound.h"
#include "win/message_api.h"

// The movie's sound while the controller plays it. While the sound reaches a
// device, the sound's clock is the movie's clock; without one (or when the
// device goes away) the controller's own clock goes on from where the sound
// was, so the picture never waits for a silent sound.

void MovieControllerObject::StartSound() {
    soundDriven = false;
    const Fixed rate = GetMovieRate(movie);
    if (rate == 0 || !MovieHasSound(movie)) {
        StopSound();
        return;
    }
    TimeValue low = 0, high = 0;
    PlayBounds(&low, &high);
    // A palindrome turns at the ends itself; a plain loop wraps in the sound.
    MovieSoundSpan span{low, high, looping && !palindrome};
    StartMovieSound(movie, GetMovieTime(movie, nullptr), rate, &span);
    soundStarted = true;
}

void MovieControllerObject::StopSound() {
    soundDriven = false;
    soundStarted = false;
    StopMovieSound(movie);
}

bool MovieControllerObject::SoundTime(TimeValue64* time) {
    TimeValue64 now = 0;
    const bool started = GetMovieSoundTime(movie, &now);
    if (started && MovieSoundAudible(movie)) {
        soundDriven = true;
        *time = now;
        return true;
    }
    if (soundDriven || (soundStarted && !started)) {
        // The sound went silent or was stopped under the controller (by an
        // edit): its own clock goes on from the sound's last time.
        anchorMs = GetTickCount();
        anchorTime = started ? static_cast<TimeValue>(now) : GetMovieTime(movie, nullptr);
        anchorRate = GetMovieRate(movie);
    }
    soundDriven = false;
    soundStarted = started;
    return false;
}
