// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "quicktime/base/file_spec.h"
#include "shell_fixture.h"
#include "support/scratch_folder.h"

// Forwards every question to the script and keeps what the script's
// record leaves out: the values an exporter's settings dialog showed, the
// formats of the export dialog, and what the open dialog's filter hid and
// showed of `folder`.
class WatchingPrompter : public Prompter {
  public:
    explicit WatchingPrompter(Prompter& answers) : answers_(answers) {}
    int AskMessageBox(const MessageBoxQuestion& question) override;
    OpenFileReply AskOpenFile(const OpenFileQuestion& question) override;
    SaveFileReply AskSaveFile(const SaveFileQuestion& question) override;
    ExportReply AskExport(const ExportQuestion& question) override;
    ExporterSettingsReply AskExporterSettings(const ExporterSettingsQuestion& question) override;

    std::filesystem::path folder;
    std::vector<std::string> hidden, shown;  // sorted names
    std::vector<std::uint32_t> openTypes;
    std::vector<std::vector<int>> settingsShown;  // per settings dialog
    std::vector<std::string> formats;             // of the last export dialog

  private:
    Prompter& answers_;
};

// The program headless with the program's own command-handler table, and
// the start-up step's progress procedures and settings file name.
class ExportTest : public ShellTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Start-up with the program's own start-up step.
    void StartProgram();

    // A movie of `frames` 64 × 48 'raw ' frames at 10 a second, from ffmpeg.
    std::filesystem::path MakeMovie(const std::string& name, int frames = 10);
    // A still image.
    std::filesystem::path MakeImage(const std::string& name);
    // Opens the file as a document (cancelling the export that every open
    // offers) and answers its window.
    HWND OpenDocument(const std::filesystem::path& path);

    // The command as the menu or the accelerator gives it to the frame.
    void Command(int command);

    // Called when a loop or a poll finds no input: runs `action` once the
    // progress window is up, after `polls` polls of it.
    void WhileProgressShows(int polls, std::function<void()> action);

    // ffprobe's streams and format of the file; empty when it cannot read it.
    static std::string Probe(const std::filesystem::path& path);
    static std::string ProbeValue(const std::filesystem::path& path, const std::string& entry);

    static FileSpec SpecOf(const std::filesystem::path& path);

    ScratchFolder folder;
    DWORD ticks = 1000;
    WatchingPrompter watching{prompter};

  private:
    std::function<void()> progressAction_;
    int pollsLeft_ = 0;
};

// Presses on Stop and keys, as the person gives them, at the progress
// window's Stop button.
void ClickStopButton();
