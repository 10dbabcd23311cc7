// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/open_for_conversion.h"

#include "documents/open_document.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/files/finder_info.h"

// Lets the person pick a file through a dialog whose filter hides movies, then opens the choice as
// a document. The filter answers true to hide an entry and false to show it; folders pass before
// any type is read, so the person can walk through them.
OSErr OpenForConversion() {
    FileSpec chosen;
    if (OSErr error = ChooseFileToOpen(0, nullptr, NotMovieFileFilter, &chosen); error != noErr) {
        return error;
    }
    const FileSpec file = chosen;
    (void)OpenMovieDocument(nullptr, &file);
    return noErr;
}

bool NotMovieFileFilter(CInfoPBRec* entry) {
    if (entry == nullptr) return true;
    if ((entry->ioFlAttrib & kioFlAttribDirMask) != 0) return false;
    FileSpec spec;
    if (FSMakeFSSpec(entry->ioVRefNum, entry->ioDirID, entry->ioNamePtr, &spec) != noErr) {
        return true;
    }
    FInfo info;
    if (FSpGetFInfo(&spec, &info) != noErr) return false;
    return info.fdType == FOUR_CC("MooV");
}
