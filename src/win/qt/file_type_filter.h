// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Which files an open-file dialog lists for a list of four-char file types.
// A file's type follows from its name's extension, as on a desktop where
// files carry no type of their own: 'MooV' movies, the image types, 'KVD '
// clips. An empty list admits every file. The person may still switch the
// dialog to every file, as desktop dialogs allow.

using FileTypeCode = std::uint32_t;

// The name patterns ("*.mov") of one file type; none for a type we do not know.
std::vector<std::string> NamePatternsOfType(FileTypeCode type);

// What a person reads for the type in the dialog's list of kinds ("Movies").
std::string KindNameOfType(FileTypeCode type);

// The dialog's name filters, in the form QFileDialog takes: first every
// listed type together, then one per kind, then every file. With no types,
// only every file.
std::vector<std::string> NameFiltersOfTypes(const std::vector<FileTypeCode>& types);

// The save dialog's name filters for a proposed file name: the type its
// extension names first (the movie type for ".mov" or for a name without
// one; "MP4 files (*.mp4)" for an extension we do not know as a type), then
// every file, spelt as in the open dialog.
std::vector<std::string> SaveNameFilters(const std::string& proposedName);
