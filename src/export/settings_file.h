// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/base/file_spec.h"
#include "quicktime/base/four_char_code.h"
#include "quicktime/base/service_status.h"
#include "quicktime/memory/handles.h"

// The hint settings file holds exactly the bytes of a settings block: no
// header of its own, its length the block's. It is recorded with file type
// 'Pref' and creator 'RTM '.

inline constexpr OSType kSettingsFileType = FOUR_CC("Pref");
inline constexpr OSType kSettingsFileCreator = FOUR_CC("RTM ");

// A settings block is a few hundred bytes; a file past this is no settings
// file of ours and is not read into memory.
inline constexpr long kMaxSettingsFileSize = 1 << 20;

// The whole file in a new block (the caller releases it), or none when it
// cannot be read (missing, unreadable, too large).
Handle ReadSettingsFile(const FileSpec* spec);

// Writes the block as the whole file: to a new file beside it, recorded
// 'Pref'/'RTM ', flushed, then renamed over the file, so a failed write
// leaves the earlier file as it was. -50 and nothing written for a missing
// or empty block or a FileSpec without a name; else 0 or the first error.
[[nodiscard]] OSErr WriteSettingsFile(Handle block, const FileSpec* spec);
