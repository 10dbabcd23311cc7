// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_commands.h"

#include "documents/edit_commands.h"
#include "documents/new_document.h"
#include "documents/open_document.h"
#include "documents/save_document.h"
#include "export/export_movie.h"
#include "export/hint_movie.h"
#include "export/open_for_conversion.h"
#include "import/clip_import.h"

// Fills a new table on each call and returns it by value, so callers share no state through it.
// Document, edit and import functions go in directly; the export and hint entries are lambdas that
// capture nothing, pass their arguments on unchanged and drop the result. The importClipFile entry
// is the same function that main calls itself with the path given to --import.
CommandHandlers ProgramCommandHandlers() {
    CommandHandlers handlers;
    handlers.newMovieDocument = NewMovieDocument;
    handlers.openMovieDocument = OpenMovieDocument;
    handlers.saveMovieDocument = SaveMovieDocument;
    handlers.saveMovieDocumentAs = SaveMovieDocumentAs;
    handlers.handleEditCommand = HandleEditCommand;
    handlers.importClip = ImportClip;
    handlers.importClipFile = ImportClipFile;
    // The shell routes the export commands and does nothing with their
    // status.
    handlers.exportMovie = [](Movie movie) { (void)ExportMovie(movie); };
    handlers.exportToWindowFile = [](Movie movie, const FileSpec& file) {
        (void)ExportToWindowFile(movie, file);
    };
    handlers.openForConversion = [] { (void)OpenForConversion(); };
    handlers.hintMovie = [](Movie movie, bool allowSettings) {
        (void)HintMovie(movie, allowSettings);
    };
    return handlers;
}
