// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export_fixture.h"

#include <algorithm>

#include "app/program_commands.h"
#include "clip/clip_content.h"
#include "documents/document_progress.h"
#include "documents/open_document.h"
#include "export/hint_settings.h"
#include "export/progress_procedures.h"
#include "export/progress_window.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/toolbox/controls.h"
#include "resources/progress_window_resources.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "support/run_process.h"
#include "win/input.h"

// Stands between the program and the scripted answers, and drives a headless program through
// opening documents, menu commands and exports. The prompter notes what a question offered, then
// hands it on and returns the script's reply unchanged. SetUp rebuilds the desktop around that
// prompter and installs the idle handler that runs an action armed by WhileProgressShows. Sample
// files are made and examined by ffmpeg and ffprobe as separate processes.
int WatchingPrompter::AskMessageBox(const MessageBoxQuestion& question) {
    return answers_.AskMessageBox(question);
}

OpenFileReply WatchingPrompter::AskOpenFile(const OpenFileQuestion& question) {
    hidden.clear();
    shown.clear();
    openTypes = question.fileTypes;
    if (!folder.empty()) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            // An entry counts as hidden only if the question carries a filter and the filter
            // returns true for its full path; without a filter everything is shown.
            const bool hide = question.hideEntry && question.hideEntry(entry.path().string());
            (hide ? hidden : shown).push_back(entry.path().filename().string());
        }
    }
    // A directory iterator promises no order, so sorting lets tests compare with fixed lists.
    std::sort(hidden.begin(), hidden.end());
    std::sort(shown.begin(), shown.end());
    return answers_.AskOpenFile(question);
}

SaveFileReply WatchingPrompter::AskSaveFile(const SaveFileQuestion& question) {
    return answers_.AskSaveFile(question);
}

ExportReply WatchingPrompter::AskExport(const ExportQuestion& question) {
    formats.clear();
    for (const ExportFormat& format : question.formats) formats.push_back(format.name);
    return answers_.AskExport(question);
}

ExporterSettingsReply WatchingPrompter::AskExporterSettings(
    const ExporterSettingsQuestion& question) {
    std::vector<int> values;
    for (const ExporterSetting& setting : question.settings) values.push_back(setting.value);
    // Appended before the reply is known, so a cancelled dialog counts too and index 1 is the
    // second dialog shown.
    settingsShown.push_back(values);
    return answers_.AskExporterSettings(question);
}

void ExportTest::SetUp() {
    ShellTest::SetUp();
    // The same window layer, with the watching prompter in front of the
    // script.
    desktop.reset();
    desktop = std::make_unique<DesktopScope>(display, watching);
    SetTickSource([this]() { return ticks; });
    RegisterClipContentRecognizer();
    SetCommandHandlers(ProgramCommandHandlers());
    display.SetIdleHandler([this]() {
        // Polls count only while the progress dialog is up. With 3 polls the counter goes to 2 and
        // 1, returning false, and the third poll reaches 0 and runs the action.
        if (!progressAction_ || ProgressDialog() == nullptr || --pollsLeft_ > 0) return false;
        auto action = std::move(progressAction_);
        // Cleared before the call, so polls made from inside the action cannot start it again; a
        // moved-from std::function is not sure to be empty.
        progressAction_ = nullptr;
        action();
        return true;
    });
}

void ExportTest::TearDown() {
    // The handler captures this fixture, so it goes first.
    display.SetIdleHandler(nullptr);
    ReleaseHintSettingsFileName();
    SetDocumentProgressCallbacks(nullptr, nullptr);
    pictureItemProcRef = nullptr;
    ShellTest::TearDown();
}

void ExportTest::StartProgram() {
    Start();
    MakeProgressProceduresKnown();
    MakeHintSettingsFileName();
}

std::filesystem::path ExportTest::MakeMovie(const std::string& name, int frames) {
    const auto path = folder / name;
    // Raw rgb24 loses nothing, so decoded frames can be compared byte for byte. The default 10
    // frames last one second.
    const ProcessResult made =
        RunProcess("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                              "testsrc=size=64x48:rate=10", "-frames:v", std::to_string(frames),
                              "-c:v", "rawvideo", "-pix_fmt", "rgb24", "-f", "mov", path.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return path;
}

std::filesystem::path ExportTest::MakeImage(const std::string& name) {
    const auto path = folder / name;
    // No format is given, so ffmpeg picks one from the extension of `name`.
    const ProcessResult made =
        RunProcess("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "color=c=red:size=40x30",
                              "-frames:v", "1", path.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return path;
}

HWND ExportTest::OpenDocument(const std::filesystem::path& path) {
    // Queued beforehand, because the export question comes up before OpenMovieDocument returns.
    prompter.ExpectExport(ExportReply{});
    const FileSpec spec = SpecOf(path);
    EXPECT_TRUE(OpenMovieDocument(nullptr, &spec)) << path;
    return ActiveMovieWindow();
}

void ExportTest::Command(int command) {
    // SendMessageA returns only after the command has been handled, dialogs included, so their
    // answers must be queued before this call.
    SendMessageA(frameWindow, WM_COMMAND, static_cast<WPARAM>(command), 0);
    PumpMessages();
}

void ExportTest::WhileProgressShows(int polls, std::function<void()> action) {
    // One action is held at a time: arming another replaces one that has not run.
    pollsLeft_ = polls;
    progressAction_ = std::move(action);
}

std::string ExportTest::Probe(const std::filesystem::path& path) {
    const ProcessResult probe =
        RunProcess("ffprobe", {"-v", "error", "-show_streams", "-show_format", path.string()});
    return probe.exitCode == 0 ? probe.out : std::string();
}

std::string ExportTest::ProbeValue(const std::filesystem::path& path, const std::string& entry) {
    // Counting frames makes ffprobe decode the whole video stream, so nb_read_frames is what
    // really decodes. The bare value "10\n" is returned as "10".
    const ProcessResult probe =
        RunProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_frames",
                               "-show_entries", entry, "-of", "default=nw=1:nk=1", path.string()});
    std::string value = probe.out;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
}

FileSpec ExportTest::SpecOf(const std::filesystem::path& path) {
    FileSpec spec;
    (void)NativePathNameToFSSpec(path.string().c_str(), &spec, 0);
    return spec;
}

void ClickStopButton() {
    DialogPtr dialog = ProgressDialog();
    ControlHandle stop = nullptr;
    if (dialog == nullptr || GetDialogItemAsControl(dialog, kProgressStopItem, &stop) != noErr) {
        return;
    }
    Rect box;
    GetControlBounds(stop, &box);
    // The bounds are relative to the window, while the click needs screen coordinates. A box of
    // 232..304 by 94..116 gives (268, 105) before the conversion.
    POINT center{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    ClientToScreen(static_cast<HWND>(GetDialogNativeWindow(dialog)), &center);
    InjectMouseClick(center);
}
