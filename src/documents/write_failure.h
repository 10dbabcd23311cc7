// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "quicktime/base/status.h"

// Telling the person that a write they confirmed failed: Save, Save As, an
// export or a hinted copy. The engine answers status codes; the words are
// made here. A cancel, or a Stop in the progress window, is the person's
// own doing and is told nothing.

enum class WriteKind { kSave, kSaveAs, kExport, kHint };

// True for the statuses that end a write without a word: success, a cancel
// and a stopped progress.
bool IsQuietEnd(OSErr status);

// The reason for `status` as one sentence a person reads ("The disk is
// full.").
std::string WriteFailureReason(OSErr status);

// The whole message: what was not written, to which file, and why. A
// failed write over a folder says the folder is in the way.
std::string WriteFailureText(WriteKind kind, const std::string& path, OSErr status);

// Shows the message over the frame, through the prompter as every message
// box of the program; nothing for a quiet end.
void ReportWriteFailure(WriteKind kind, const std::string& path, OSErr status);
