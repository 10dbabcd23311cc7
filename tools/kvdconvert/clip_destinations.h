// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "command_line.h"
#include "export_options.h"

// Where each clip of a run goes, the same whether the clips are converted
// one after the other or at once.

// The movie (or export) a clip is written to: -o's name, else the clip's
// name with ".mov" beside it or in -d's folder, with the export format's
// extension when one is exported.
std::string DestinationFor(const ConvertSettings& settings, const ExportOptions& options,
                           const std::string& clip);

// The destination's path as a key: two clips of one name under -d meet
// there.
std::string SamePlaceKey(const std::string& path);

// The file of the destination that exists already (the movie, the export,
// an image sequence's first image), empty when none does: what
// --skip-existing passes over.
std::string ExistingDestination(const std::string& destination, const ExportOptions& options);

// The line said for a clip passed over by --skip-existing.
std::string SkippedLine(const std::string& clip, const std::string& existing);
