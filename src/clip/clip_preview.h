// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

struct FilePreview;

// What the open dialog shows of a clip: its first frame fitted to
// `width` x `height`, its size in pixels, its length and frame rate, and how
// many frames it holds. A clip the reader refuses is described by the words
// of its fault, without a picture. False for a file whose name is not a
// clip's.
//
// Bounded whatever the header claims: only the rows of the first frame that
// the picture needs are read, one row's pixels at a time, and a named pipe
// or device is refused without waiting.
[[nodiscard]] bool DescribeClipPreview(const std::string& path, int width, int height,
                                       FilePreview& preview);
