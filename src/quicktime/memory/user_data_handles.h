// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/memory/handles.h"
#include "quicktime/movie/movie_types.h"

// The handle forms of the user-data calls: an item's bytes into a handle
// (resized to fit) and a handle's bytes as a new item.

// Copies the `index`-th item of `type` (0 is taken as 1) into `data`,
// resizing it to the item. -2026 when there is no such item, -50 without a
// valid handle, MemError's code when the handle cannot grow.
[[nodiscard]] OSErr GetUserData(UserData userData, Handle data, OSType type, long index);

// Appends the handle's bytes as a new item of `type`.
[[nodiscard]] OSErr AddUserData(UserData userData, Handle data, OSType type);
