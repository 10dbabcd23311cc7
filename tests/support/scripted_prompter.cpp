// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

#include "win/win_styles.h"

namespace {

// Answers the program's dialogs from a queue the test fills beforehand. Each Expect call appends
// an entry; each Ask call records the question first, then lets Take pop the front entry if its
// kind matches, and returns the stored reply. A wrong kind or an empty queue fails the test but
// still yields a default reply, so the code under test carries on.
const char* KindName(QuestionKind kind) {
    switch (kind) {
        case QuestionKind::kMessageBox:
            return "message box";
        case QuestionKind::kOpenFile:
            return "open-file dialog";
        case QuestionKind::kSaveFile:
            return "save-file dialog";
        case QuestionKind::kExport:
            return "export dialog";
        case QuestionKind::kExporterSettings:
            return "exporter settings dialog";
    }
    return "question";
}

}  // namespace

ScriptedPrompter::~ScriptedPrompter() {
    // ADD_FAILURE does not stop the test, so each leftover entry gets its own message.
    for (const Expected& left : expected_)
        ADD_FAILURE() << "an expected " << KindName(left.kind) << " was never asked";
}

void ScriptedPrompter::ExpectMessageBox(int answer) {
    Expected expected{};
    expected.kind = QuestionKind::kMessageBox;
    expected.messageBoxAnswer = answer;
    expected_.push_back(expected);
}

void ScriptedPrompter::ExpectOpenFile(OpenFileReply reply) {
    Expected expected{};
    expected.kind = QuestionKind::kOpenFile;
    expected.open = std::move(reply);
    expected_.push_back(expected);
}

void ScriptedPrompter::ExpectSaveFile(SaveFileReply reply) {
    Expected expected{};
    expected.kind = QuestionKind::kSaveFile;
    expected.save = std::move(reply);
    expected_.push_back(expected);
}

void ScriptedPrompter::ExpectExport(ExportReply reply) {
    Expected expected{};
    expected.kind = QuestionKind::kExport;
    expected.exported = std::move(reply);
    expected_.push_back(expected);
}

void ScriptedPrompter::ExpectExport(ExportReply reply, std::vector<int> options) {
    ExpectExport(std::move(reply));
    // The call above has just pushed this entry, so back() is the one to extend.
    expected_.back().options = std::move(options);
}

void ScriptedPrompter::ExpectExporterSettings(ExporterSettingsReply reply) {
    Expected expected{};
    expected.kind = QuestionKind::kExporterSettings;
    expected.settings = std::move(reply);
    expected_.push_back(expected);
}

bool ScriptedPrompter::Take(QuestionKind kind, Expected& answer) {
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected " << KindName(kind) << ": "
                      << (asked_.empty() ? std::string() : asked_.back().text);
        return false;
    }
    // On a mismatch the entry stays at the front, so a later question of the right kind can still
    // use it. asked_.back() is the current question only because the Ask methods record before
    // calling Take.
    if (expected_.front().kind != kind) {
        ADD_FAILURE() << "expected a " << KindName(expected_.front().kind) << ", was asked a "
                      << KindName(kind) << ": " << asked_.back().text;
        return false;
    }
    answer = expected_.front();
    expected_.pop_front();
    return true;
}

int ScriptedPrompter::AskMessageBox(const MessageBoxQuestion& question) {
    asked_.push_back({QuestionKind::kMessageBox,
                      question.owner,
                      question.text,
                      question.caption,
                      question.flags,
                      {}});
    Expected answer{};
    // The mask drops icon and other style bits. A box with only an OK button cannot be cancelled,
    // so it gets IDOK; the rest get IDCANCEL.
    if (!Take(QuestionKind::kMessageBox, answer))
        return (question.flags & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
    return answer.messageBoxAnswer;
}

OpenFileReply ScriptedPrompter::AskOpenFile(const OpenFileQuestion& question) {
    asked_.push_back({QuestionKind::kOpenFile, nullptr, question.title, {}, 0, question.fileTypes});
    Expected answer{};
    if (!Take(QuestionKind::kOpenFile, answer)) return {};
    return answer.open;
}

SaveFileReply ScriptedPrompter::AskSaveFile(const SaveFileQuestion& question) {
    asked_.push_back(
        {QuestionKind::kSaveFile, nullptr, question.prompt, question.proposedName, 0, {}});
    Expected answer{};
    if (!Take(QuestionKind::kSaveFile, answer)) return {};
    return answer.save;
}

ExportReply ScriptedPrompter::AskExport(const ExportQuestion& question) {
    asked_.push_back({QuestionKind::kExport, nullptr, question.proposedPath, {}, 0, {}});
    // Cleared on each export dialog, whereas optionsAnswers_ keeps growing over the prompter's
    // life.
    exportFormats_.clear();
    for (const ExportFormat& format : question.formats) exportFormats_.push_back(format.name);
    Expected answer{};
    if (!Take(QuestionKind::kExport, answer)) return {};
    // The export entry is already popped and copied, because showOptions may come back into
    // AskExporterSettings, which needs its own entry at the front. A test therefore queues the
    // export first and the settings after it. With options {0, 2}, showOptions(0) and then
    // showOptions(2) run, adding two answers; an empty showOptions adds false.
    for (int format : answer.options)
        optionsAnswers_.push_back(question.showOptions && question.showOptions(format));
    return answer.exported;
}

ExporterSettingsReply ScriptedPrompter::AskExporterSettings(
    const ExporterSettingsQuestion& question) {
    asked_.push_back({QuestionKind::kExporterSettings, nullptr, question.exporterName, {}, 0, {}});
    Expected answer{};
    if (!Take(QuestionKind::kExporterSettings, answer)) return {};
    return answer.settings;
}
