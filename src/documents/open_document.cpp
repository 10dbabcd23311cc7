// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/open_document.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "documents/controller_setup.h"
#include "documents/dialog_pause.h"
#include "documents/document_progress.h"
#include "documents/movie_user_data.h"
#include "documents/window_sizing.h"
#include "quicktime/base/four_char_code.h"
#include "quicktime/base/status.h"
#include "quicktime/components/components.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/draw/movie_drawing.h"
#include "quicktime/draw/ports.h"
#include "quicktime/export/convert_movie_to_file.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/graphics/graphics_import.h"
#include "quicktime/import/movie_import.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "shell/movie_window.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "shell/window_record.h"
#include "win/shell_api.h"
#include "win/win32.h"

namespace {

constexpr std::int32_t kAllowDynamicResize = 0x80000;
constexpr std::int32_t kExportFlags = createMovieFileDeleteCurFileFlag | movieFileSpecValid |
                                      movieToFileOnlyExport | showUserSettingsDialog;

void* Value(long value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    return std::filesystem::weakly_canonical(a, error) ==
           std::filesystem::weakly_canonical(b, error);
}

// Watches the export of the import stage: the export dialog may be
// confirmed with the very file being opened (it is what it proposes), and
// the export of the temporary movie would then replace the document with
// it. The export reports its start to the movie's progress procedure once
// the destination is known and before anything is written; stopping it
// there leaves the file as it was.
struct ExportGuard {
    std::string openedPath;
    const FileSpec* destination = nullptr;
};

OSErr StopExportOverOpenedFile(Movie, std::int16_t, std::int16_t, Fixed, long refCon) {
    const auto* guard = reinterpret_cast<const ExportGuard*>(static_cast<std::intptr_t>(refCon));
    if (guard != nullptr && SameFile(FileSpecPath(*guard->destination), guard->openedPath)) {
        return userCanceledErr;
    }
    return noErr;
}

// Every file opened goes through this stage: the file imported as an image
// sequence into a temporary movie, which is offered to the export dialog
// pre-set to the file. Nothing of it is shown and no result matters.
void ImportAndExportStage(const FileSpec& file) {
    ComponentInstance importer = OpenDefaultComponent(FOUR_CC("eat "), FOUR_CC("grip"));
    (void)MovieImportSetImageSequence(importer, true);
    Movie temporary = NewMovie(newMovieActive);
    (void)MovieImportSetSampleDuration(importer, 1, 10);
    (void)MovieImportFile(importer, &file, temporary, nullptr, nullptr, 0, nullptr, 0, nullptr);
    if (importer != nullptr) (void)CloseComponent(importer);

    FileSpec output = file;
    ExportGuard guard{FileSpecPath(file), &output};
    SetMovieProgressProc(temporary, StopExportOverOpenedFile,
                         static_cast<long>(reinterpret_cast<std::intptr_t>(&guard)));
    (void)ConvertMovieToFile(temporary, nullptr, &output, 0, FOUR_CC("TVOD"), -1, nullptr,
                             kExportFlags, nullptr);
    DisposeMovie(temporary);
}

// What the document holds while it is being opened; released on failure.
struct Opening {
    Movie movie = nullptr;
    ComponentInstance imageImporter = nullptr;
    std::int16_t refNum = -1;
    std::int16_t resId = 0;
    FileSpec file{};
};

bool Fail(Opening& opening, GrafPtr savedPort) {
    if (opening.movie != nullptr) DisposeMovie(opening.movie);
    if (opening.refNum != -1) (void)CloseMovieFile(opening.refNum);
    if (opening.imageImporter != nullptr) (void)CloseComponent(opening.imageImporter);
    SetPort(savedPort);
    return false;
}

// A still image when a graphics importer reads the file, else a movie file
// opened for writing when it can be (for Save), else read-only.
bool OpenFileContent(Opening& opening) {
    if (GetGraphicsImporterForFile(&opening.file, &opening.imageImporter) == noErr &&
        opening.imageImporter != nullptr) {
        return true;
    }
    opening.imageImporter = nullptr;
    if (OpenMovieFile(&opening.file, &opening.refNum, fsRdWrPerm) != noErr &&
        OpenMovieFile(&opening.file, &opening.refNum, fsRdPerm) != noErr) {
        opening.refNum = -1;
        return false;
    }
    return NewMovieFromFile(&opening.movie, opening.refNum, &opening.resId, nullptr, newMovieActive,
                            nullptr) == noErr &&
           opening.movie != nullptr;
}

void FillRecord(WindowRecordHandle record, const Opening& opening, MovieController controller) {
    const bool special = HasSpecialControllerType(opening.movie);
    WindowRecord* fields = RecordPointer(record);
    fields->movie = opening.movie;
    fields->controller = controller;
    fields->imageImporter = opening.imageImporter;
    fields->fileResourceId = opening.resId;
    fields->fileRefNum = opening.refNum;
    fields->canResize = 1;
    fields->isDirty = 0;
    fields->hasSpecialController = special ? 1 : 0;
    fields->reserved = 0;
    fields->appData = nullptr;
    fields->fileSpec = opening.file;
}

void PlayIfAsked(Movie movie, MovieController controller) {
    const long rate = GetMoviePreferredRate(movie);
    // A streaming movie starts at once; so does one that asks to, and a
    // movie that is both is asked twice.
    if (HasStreamingTrack(movie)) {
        (void)MCDoAction(controller, mcActionPrerollAndPlay, Value(rate));
    }
    if (ReadAutoPlay(movie)) {
        (void)MCDoAction(controller, mcActionPrerollAndPlay, Value(rate));
    }
}

// The name a path without a file ends in. A backslash is a character of
// a name on this system; only a name of the drive form the program gives
// a new document ("C:\untitled.mov", which a FileSpec made beside the
// working folder holds after its folder) is split at its backslashes.
std::string LastPathComponent(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    const bool driveForm = name.size() > 3 && std::isalpha(static_cast<unsigned char>(name[0])) &&
                           name[1] == ':' && name[2] == '\\';
    if (driveForm) {
        name = name.substr(name.rfind('\\') + 1);
    }
    return name;
}

}  // namespace

bool ShowEveryFile(CInfoPBRec* /*entry*/) { return false; }

OSErr ChooseFileToOpen(std::int16_t typeCount, const OSType* types, FileFilterProcPtr filter,
                       FileSpec* chosen) {
    if (chosen == nullptr) return paramErr;
    StandardFileReply reply;
    {
        const ControllerPausedForDialog paused;
        StandardGetFilePreview(filter, typeCount, types, &reply);
    }
    if (!reply.sfGood) return userCanceledErr;
    return FSMakeFSSpec(reply.sfFile.vRefNum, reply.sfFile.parID, reply.sfFile.name, chosen);
}

void FileDisplayName(const std::string& path, char* title) {
    SHFILEINFOA info;
    std::string name;
    if (SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME) != 0) {
        name = info.szDisplayName;
    } else {
        name = LastPathComponent(path);
    }
    // A longer name is cut to the title's room.
    const std::size_t length = std::min(name.size(), kTitleSize - 1);
    std::memcpy(title, name.data(), length);
    title[length] = '\0';
}

void SetWindowTitleFromFile(HWND window, const FileSpec& file, bool addToRecentDocuments) {
    const std::string path = FileSpecPath(file);
    char title[kTitleSize];
    FileDisplayName(path, title);
    SetWindowTextA(window, title);
    if (addToRecentDocuments) SHAddToRecentDocs(SHARD_PATHA, path.c_str());
}

bool OpenMovieDocument(Movie movie, const FileSpec* file) {
    GrafPtr savedPort = nullptr;
    GetPort(&savedPort);
    Opening opening;
    opening.movie = movie;

    if (movie == nullptr && file == nullptr) {
        const OSType types[] = {FOUR_CC("MooV"), FOUR_CC("qtif")};
        if (ChooseFileToOpen(2, types, ShowEveryFile, &opening.file) != noErr) {
            return Fail(opening, savedPort);
        }
    } else if (file != nullptr) {
        (void)FSMakeFSSpec(file->vRefNum, file->parID, file->name, &opening.file);
    }
    if (movie == nullptr) {
        ImportAndExportStage(opening.file);
        if (!OpenFileContent(opening)) return Fail(opening, savedPort);
    }
    if (opening.movie != nullptr) {
        SetMovieProgressProc(opening.movie, DefaultMovieProgressProc(), 0);
    }

    HWND window = CreateMovieWindow();
    if (window == nullptr) return Fail(opening, savedPort);
    WindowRecordHandle record = WindowRecordOf(window);
    if (record == nullptr) {
        SendMessageA(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
        return Fail(opening, savedPort);
    }
    SetWindowTitleFromFile(window, opening.file, true);
    if (opening.movie != nullptr) {
        SetMovieGWorld(opening.movie, PortOfWindow(window), nullptr);
    } else {
        (void)GraphicsImportSetGWorld(opening.imageImporter, PortOfWindow(window), nullptr);
    }
    MovieController controller = SetUpMovieController(opening.movie, window);
    FillRecord(record, opening, controller);
    InstallProgressCallbacks(record);
    FitWindowToContent(record);
    if (opening.movie != nullptr) {
        SetMoviePlayHints(opening.movie, kAllowDynamicResize, kAllowDynamicResize);
    }
    Point place{};
    (void)ReadWindowLocation(opening.movie, &place);
    SetWindowPos(window, nullptr, place.h, place.v, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    if (opening.movie != nullptr) PlayIfAsked(opening.movie, controller);
    return true;
}
