// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/service_status.h"

// Bringing the engine up and down, in the program's order: initialise,
// enter the movie toolbox, ..., leave it, terminate.

// Checks that the engine can work (the codec libraries it was built with
// are the ones loaded and have the decoders it needs) and registers its
// components. 0 when ready; -2092 when the codec libraries cannot be used.
// `flags` is unused. May be called again after TerminateQTML. Installs the
// codec libraries' log first (codec_log.h): silent unless asked for.
[[nodiscard]] OSErr InitializeQTML(long flags);
void TerminateQTML();

// 0 once the engine is initialised; -2093 before.
[[nodiscard]] OSErr EnterMovies();
void ExitMovies();

bool IsEngineInitialized();

// What InitializeQTML checks. The default is CheckCodecLibraries; tests
// install one that fails to see the program stop at start-up. Null puts the
// default back.
using EngineCheck = OSErr (*)();
void SetEngineCheckForTesting(EngineCheck check);

// The real check: the major versions of libavcodec, libavformat, libavutil
// and libswscale at run time equal those built against, and decoders for
// H.264, MPEG-4 Part 2 and Motion JPEG exist.
[[nodiscard]] OSErr CheckCodecLibraries();
