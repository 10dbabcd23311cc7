// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "clip/clip_reader.h"

// The frame loop of a conversion: every whole frame of an opened clip, in
// order, read into one reused buffer and written as frame file n of
// `folder`. `onFrameWritten(n)` follows each file; when it answers false the
// loop stops there. Stops at the first frame that cannot be read or
// written; the files written before it stay, as the next clearing of the
// folder's frame files expects.
[[nodiscard]] bool WriteClipFrames(OpenedClip& clip, const std::string& folder,
                                   const std::function<bool(std::uint32_t)>& onFrameWritten,
                                   std::string& problem);
