// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/export_components.h"

#include "quicktime/export/av_file_exporter.h"
#include "quicktime/export/image_sequence_exporter.h"
#include "quicktime/export/quicktime_movie_exporter.h"
#include "quicktime/hint/hint_exporter.h"

// Runs the exporters' own registration functions one after another; a new exporter's place among
// these calls decides where it comes in the registration order.
void RegisterMovieExporters() {
    RegisterQuickTimeMovieExporter();
    RegisterAvFileExporters();
    RegisterImageSequenceExporter();
    RegisterHintExporter();
}
