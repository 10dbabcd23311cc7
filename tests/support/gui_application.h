// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Makes the process's QGuiApplication (offscreen) if there is none yet, for
// tests whose code measures or draws text. It lives until the process ends.
void EnsureGuiApplication();
