// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "command_line.h"
#include "export_options.h"

// kvdconvert -j N: several clips converted at once, each in a process of
// its own (this program again, for the one clip, with JSON events on its
// standard output), so that each conversion keeps the movie engine's
// process-wide state to itself and the memory grows with N only.
//
// The run keeps the rules of one clip after the other: each movie placed as
// it would be, two clips of one destination one after the other (the second
// refused without -f), --skip-existing passing over what exists, a clip
// that fails not stopping the others, exit status 1 when any failed. A stop
// request (Ctrl+C, SIGTERM, SIGHUP) is passed on to every running clip,
// which removes what it wrote, and no further clip is begun.

// The processors this process may run on.
std::size_t ProcessorCount();

// Converts the settings' clips, `jobs` at once; answers the exit status.
int RunBatch(const ConvertSettings& settings, const ExportOptions& options, int jobs);
