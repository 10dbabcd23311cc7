// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/base/service_status.h"
#include "quicktime/movie/movie_types.h"

// The Hint command (Ctrl+3): a copy of the movie with RTP hint tracks, in
// a file the person names, written by the hint exporter with the settings
// remembered in the destination folder's "HintPrefs.rtm" (and, when
// `allowSettingsDialog`, its settings dialog, whose confirmed settings are
// written back there). A file being replaced is replaced only once the
// hinted copy is complete: a cancelled dialog, a stop in the progress
// window or a failure leaves it as it was. Nothing happens without a movie.
// 0, -128 when the person cancelled or stopped, or the first error.
[[nodiscard]] OSErr HintMovie(Movie movie, bool allowSettingsDialog);
