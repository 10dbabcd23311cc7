// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/movie/movie_progress.h"

#include "base/stop_request.h"
#include "quicktime/movie/movies.h"

namespace {
// Turns the stages of a long operation into messages for one movie's progress procedure. The
// constructor copies the procedure and refcon from the movie, Begin opens, Update passes on coarse
// steps, and the destructor closes. The display below is shared by the process and read only when
// a reporter is constructed.
MovieProgressProcPtr defaultDisplay = nullptr;
}  // namespace

MovieProgressProcPtr SetDefaultMovieProgressDisplay(MovieProgressProcPtr display) {
    MovieProgressProcPtr old = defaultDisplay;
    defaultDisplay = display;
    return old;
}

MovieProgress::MovieProgress(Movie movie, std::int16_t operation)
    : movie_(movie), operation_(operation) {
    if (!movie) return;
    proc_ = movie->progressProc;
    refcon_ = movie->progressRefcon;
    // The default value is the address -1, which cannot be called, so it is replaced here; with no
    // display set, proc_ becomes null.
    if (proc_ == DefaultMovieProgressProc()) proc_ = defaultDisplay;
}

MovieProgress::~MovieProgress() {
    if (open_) (void)proc_(movie_, movieProgressClose, operation_, 0, refcon_);
}

OSErr MovieProgress::Send(std::int16_t message, Fixed fraction) {
    OSErr answer = proc_(movie_, message, operation_, fraction, refcon_);
    if (answer == noErr) return noErr;
    return answer == userCanceledErr ? userCanceledErr : progressProcAborted;
}

OSErr MovieProgress::Begin() {
    if (StopRequested()) return userCanceledErr;
    if (!proc_) return noErr;
    // Set before sending, so the destructor sends close even when open is answered with an error.
    open_ = true;
    return Send(movieProgressOpen, 0);
}

OSErr MovieProgress::Update(std::uint64_t done, std::uint64_t total) {
    // A stop asked for by a signal ends the operation as Stop does, with or
    // without a procedure to report to.
    if (StopRequested()) return userCanceledErr;
    if (!open_) return noErr;
    Fixed fraction = total == 0 ? fixed1
                                : static_cast<Fixed>((static_cast<__int128>(done) * fixed1) /
                                                     static_cast<__int128>(total));
    if (fraction > fixed1) fraction = fixed1;
    // 1/256 is 256 in 16.16: after 1000, 1200 is held back and 1256 is sent.
    if (fraction != fixed1 && lastSent_ >= 0 && fraction - lastSent_ < fixed1 / 256) return noErr;
    if (fraction == lastSent_) return noErr;
    lastSent_ = fraction;
    return Send(movieProgressUpdatePercent, fraction);
}
