// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/write_failure.h"

#include <filesystem>
#include <system_error>

#include "quicktime/base/movie_status.h"
#include "quicktime/base/service_status.h"
#include "quicktime/hint/hint_status.h"
#include "shell/shell_values.h"
#include "win/win32.h"

namespace {

// The path goes in as given, between double quotes, and the sentence depends on the kind alone;
// the reason is added separately by WriteFailureText.
std::string WhatFailed(WriteKind kind, const std::string& path) {
    const std::string quoted = "\"" + path + "\"";
    switch (kind) {
        case WriteKind::kSave:
            return "The changes could not be saved in " + quoted + ".";
        case WriteKind::kSaveAs:
            return "The movie could not be saved as " + quoted + ".";
        case WriteKind::kExport:
            return "The movie could not be exported to " + quoted + ".";
        case WriteKind::kHint:
            return "The hinted movie could not be written to " + quoted + ".";
    }
    // Reached only by a value outside the four kinds. The switch has no default, so a compiler
    // that checks enum switches can point out a kind added without its sentence.
    return {};
}

}  // namespace

// Success counts as quiet because SaveMovieDocument reports its update's status without testing it
// first; the other two are the person's own cancel and a stopped progress.
bool IsQuietEnd(OSErr status) {
    return status == noErr || status == userCanceledErr || status == progressProcAborted;
}

// Several codes share a sentence where the person could not act on the difference. A new code
// needs a case here, or it is shown as a bare number.
std::string WriteFailureReason(OSErr status) {
    switch (status) {
        case dskFulErr:
            return "The disk is full.";
        case fsDataTooBigErr:
            return "The file would be larger than this disk or the system allows.";
        case qtsUnsupportedDataTypeErr:
            return "A track of the movie cannot be sent over a network: no streaming format "
                   "carries it.";
        case qtsTooMuchDataErr:
            return "A frame of the movie is too large to be sent over a network at this packet "
                   "size.";
        case qtsBadDataErr:
            return "The movie's pictures or sound could not be read.";
        case dirNFErr:
            return "The folder it would go in does not exist.";
        // Unlike dirNFErr, this code leaves open which of the two is missing, so the sentence
        // names both.
        case fnfErr:
            return "The file or its folder does not exist.";
        case wPrErr:
            return "The disk is read-only.";
        case wrPermErr:
        case permErr:
            return "You are not allowed to write there.";
        case bdNamErr:
            return "That is not a name a file can have.";
        // Also reached from an ioErr that WriteFailureText has turned into this code.
        case notAFileErr:
            return "A folder of that name is in the way.";
        case dupFNErr:
            return "A file of that name is already there.";
        case ioErr:
            return "The disk could not be written.";
        case memFullErr:
            return "There is not enough memory.";
        case tmfoErr:
            return "Too many files are open.";
        case cantFindHandler:
        case invalidComponentID:
            return "No exporter for that kind of file is available.";
        case codecErr:
        case noCodecErr:
        case codecBadDataErr:
        case badImageDescription:
            return "The movie's pictures or sound could not be read.";
        case couldNotResolveDataRef:
            return "A file that holds the movie's media cannot be found.";
        case invalidMovie:
        case invalidTrack:
        case invalidMedia:
        case noMovieFound:
            return "The movie is damaged.";
        default:
            // For example, the paramErr (-50) of a flatten that gave neither a movie nor an error
            // ends here as "error -50."
            return "The movie engine reported error " + std::to_string(status) + ".";
    }
}

std::string WriteFailureText(WriteKind kind, const std::string& path, OSErr status) {
    // The engine fails to put a file where a folder is as it fails any
    // write; the person is told what is in the way.
    std::error_code error;
    // With the error_code overload a failed lookup answers false instead of throwing, and ioErr
    // then keeps its own sentence. Only this local status changes, not the caller's.
    if (status == ioErr && std::filesystem::is_directory(path, error)) status = notAFileErr;
    return WhatFailed(kind, path) + "\n\n" + WriteFailureReason(status);
}

void ReportWriteFailure(WriteKind kind, const std::string& path, OSErr status) {
    if (IsQuietEnd(status)) return;
    // The text is a temporary that lives until the whole call ends, so its c_str() stays valid
    // while the box is up.
    MessageBoxA(frameWindow, WriteFailureText(kind, path, status).c_str(), appTitle.c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}
