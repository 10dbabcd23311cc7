// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Registers the engine's own components (the image movie importer and the
// graphics importers). The registry calls it once, before its first use.
void RegisterEngineComponents();
