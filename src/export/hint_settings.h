// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/base/file_spec.h"
#include "quicktime/components/components.h"
#include "shell/counted_string.h"

// The hint exporter's settings are remembered per destination folder in
// "HintPrefs.rtm", read before its settings dialog and written after it is
// confirmed.

// "HintPrefs.rtm" as a counted name: made at start-up, released at exit;
// none outside that.
extern CountedString hintSettingsFileName;
void MakeHintSettingsFileName();
void ReleaseHintSettingsFileName();

// The settings file beside the destination: its volume and folder, the
// settings file's name. -50 without a destination, a place for the answer
// or the name; else the result of making the FileSpec (-43 while the file does
// not exist).
[[nodiscard]] OSErr HintSettingsSpec(const FileSpec* destination, FileSpec* settings);

// Hands the file's block to the exporter: 0, -43 when no block could be
// read, or the exporter's answer (a foreign block is refused).
[[nodiscard]] OSErr LoadHintSettings(ComponentInstance exporter, const FileSpec* settings);
// Writes the exporter's settings block into the file: 0 or the first error.
[[nodiscard]] OSErr SaveHintSettings(ComponentInstance exporter, const FileSpec* settings);

// Whether the exporter's component offers a settings dialog.
[[nodiscard]] bool HasSettingsDialog(ComponentInstance exporter);
