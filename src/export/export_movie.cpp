// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/export_movie.h"

#include <string>

#include "documents/write_failure.h"
#include "quicktime/export/convert_movie_to_file.h"
#include "quicktime/files/file_specs.h"
#include "shell/counted_string.h"
#include "shell/shell_values.h"

namespace {

constexpr const char* kExportFolder = "E:/Clips/Win/";
constexpr const char* kExportExtension = ".mov";
// Bit 31 replaces a file at the destination once the export is complete;
// the rest: propose the destination, exporters only, show the dialog.
constexpr std::int32_t kExportFlags = createMovieFileDeleteCurFileFlag | movieFileSpecValid |
                                      movieToFileOnlyExport | showUserSettingsDialog;

// The dialog leaves the destination the person confirmed in `proposed`; a
// failure to write it is told, a cancel or a Stop is not.
OSErr ConvertThroughDialog(Movie movie, FileSpec& proposed) {
    const OSErr status = ConvertMovieToFile(movie, nullptr, &proposed, 0, FOUR_CC("TVOD"), -1,
                                            nullptr, kExportFlags, nullptr);
    ReportWriteFailure(WriteKind::kExport, FileSpecPath(proposed), status);
    return status;
}

}  // namespace

std::string ProposedExportPath(const std::string& clipName) {
    return kExportFolder + clipName + kExportExtension;
}

OSErr ExportMovie(Movie movie) {
    if (movie == nullptr) return noErr;
    const CountedString path = ToCountedString(ProposedExportPath(clipBaseName).c_str());
    // The folder need not exist: the person confirms or changes it.
    FileSpec proposed;
    (void)FSMakeFSSpec(0, 0, path.get(), &proposed);
    return ConvertThroughDialog(movie, proposed);
}

OSErr ExportToWindowFile(Movie movie, const FileSpec& file) {
    if (movie == nullptr) return noErr;
    FileSpec proposed = file;
    return ConvertThroughDialog(movie, proposed);
}
