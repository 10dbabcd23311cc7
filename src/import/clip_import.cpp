// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/clip_import.h"

#include <algorithm>
#include <cstdint>

#include "base/stop_request.h"
#include "clip/clip_content.h"
#include "clip/clip_frames.h"
#include "clip/clip_movie.h"
#include "clip/clip_reader.h"
#include "clip/work_folder.h"
#include "documents/controller_setup.h"
#include "documents/window_sizing.h"
#include "import/import_progress_dialog.h"
#include "quicktime/base/four_char_code.h"
#include "quicktime/components/components.h"
#include "quicktime/draw/movie_drawing.h"
#include "quicktime/file_dialogs/standard_file.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/import/movie_import.h"
#include "quicktime/movie/movies.h"
#include "shell/movie_window.h"
#include "shell/shell_values.h"
#include "shell/window_closing.h"
#include "shell/window_lookups.h"
#include "win/win32.h"

double clipFrameRate = 0;
bool clipConverted = false;

namespace {

constexpr const char* kNotAClipMessage =
    "The file format of the selected file is not in the Kazmo Video Data format (.kvd).\n";
// Longest base name and window title kept; longer ones are cut.
constexpr std::size_t kLongestBaseName = 51;
constexpr std::size_t kLongestTitle = 49;
// Where a clip's movie window goes: a new movie carries no saved location.
constexpr int kDefaultWindowX = 50;
constexpr int kDefaultWindowY = 50;
constexpr std::int32_t kAllowDynamicResize = 0x80000;

// A message box with no owner, the system's caption and one OK button.
void ShowClipMessage(const std::string& text) {
    MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK);
}

std::string BaseNameOf(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string name = path.substr(path.rfind('/') + 1);
    // A name of 3 characters or fewer (just "kvd") leaves no base name.
    std::string base = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
    if (base.size() > kLongestBaseName) base.resize(kLongestBaseName);
    return base;
}

std::string ClipWindowTitle(TimeScale fps) {
    std::string title = std::to_string(fps) + " fps " + clipBaseName;
    if (title.size() > kLongestTitle) title.resize(kLongestTitle);
    return title;
}

// Steps 1 to 3 of the command, before any clip is chosen.
void PrepareImport() {
    if (!workFolderReady) SetUpWorkFolder();
    CloseAllWindows();
    (void)ClearFrameFiles();
}

}  // namespace

void ConvertChosenClip(const std::string& path) {
    if (!IsClipFileName(path)) {
        ShowClipMessage(kNotAClipMessage);
        return;
    }
    OpenImportProgress();
    clipBaseName = BaseNameOf(path);
    OpenedClip clip;
    std::string problem;
    if (!OpenClip(path, clip, problem)) {
        CloseImportProgress();
        ShowClipMessage(problem);
        return;
    }
    clipFrameRate = clip.header.frameRate;
    if (workFolderPath.empty()) {
        CloseImportProgress();
        ShowClipMessage("There is no work folder for the frame files: neither " +
                        WorkFolderBaseBesideExecutable() + " nor " + WorkFolderBaseInCache() +
                        " can be written.");
        return;
    }
    // A clip cut short gives the frames it holds whole.
    const std::uint32_t frames = clip.framesInFile;
    SetImportProgressRange(frames);
    const bool written = WriteClipFrames(
        clip, workFolderPath,
        [frames](std::uint32_t n) {
            StepImportProgress(n, frames);
            // A stop signal abandons the import (the program is ending).
            return !StopRequested();
        },
        problem);
    clip.stream.Close();
    if (!written) {
        CloseImportProgress();
        if (!StopRequested()) ShowClipMessage(problem);
        return;
    }
    FinishImportProgress();
    clipConverted = true;
}

void ConvertClip() {
    clipBaseName.clear();
    const OSType clipTypes[] = {kClipFileType};
    StandardFileReply reply;
    StandardGetFilePreview(nullptr, 1, clipTypes, &reply);
    clipConverted = false;
    if (!reply.sfGood) return;
    ConvertChosenClip(FileSpecPath(reply.sfFile));
}

void BuildClipMovie() {
    ComponentInstance importer = OpenDefaultComponent(FOUR_CC("eat "), FOUR_CC("grip"));
    (void)MovieImportSetImageSequence(importer, true);
    // The frame files are written once and only ever replaced by new files.
    (void)MovieImportSetFrameLinking(importer, true);
    Movie movie = NewMovie(newMovieActive);
    const TimeScale fps = ClipMovieTimeScale(clipFrameRate);
    (void)MovieImportSetSampleDuration(importer, 1, fps);
    FileSpec first;
    (void)NativePathNameToFSSpec(FrameFilePath(1).c_str(), &first, 0);
    // A failed import leaves the movie empty; its window opens all the same.
    (void)MovieImportFile(importer, &first, movie, nullptr, nullptr, 0, nullptr, 0, nullptr);
    if (importer != nullptr) (void)CloseComponent(importer);

    HWND window = CreateMovieWindow();
    WindowRecordHandle record = WindowRecordOf(window);
    if (window == nullptr || record == nullptr || movie == nullptr) {
        if (window != nullptr)
            SendMessageA(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
        if (movie != nullptr) DisposeMovie(movie);
        return;
    }
    SetWindowTextA(window, ClipWindowTitle(fps).c_str());
    WindowRecord* fields = RecordPointer(record);
    fields->movie = movie;
    fields->canResize = 1;
    fields->isDirty = 0;
    fields->hasSpecialController = 0;  // a new movie asks for no controller type
    fields->reserved = 0;
    fields->appData = nullptr;
    fields->fileSpec = first;
    SetMovieGWorld(movie, PortOfWindow(window), nullptr);
    MovieController controller = SetUpMovieController(movie, window);
    RecordPointer(record)->controller = controller;
    FitWindowToContent(record);
    SetMoviePlayHints(movie, kAllowDynamicResize, kAllowDynamicResize);
    SetWindowPos(window, nullptr, kDefaultWindowX, kDefaultWindowY, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
}

void ImportClip() {
    PrepareImport();
    ConvertClip();
    if (clipConverted) BuildClipMovie();
    CloseImportProgress();
}

void ImportClipFile(const std::string& path) {
    PrepareImport();
    clipBaseName.clear();
    clipConverted = false;
    ConvertChosenClip(path);
    if (clipConverted) BuildClipMovie();
    CloseImportProgress();
}

std::string ImportArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--import") return argv[i + 1];
    return {};
}
