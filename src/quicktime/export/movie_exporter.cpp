// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/movie_exporter.h"

#include <algorithm>

#include "quicktime/export/export_files.h"
#include "quicktime/files/file_specs.h"
#include "win/desktop.h"

namespace {

// Connects the component calls to the MovieExporter behind an instance and runs the steps exports
// share. The MovieExport functions resolve the instance, check their arguments and pass on to
// RunExport, AskExporterSettings or the settings pair. RunExport wraps the exporter's Write
// between the start of progress and the commit of the files. Settings and TakeSettings handle the
// two identity atoms and leave the remaining values to the subclass.
constexpr QTAtomType kExporterTypeAtom = FOUR_CC("spit");
constexpr QTAtomType kExporterMakerAtom = FOUR_CC("manu");

MovieExporter* ExporterOf(ComponentInstance instance) {
    return ComponentImplementationOf<MovieExporter>(instance);
}

// Goes by the flags the component was registered with; a failed lookup counts as having no dialog.
bool HasSettingsDialog(ComponentInstance instance) {
    ComponentDescription description;
    if (GetComponentInfo(instance, &description, nullptr, nullptr, nullptr) != noErr) return false;
    return (description.componentFlags & hasMovieExportUserInterface) != 0;
}

}  // namespace

QTAtomNode MovieExporter::Settings() const {
    QTAtomNode root;
    root.type = kQTAtomContainerRoot;
    root.AddU32(kExporterTypeAtom, subType_);
    root.AddU32(kExporterMakerAtom, manufacturer_);
    WriteSettings(root);
    return root;
}

// Identity is checked before ReadSettings runs, so a subclass does not see another exporter's
// values. A missing identity atom and a mismatched one give the same error.
OSErr MovieExporter::TakeSettings(const QTAtomNode& root) {
    std::uint32_t type = 0, maker = 0;
    if (!root.U32Of(kExporterTypeAtom, type) || !root.U32Of(kExporterMakerAtom, maker) ||
        type != subType_ || maker != manufacturer_) {
        return kAtomContainerDamagedErr;
    }
    return ReadSettings(root);
}

std::vector<const TrackObject*> ExportedTracks(Movie movie, Track onlyTrack) {
    std::vector<const TrackObject*> tracks;
    if (!movie) return tracks;
    for (const auto& track : movie->tracks) {
        // A track asked for by name is taken even when disabled; the enabled test applies only to
        // whole-movie exports. The result can be empty, which callers must handle.
        if (onlyTrack ? track.get() != onlyTrack : !track->enabled()) continue;
        if (!track->media) continue;
        tracks.push_back(track.get());
    }
    return tracks;
}

bool AskExporterSettings(MovieExporter& exporter) {
    Prompter* prompter = CurrentPrompter();
    if (!prompter) return false;
    ExporterSettingsQuestion question;
    question.exporterName = exporter.FormatName();
    question.settings = exporter.SettingRows();
    ExporterSettingsReply reply = prompter->AskExporterSettings(question);
    // A reply with the wrong number of values is treated as cancelled, since values are matched to
    // rows by index alone.
    if (!reply.confirmed || reply.values.size() != question.settings.size()) return false;
    std::vector<int> values;
    for (std::size_t i = 0; i < question.settings.size(); ++i) {
        const ExporterSetting& row = question.settings[i];
        int value = reply.values[i];
        switch (row.kind) {
            case ExporterSetting::Kind::kChoice:
                // With five choices an answer of 7 becomes 4. The inner max keeps the upper bound
                // at 0 for an empty list, because std::clamp needs its bounds in order.
                value = std::clamp(value, 0, std::max(0, int(row.choices.size()) - 1));
                break;
            case ExporterSetting::Kind::kNumber:
                // A number row must have minimum no greater than maximum, or std::clamp is
                // undefined.
                value = std::clamp(value, row.minimum, row.maximum);
                break;
            case ExporterSetting::Kind::kFlag:
                value = value ? 1 : 0;
                break;
        }
        values.push_back(value);
    }
    exporter.TakeSettingRows(values);
    return true;
}

OSErr RunExport(MovieExporter& exporter, Movie movie, Track onlyTrack,
                const std::filesystem::path& path, bool replace) {
    if (!movie || path.empty()) return paramErr;
    if (onlyTrack && onlyTrack->movie != movie) return paramErr;
    std::error_code ec;
    // Checked before any work starts. When the existence test itself fails, it yields false and
    // the export goes on.
    if (!replace && std::filesystem::exists(path, ec)) return dupFNErr;
    ExportFiles files(replace);
    MovieProgress progress(movie, progressOpExportMovie);
    // Begin comes first because exporters send updates from inside Write without starting the
    // report themselves.
    if (OSErr err = progress.Begin(); err != noErr) return err;
    ExportJob job{movie, onlyTrack, path, &files, &progress};
    if (OSErr err = exporter.Write(job); err != noErr) return err;
    // The closing update can still return an error, and Commit comes after it, so a stop at this
    // point leaves the files uncommitted.
    if (OSErr err = progress.Update(1, 1); err != noErr) return err;
    return files.Commit();
}

OSErr MovieExportToFile(ComponentInstance instance, const FileSpec* theFile, Movie movie,
                        Track onlyThisTrack, TimeValue, TimeValue) {
    MovieExporter* exporter = ExporterOf(instance);
    if (!exporter) return invalidComponentID;
    if (!theFile) return paramErr;
    return RunExport(*exporter, movie, onlyThisTrack, FileSpecPath(*theFile), true);
}

// Cancelling is not an error: the result is noErr either way, and the caller has to look at
// `canceled`.
OSErr MovieExportDoUserDialog(ComponentInstance instance, Movie, Track, TimeValue, TimeValue,
                              bool* canceled) {
    MovieExporter* exporter = ExporterOf(instance);
    if (!exporter) return invalidComponentID;
    if (!canceled || !HasSettingsDialog(instance)) return paramErr;
    *canceled = !AskExporterSettings(*exporter);
    return noErr;
}

OSErr MovieExportGetSettingsAsAtomContainer(ComponentInstance instance, QTAtomContainer* settings) {
    MovieExporter* exporter = ExporterOf(instance);
    if (!exporter) return invalidComponentID;
    if (!settings) return paramErr;
    *settings = NewQTAtomContainerFrom(exporter->Settings());
    return *settings ? noErr : memFullErr;
}

OSErr MovieExportSetSettingsFromAtomContainer(ComponentInstance instance,
                                              QTAtomContainer settings) {
    MovieExporter* exporter = ExporterOf(instance);
    if (!exporter) return invalidComponentID;
    QTAtomNode root;
    // Parsed into a local tree first, so a container that cannot be read never touches the
    // exporter.
    if (OSErr err = ParseQTAtomContainerHandle(settings, root); err != noErr) return err;
    return exporter->TakeSettings(root);
}
