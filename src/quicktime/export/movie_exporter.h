// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "quicktime/atom_container/qt_atom_container.h"
#include "quicktime/base/file_spec.h"
#include "quicktime/components/components.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movie_progress.h"
#include "win/prompter.h"

class ExportFiles;

// What one export writes: the movie (or one of its tracks), the final path
// chosen, where the files go, and where progress goes.
struct ExportJob {
    Movie movie = nullptr;
    Track onlyTrack = nullptr;  // null: the whole movie
    std::filesystem::path destination;
    ExportFiles* files = nullptr;
    MovieProgress* progress = nullptr;
};

// The implementation behind an export component ('spit'). Its settings are
// a small tree that travels as a QT atom container; every block it gives
// starts with its own subtype and manufacturer, so a block of another
// exporter is told apart and refused.
class MovieExporter : public ComponentImplementation {
  public:
    MovieExporter(OSType subType, OSType manufacturer)
        : subType_(subType), manufacturer_(manufacturer) {}

    OSType subType() const { return subType_; }
    OSType manufacturer() const { return manufacturer_; }
    // The name shown in the export dialog's format list, and the extension
    // put on the destination's name (".mov").
    virtual std::string FormatName() const = 0;
    virtual std::string Extension() const = 0;

    // The settings as an atom container's tree, and taking them from one:
    // -50 for a block of another exporter or a value out of range, and then
    // nothing changes.
    QTAtomNode Settings() const;
    [[nodiscard]] OSErr TakeSettings(const QTAtomNode& root);

    // The rows of the settings dialog and taking their values (already
    // within their bounds).
    virtual std::vector<ExporterSetting> SettingRows() const = 0;
    virtual void TakeSettingRows(const std::vector<int>& values) = 0;

    // Writes the export: every file through `job.files`, progress through
    // `job.progress` (its Begin already sent).
    [[nodiscard]] virtual OSErr Write(const ExportJob& job) = 0;

  protected:
    // The exporter's own values, under the identity atoms.
    virtual void WriteSettings(QTAtomNode& root) const = 0;
    // Reads them into the exporter only when every one is valid.
    [[nodiscard]] virtual OSErr ReadSettings(const QTAtomNode& root) = 0;

  private:
    OSType subType_;
    OSType manufacturer_;
};

// ---- The calls of export components

// Runs one export into `path`: files written beside it under temporary
// names and renamed only when complete; with `replace` false an existing
// file gives -48. Progress goes to the movie's procedure as export (12).
[[nodiscard]] OSErr RunExport(MovieExporter& exporter, Movie movie, Track onlyTrack,
                              const std::filesystem::path& path, bool replace);

// Exports `movie` (or `onlyThisTrack`) into the file `theFile` names,
// replacing an existing one only when complete; `startTime` and
// `duration` are accepted and the whole movie is exported. Progress goes
// to the movie's progress procedure as export (12).
[[nodiscard]] OSErr MovieExportToFile(ComponentInstance exporter, const FileSpec* theFile,
                                      Movie movie, Track onlyThisTrack, TimeValue startTime,
                                      TimeValue duration);
// The exporter's settings dialog, through the prompter; `canceled`
// receives whether the person cancelled it (also when there is no one to
// ask). -50 for an exporter without a settings dialog.
[[nodiscard]] OSErr MovieExportDoUserDialog(ComponentInstance exporter, Movie movie,
                                            Track onlyThisTrack, TimeValue startTime,
                                            TimeValue duration, bool* canceled);
// A new atom container of the exporter's settings (release it with
// QTDisposeAtomContainer).
[[nodiscard]] OSErr MovieExportGetSettingsAsAtomContainer(ComponentInstance exporter,
                                                          QTAtomContainer* settings);
// Takes settings from a block; a foreign or damaged block is refused (-50)
// and the settings stay as they were.
[[nodiscard]] OSErr MovieExportSetSettingsFromAtomContainer(ComponentInstance exporter,
                                                            QTAtomContainer settings);

// Asks the prompter for the exporter's settings and takes the answer;
// false when cancelled or there is no one to ask.
bool AskExporterSettings(MovieExporter& exporter);

// The movie's tracks an export takes: the one given, or every enabled
// track with media.
std::vector<const TrackObject*> ExportedTracks(Movie movie, Track onlyTrack);
