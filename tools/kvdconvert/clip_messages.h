// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "clip/clip_reader.h"

// What kvdconvert tells a person about a clip, the same in every mode.

// The program's own gate: a file is taken for a clip by its name alone.
// False, with the program's message in `problem`, for any other name.
bool AcceptClipName(const std::string& path, std::string& problem);

// On standard error, when the clip holds fewer whole frames than it
// announces; `doing` says what happens to those it holds ("reading").
void ReportShortClip(const OpenedClip& clip, const char* doing);
