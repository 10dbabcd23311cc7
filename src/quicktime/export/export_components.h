// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Registers the engine's export components, in the order the export
// dialog lists them.
void RegisterMovieExporters();
