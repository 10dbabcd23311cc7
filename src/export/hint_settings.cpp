// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/hint_settings.h"

#include "export/settings_file.h"
#include "quicktime/atom_container/qt_atom_container.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/files/file_specs.h"

// Carries an exporter's settings between its component and a small file in the destination's
// folder. HintSettingsSpec builds the spec that loading and saving then take; it needs the counted
// name, so MakeHintSettingsFileName has to run first. Loading goes from file to handle to
// exporter, saving from exporter to atom container to file.
CountedString hintSettingsFileName;

void MakeHintSettingsFileName() { hintSettingsFileName = ToCountedString("HintPrefs.rtm"); }

void ReleaseHintSettingsFileName() { hintSettingsFileName.reset(); }

OSErr HintSettingsSpec(const FileSpec* destination, FileSpec* settings) {
    if (destination == nullptr || settings == nullptr || hintSettingsFileName == nullptr) {
        return paramErr;
    }
    return FSMakeFSSpec(destination->vRefNum, destination->parID, hintSettingsFileName.get(),
                        settings);
}

OSErr LoadHintSettings(ComponentInstance exporter, const FileSpec* settings) {
    Handle block = ReadSettingsFile(settings);
    if (block == nullptr) return fnfErr;
    const OSErr error = MovieExportSetSettingsFromAtomContainer(exporter, block);
    // The block stays ours whether the exporter takes or refuses it, so it goes before the answer
    // is returned.
    DisposeHandle(block);
    return error;
}

OSErr SaveHintSettings(ComponentInstance exporter, const FileSpec* settings) {
    QTAtomContainer block = nullptr;
    if (OSErr error = MovieExportGetSettingsAsAtomContainer(exporter, &block); error != noErr) {
        return error;
    }
    const OSErr error = WriteSettingsFile(block, settings);
    (void)QTDisposeAtomContainer(block);
    return error;
}

bool HasSettingsDialog(ComponentInstance exporter) {
    ComponentDescription description;
    // A component that cannot be asked counts as having no dialog.
    if (GetComponentInfo(exporter, &description, nullptr, nullptr, nullptr) != noErr) {
        return false;
    }
    return (description.componentFlags & hasMovieExportUserInterface) != 0;
}
