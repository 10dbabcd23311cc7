// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/base/service_status.h"
#include "quicktime/file_dialogs/standard_file.h"

// Ctrl+1: the person picks any file that is not a movie; it is opened as a
// document, which converts it into a movie in a new window. 0 once a file
// was chosen, -128 when the dialog was cancelled, or the dialog's error.
[[nodiscard]] OSErr OpenForConversion();

// The dialog's filter: folders show; a file whose type reads 'MooV' is
// hidden, whatever its name; a file whose type cannot be read shows.
[[nodiscard]] bool NotMovieFileFilter(CInfoPBRec* entry);
