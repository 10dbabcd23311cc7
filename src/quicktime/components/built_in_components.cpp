// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/components/built_in_components.h"

#include "quicktime/controller/movie_controller.h"
#include "quicktime/export/export_components.h"
#include "quicktime/graphics/graphics_import.h"
#include "quicktime/import/movie_import.h"

// Adds the engine's own components to the registry, group by group; searches go in registration
// order, so the order of these calls decides which match comes first.
void RegisterEngineComponents() {
    RegisterImageMovieImporter();
    RegisterGraphicsImporters();
    RegisterMovieControllerComponent();
    RegisterMovieExporters();
}
