// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "win/drop_api.h"

// Files dropped on the frame or on a movie window (the drop reaches the
// frame through its parents). A clip is imported as File, Import imports
// one, after the same Close All; every other file opens as Ctrl+O or
// Ctrl+1 opens a file, so any movie or image the engine reads. An import
// closes every window, so only the first clip of a drop is imported, and
// before the other files open; further clips are passed over.

// The dropped paths in the order they are handled: the first clip, then
// the other files in the order dropped.
std::vector<std::string> DroppedFilesInOrder(const std::vector<std::string>& paths);

// Reads and releases the drop, then imports and opens as above.
void OpenDroppedFiles(HDROP drop);
