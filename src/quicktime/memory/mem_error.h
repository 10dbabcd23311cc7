// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/base/service_status.h"

// The engine's memory operations set the result that MemError answers:
// SetMemError records `err` and answers it, RecordMemError records it for
// an operation whose result is not a status (a handle, a size, nothing).
[[nodiscard]] OSErr SetMemError(OSErr err);
void RecordMemError(OSErr err);
