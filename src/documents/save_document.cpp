// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/save_document.h"

#include <cstdlib>

#include "documents/controller_setup.h"
#include "documents/dialog_pause.h"
#include "documents/open_document.h"
#include "documents/window_sizing.h"
#include "documents/write_failure.h"
#include "quicktime/base/four_char_code.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/draw/movie_drawing.h"
#include "quicktime/file_dialogs/standard_file.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "shell/counted_string.h"
#include "shell/window_lookups.h"
#include "shell/window_record.h"
#include "win/win32.h"

namespace {

constexpr const char* kSaveAsPrompt = "Save Movie as:";
constexpr const char* kDefaultFileName = "untitled.mov";

// The movie atom in the file's data, before the media data (fast start).
constexpr std::int32_t kFlattenFlags =
    flattenAddMovieToDataFork | flattenForceMovieResourceBeforeMovieData;
// An existing file is replaced; no separate resource fork.
constexpr std::int32_t kCreateFlags =
    createMovieFileDeleteCurFile | createMovieFileDontCreateResFile;
constexpr std::int16_t kSystemScript = -1;
// The starting value of Reopened's resId, which NewMovieFromFile receives by address. What it
// holds afterwards becomes the record's fileResourceId, which a later Save passes to
// UpdateMovieResource.
constexpr std::int16_t kMovieInDataFork = -1;

// Null both for a window without a record and for a record without a movie, so the caller needs a
// single check.
Movie MovieOfWindow(HWND window) {
    WindowRecordHandle record = WindowRecordOf(window);
    return record != nullptr ? RecordPointer(record)->movie : nullptr;
}

// The movie read back from the file Save As wrote, with the file it keeps
// open; what is not handed to the record is released when it goes.
struct Reopened {
    Movie movie = nullptr;
    // -1 means no file is open, the same marker the record's fileRefNum uses.
    std::int16_t refNum = -1;
    std::int16_t resId = kMovieInDataFork;

    Reopened() = default;
    // A copy would dispose the same movie and close the same file a second time.
    Reopened(const Reopened&) = delete;
    Reopened& operator=(const Reopened&) = delete;
    ~Reopened() {
        if (movie != nullptr) DisposeMovie(movie);
        if (refNum != -1) (void)CloseMovieFile(refNum);
    }
};

// Opens for writing because the reference number passes to the record, and later Saves write
// through it. On failure, anything still held in `reopened` is left for its destructor.
OSErr Reopen(const FileSpec& file, Reopened& reopened) {
    if (const OSErr opened = OpenMovieFile(&file, &reopened.refNum, fsRdWrPerm); opened != noErr) {
        // Back to the marker, so that the destructor closes nothing after a failed open.
        reopened.refNum = -1;
        return opened;
    }
    const OSErr made = NewMovieFromFile(&reopened.movie, reopened.refNum, &reopened.resId, nullptr,
                                        newMovieActive, nullptr);
    if (made != noErr) {
        if (reopened.movie != nullptr) DisposeMovie(reopened.movie);
        reopened.movie = nullptr;
        return made;
    }
    // Success without a movie is turned into an error, so noErr guarantees the caller a movie.
    return reopened.movie != nullptr ? noErr : paramErr;
}

// The old file, controller and movie go; the record takes the new ones.
void ReplaceDocument(HWND window, Reopened& reopened, MovieController controller,
                     const FileSpec& file) {
    WindowRecordHandle record = WindowRecordOf(window);
    // A copy of the whole record, so the old values stay at hand while they are released and the
    // fields are overwritten.
    const WindowRecord old = *RecordPointer(record);
    if (old.fileRefNum != -1) (void)CloseMovieFile(old.fileRefNum);
    // The controller goes before the movie it is attached to.
    if (old.controller != nullptr) DisposeMovieController(old.controller);
    DisposeMovie(old.movie);

    WindowRecord* fields = RecordPointer(record);
    fields->movie = reopened.movie;
    fields->controller = controller;
    fields->fileSpec = file;
    fields->fileResourceId = reopened.resId;
    fields->fileRefNum = reopened.refNum;
    fields->isDirty = 0;
    // Ownership has moved to the record; without these two resets the destructor would dispose the
    // movie and close the file the window now uses.
    reopened.movie = nullptr;
    reopened.refNum = -1;
}

}  // namespace

// With a preferred volume of 256 and a current one of -128, the magnitude 128 differs and is
// stored. With 256 and -256 they agree and the movie is left untouched.
OSErr UpdatePreferredVolume(Movie movie) {
    const int preferred = GetMoviePreferredVolume(movie);
    const int magnitude = std::abs(int{GetMovieVolume(movie)});
    if (preferred == magnitude) {
        return noErr;
    }
    SetMoviePreferredVolume(movie, static_cast<std::int16_t>(magnitude));
    return GetMoviesError();
}

OSErr ChooseFileToSave(const unsigned char* prompt, const unsigned char* defaultName,
                       FileSpec* file, bool* chosen, bool* replacing) {
    if (file == nullptr || chosen == nullptr || replacing == nullptr) {
        return paramErr;
    }
    *replacing = false;
    StandardFileReply reply;
    {
        // Lives only for this block, so the pause ends as soon as the dialog has returned.
        const ControllerPausedForDialog paused;
        StandardPutFile(prompt, defaultName, &reply);
    }
    *file = reply.sfFile;
    *chosen = reply.sfGood;
    // A cancel leaves `replacing` false, yet `file` has been overwritten by then, so callers must
    // look at `chosen` before using it.
    if (reply.sfGood) {
        *replacing = reply.sfReplacing;
    }
    return noErr;
}

OSErr SaveMovieDocumentAs(HWND window) {
    const CountedString prompt = ToCountedString(kSaveAsPrompt);
    const CountedString defaultName = ToCountedString(kDefaultFileName);
    Movie movie = MovieOfWindow(window);
    if (movie == nullptr) {
        return paramErr;
    }
    FileSpec file{};
    bool chosen = false;
    bool replacing = false;
    if (ChooseFileToSave(prompt.get(), defaultName.get(), &file, &chosen, &replacing) != noErr ||
        !chosen) {
        return userCanceledErr;
    }
    // An existing file is not deleted first: the flatten writes beside it
    // and replaces it only once the new file is complete, so a failed or
    // cancelled write keeps it.
    Movie written =
        FlattenMovieData(movie, kFlattenFlags, &file, FOUR_CC("TVOD"), kSystemScript, kCreateFlags);
    const OSErr flattened = GetMoviesError();
    if (written == nullptr || flattened != noErr) {
        if (written != nullptr) DisposeMovie(written);
        const OSErr status = written == nullptr && flattened == noErr ? paramErr : flattened;
        ReportWriteFailure(WriteKind::kSaveAs, FileSpecPath(file), status);
        return status;
    }
    DisposeMovie(written);

    Reopened reopened;
    if (const OSErr status = Reopen(file, reopened); status != noErr) {
        ReportWriteFailure(WriteKind::kSaveAs, FileSpecPath(file), status);
        return status;
    }
    MovieController controller = SetUpMovieController(reopened.movie, window);
    ReplaceDocument(window, reopened, controller, file);
    WindowRecordHandle record = WindowRecordOf(window);
    SetMovieGWorld(RecordPointer(record)->movie, PortOfWindow(window), nullptr);
    // The new controller's bar is as wide as the movie: fitted again, a
    // small movie's bar spans the window as before, and the window keeps
    // its size.
    FitWindowToContent(record);
    SetWindowTitleFromFile(window, file, true);
    return noErr;
}

bool SaveMovieDocument(HWND window) {
    WindowRecordHandle record = WindowRecordOf(window);
    if (record == nullptr || RecordPointer(record)->movie == nullptr) {
        return false;
    }
    (void)UpdatePreferredVolume(RecordPointer(record)->movie);
    OSErr status = noErr;
    if (RecordPointer(record)->fileRefNum == -1) {
        status = SaveMovieDocumentAs(window);
    } else {
        const WindowRecord fields = *RecordPointer(record);
        status =
            UpdateMovieResource(fields.movie, fields.fileRefNum, fields.fileResourceId, nullptr);
        ReportWriteFailure(WriteKind::kSave, FileSpecPath(fields.fileSpec), status);
    }
    if (status != noErr) {
        // Not written: the changes are still only in the window.
        return false;
    }
    if (IsWindowRecord(record)) {
        RecordPointer(record)->isDirty = 0;
    }
    return true;
}
