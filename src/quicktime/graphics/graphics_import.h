// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "quicktime/base/file_spec.h"
#include "quicktime/base/movie_rect.h"
#include "quicktime/components/components.h"
#include "quicktime/draw/ports.h"

// Graphics importers ('grip' components): one still image from a file,
// its natural bounds, and drawing it into a port. The engine's importers
// read BMP, PNG, JPEG, GIF and TIFF through Qt's image readers, one
// component per file type ('BMPf', 'PNGf', 'JPEG', 'GIFf', 'TIFF'). Each
// call answers -3000 for an instance that is not an open graphics importer.

// A progress procedure of image drawing: message 0 (open), 1 (update, with
// the 16.16 fraction done) and 2 (close). A non-zero answer stops the draw.
inline constexpr std::int16_t codecProgressOpen = 0;
inline constexpr std::int16_t codecProgressUpdatePercent = 1;
inline constexpr std::int16_t codecProgressClose = 2;
using ICMProgressProcPtr = OSErr (*)(std::int16_t message, Fixed completeness, long refcon);
struct ICMProgressProcRecord {
    ICMProgressProcPtr progressProc = nullptr;
    long progressRefCon = 0;
};

// The importer for the file's content type, opened and given the file;
// null with -2003 when no importer reads that kind of file (a movie, a
// clip, anything else), -43 when the file does not exist.
[[nodiscard]] OSErr GetGraphicsImporterForFile(const FileSpec* file, ComponentInstance* importer);

[[nodiscard]] OSErr GraphicsImportSetDataFile(ComponentInstance importer, const FileSpec* file);

// The image's size at (0, 0): top 0, left 0, bottom = height, right =
// width. -8969 when the file's header cannot be read as an image.
[[nodiscard]] OSErr GraphicsImportGetNaturalBounds(ComponentInstance importer,
                                                   MovieRect* naturalBounds);

// Where Draw puts the image: the port (null: the current port at the time
// of drawing) and the rectangle in it (by default the natural bounds).
[[nodiscard]] OSErr GraphicsImportSetGWorld(ComponentInstance importer, CGrafPtr port,
                                            GDHandle device);
[[nodiscard]] OSErr GraphicsImportSetBoundsRect(ComponentInstance importer,
                                                const MovieRect* bounds);
[[nodiscard]] OSErr GraphicsImportGetBoundsRect(ComponentInstance importer, MovieRect* bounds);

// Installs the progress procedure (null record or procedure removes it).
[[nodiscard]] OSErr GraphicsImportSetProgressProc(ComponentInstance importer,
                                                  const ICMProgressProcRecord* progress);

// Decodes the image and draws it scaled into its rectangle, in bands, with
// the progress procedure told open, updates and close. When the procedure
// stops it, -8967 (what was drawn stays); -8969 for an image that cannot
// be decoded; 0 with nothing drawn when the port has no pixels.
[[nodiscard]] OSErr GraphicsImportDraw(ComponentInstance importer);

// Registers the engine's graphics importers (done by the component
// registry).
void RegisterGraphicsImporters();
