// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Start-up, once the files named on the command line are open: the
// progress window's procedures become the ones every movie and still image
// opened from now on is given (their movies got none), and its picture
// item's drawing procedure is set.
void MakeProgressProceduresKnown();
