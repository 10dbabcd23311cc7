// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "win/prompter.h"

// A prompter for tests: it holds the questions a test expects, in order,
// with their answers; records what each question said; and fails the test
// on a question it did not expect (answering it as cancelled) or, when it
// goes, on an answer left unused.

enum class QuestionKind { kMessageBox, kOpenFile, kSaveFile, kExport, kExporterSettings };

struct AskedQuestion {
    QuestionKind kind = QuestionKind::kMessageBox;
    HWND owner = nullptr;
    std::string text;     // the message, the prompt, the proposed path, the exporter's name
    std::string caption;  // the message box's caption; the proposed name of a save
    UINT flags = 0;       // the message box's MB_ flags
    std::vector<std::uint32_t> fileTypes;  // an open question's type list
};

class ScriptedPrompter : public Prompter {
  public:
    ScriptedPrompter() = default;
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    void ExpectMessageBox(int answer);
    void ExpectOpenFile(OpenFileReply reply);
    void ExpectSaveFile(SaveFileReply reply);
    void ExpectExport(ExportReply reply);
    // The export dialog, where the person presses Options for each format
    // of `options` (indexes into its list) in turn before answering; the
    // settings dialogs that opens are questions of their own.
    void ExpectExport(ExportReply reply, std::vector<int> options);
    void ExpectExporterSettings(ExporterSettingsReply reply);

    const std::vector<AskedQuestion>& asked() const { return asked_; }
    // What each Options press answered (false: cancelled, or no options).
    const std::vector<bool>& optionsAnswers() const { return optionsAnswers_; }
    // The format list of the last export dialog.
    const std::vector<std::string>& exportFormats() const { return exportFormats_; }
    size_t answersLeft() const { return expected_.size(); }
    // Forgets the answers not yet used, so that they fail nothing.
    void DropUnusedAnswers() { expected_.clear(); }

    int AskMessageBox(const MessageBoxQuestion& question) override;
    OpenFileReply AskOpenFile(const OpenFileQuestion& question) override;
    SaveFileReply AskSaveFile(const SaveFileQuestion& question) override;
    ExportReply AskExport(const ExportQuestion& question) override;
    ExporterSettingsReply AskExporterSettings(const ExporterSettingsQuestion& question) override;

  private:
    struct Expected {
        QuestionKind kind = QuestionKind::kMessageBox;
        int messageBoxAnswer = 0;
        OpenFileReply open;
        SaveFileReply save;
        ExportReply exported;
        std::vector<int> options;
        ExporterSettingsReply settings;
    };
    // The next answer when it is of `kind`; a test failure otherwise.
    bool Take(QuestionKind kind, Expected& answer);

    std::deque<Expected> expected_;
    std::vector<AskedQuestion> asked_;
    std::vector<bool> optionsAnswers_;
    std::vector<std::string> exportFormats_;
};
