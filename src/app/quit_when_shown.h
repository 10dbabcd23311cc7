// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Display;

// The end of a benchmark run (`--quit-when-shown`): runs what start-up left
// queued (the movies of the command line open, windows paint), lets the
// display put every window on the screen, then sends the frame the Quit
// command, as Ctrl+Q does, for the message loop to carry out.
void QuitOnceShown(Display& display);
