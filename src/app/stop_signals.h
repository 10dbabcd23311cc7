// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SIGTERM, SIGINT and SIGHUP end the program within a second, and first put
// every movie with unsaved changes into a recovery copy
// (documents/recovery_copies.h). The handler only records the stop and
// wakes the user-interface thread; that thread acts on it where it is safe:
// - an operation in progress (export, save, import) ends at its next
//   progress report as a press on Stop ends it, leaving the old file;
// - a modal dialog on the screen is cancelled;
// - the message loop, at its next turn, ends.
// No library takes these signals from the program (SDL's are refused where
// the sound output starts). SIGXFSZ is ignored, so that a write past the
// file-size limit fails as a full disk does and the program goes on.

// Installs the handlers and the watch on the message loop. Call once, after
// the real screen is up.
void WatchForStopSignals();

// After the message loop has ended: when a stop ended it, writes the
// recovery copies and answers 1; otherwise answers `exitCode`. Either way
// this run's work folder goes, with what is left in it.
[[nodiscard]] int FinishRun(int exitCode);
