// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/new_document.h"

#include "documents/open_document.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/movie/movies.h"
#include "shell/counted_string.h"

namespace {

// The name a new document goes by until it is saved. It names no file
// here: the window's title is what follows its backslash.
constexpr const char* kNewDocumentPath = "C:\\untitled.mov";

}  // namespace

bool NewMovieDocument() {
    Movie movie = NewMovie(newMovieActive);
    if (movie == nullptr) {
        return false;
    }
    const CountedString name = ToCountedString(kNewDocumentPath);
    FileSpec file{};
    // No such file exists; its FileSpec is made all the same.
    (void)FSMakeFSSpec(0, 0, name.get(), &file);
    return OpenMovieDocument(movie, &file);
}
