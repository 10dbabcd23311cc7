// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/stop_request.h"  // StopRequested

// Ctrl+C (SIGINT), SIGTERM and a closed terminal (SIGHUP) ask the process to
// stop: conversions check between frames, and the movie engine's exports
// and hints at each progress report; each cleans up what it wrote before
// it ends.
void WatchForStopRequests();
