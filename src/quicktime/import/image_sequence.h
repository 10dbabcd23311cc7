// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The files of an image sequence that starts at `first` (a path): `first`
// itself, then the files of the same folder, prefix and extension numbered
// n + 1, n + 2, ... (without leading zeros) while each exists as a plain
// file. Without a number before its extension, the sequence is `first`
// alone. At most `limit` files.
std::vector<std::string> ImageSequenceFrom(const std::string& first, std::size_t limit);
