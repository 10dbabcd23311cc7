// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/base/service_status.h"

// The status code for an errno value of a failed file operation.
[[nodiscard]] OSErr FileErrorFromErrno(int error);
