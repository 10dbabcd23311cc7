// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// New: an empty movie in a new window, named by the path "C:\untitled.mov"
// without a file behind it, so that its first Save asks for one. True when
// a window shows it.
[[nodiscard]] bool NewMovieDocument();
