// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Quitting: every movie window asked to close in turn, then the frame.

// The Quit command (Ctrl+Q, and the frame's close box): marks the Quit,
// clears the work folder, closes every movie window (a Cancel in a save
// prompt ends the Quit there), and when none refused, closes the frame,
// which ends the message loop.
void QuitApplication();

// What the frame's destruction and a Quit leave behind them: the work
// folder's frame files go.
void ShutdownCleanup();
