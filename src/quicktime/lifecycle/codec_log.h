// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The codec libraries' own messages (libavcodec, libavformat, libswscale)
// go through the engine, not straight to standard error: a damaged movie
// makes thousands of them, and the person running the program has no use
// for them. They are dropped unless the environment variable KAZMO_AV_LOG
// names a level (quiet, panic, fatal, error, warning, info, verbose, debug,
// trace, or FFmpeg's number for one); messages up to that level then go to
// standard error, each line marked as the codec libraries'.

inline constexpr const char* kCodecLogVariable = "KAZMO_AV_LOG";

// Installs the engine's log callback, reading KAZMO_AV_LOG once. Called at
// initialisation and by the engine's decoders and readers before they use
// the libraries; later calls do nothing.
void InstallCodecLog();

// The level a KAZMO_AV_LOG value names (FFmpeg's AV_LOG_* numbers); quiet
// (-8) for an empty, null or unknown value.
int CodecLogLevelFor(const char* value);
