// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Recovery copies: when the program is made to end (SIGTERM, SIGINT,
// SIGHUP) with movies that have unsaved changes, each is written, whole and
// self-contained, to a new file in the user's state folder; the user's own
// files are never written. The next start says which movies were recovered
// and where.

// $XDG_STATE_HOME/kazmo-clip-converter/recovered/ when XDG_STATE_HOME is an
// absolute path, else ~/.local/state/kazmo-clip-converter/recovered/; with
// a final slash. Empty when neither can be named (no HOME).
std::string RecoveryFolder();

// Writes every movie window's movie that has unsaved changes to a new file
// in RecoveryFolder() (made when missing), named after the window, and notes
// it for the next start. Shows nothing and asks nothing. Answers how many
// movies were written; a movie that cannot be written is skipped.
int WriteRecoveryCopies();

// Marks every movie window as saved, so that closing it asks nothing (once
// its changes are in a recovery copy).
void ForgetUnsavedChanges();

// At start-up: when earlier runs recovered movies, one message box names
// each with the file it is in, and the note is removed (the copies stay).
void ReportRecoveredMovies();
