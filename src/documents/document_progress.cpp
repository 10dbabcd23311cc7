// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/document_progress.h"

#include <cstdint>

#include "quicktime/movie/movies.h"

// Keeps one pair of progress procedures for all documents and hands them to a record's movie and
// importer. SetDocumentProgressCallbacks only stores them, so a document opened earlier changes
// its procedures only when InstallProgressCallbacks runs on its record again.
MovieProgressProcPtr movieProgressProcRef = nullptr;
ICMProgressProcPtr imageProgressProcRef = nullptr;

void SetDocumentProgressCallbacks(MovieProgressProcPtr movieProgress,
                                  ICMProgressProcPtr imageProgress) {
    movieProgressProcRef = movieProgress;
    imageProgressProcRef = imageProgress;
}

void InstallProgressCallbacks(WindowRecordHandle record) {
    if (record == nullptr) {
        return;
    }
    const long refCon = static_cast<long>(reinterpret_cast<std::intptr_t>(record));
    // The record's block may move inside an engine call: read it afresh.
    if (Movie movie = RecordPointer(record)->movie) {
        SetMovieProgressProc(movie, movieProgressProcRef, refCon);
    }
    // Checked apart from the movie: OpenMovieDocument fills in one or the other, a still image
    // having no movie.
    if (ComponentInstance importer = RecordPointer(record)->imageImporter) {
        const ICMProgressProcRecord progress{imageProgressProcRef, refCon};
        (void)GraphicsImportSetProgressProc(importer, &progress);
    }
}
