// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "quicktime/graphics/graphics_import.h"
#include "quicktime/movie/movie_types.h"
#include "shell/window_record.h"

// The progress procedures of opened documents: the movie one and the image
// one of the conversion progress window, made known at start-up once the
// files named on the command line are open. Until then none is known, and
// installing removes any display.
extern MovieProgressProcPtr movieProgressProcRef;
extern ICMProgressProcPtr imageProgressProcRef;

void SetDocumentProgressCallbacks(MovieProgressProcPtr movieProgress,
                                  ICMProgressProcPtr imageProgress);

// Installs the known procedures on the record's movie and image importer,
// with the record's handle as reference value.
void InstallProgressCallbacks(WindowRecordHandle record);
