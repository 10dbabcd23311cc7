// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/save_prompt.h"

#include "resources/app_resources.h"
#include "shell/command_handlers.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "win/win32.h"

namespace {

constexpr std::size_t kPromptLimit = 255;

void DestroyMovieWindow(HWND window) {
    SendMessageA(mdiClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
}

// The save of the Yes answer: true when the movie was written.
bool SaveBeforeClosing(HWND window) {
    auto save = Handlers().saveMovieDocument;
    return save && save(window);
}

}  // namespace

std::string SaveQuestionText(UINT stringId, const std::string& title) {
    char format[kPromptLimit + 1] = {};
    LoadStringA(appInstance, stringId, format, sizeof format);
    // The title is put in as text, never read as a format: a '%' in a file
    // name stays a '%'.
    std::string text = format;
    if (std::size_t at = text.find("%s"); at != std::string::npos) {
        text.replace(at, 2, title);
    }
    if (text.size() > kPromptLimit) {
        text.resize(kPromptLimit);
    }
    return text;
}

int AskSaveChanges(HWND window, UINT stringId, const std::string& title) {
    MessageBeep(MB_OK);
    return MessageBoxA(window, SaveQuestionText(stringId, title).c_str(), appTitle.c_str(),
                       MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

void CloseMovieWindow(HWND window) {
    WindowRecordHandle record = WindowRecordOf(window);
    if (record == nullptr || !RecordPointer(record)->isDirty) {
        DestroyMovieWindow(window);
        return;
    }
    char title[kPromptLimit + 1] = {};
    GetWindowTextA(window, title, sizeof title);
    UINT question = quitting ? kSaveBeforeQuittingStringId : kSaveBeforeClosingStringId;
    switch (AskSaveChanges(window, question, title)) {
        case IDYES:
            if (SaveBeforeClosing(window)) {
                DestroyMovieWindow(window);
            } else {
                // The changes were not written: they stay, and so does the
                // window, as after Cancel.
                quitting = false;
            }
            return;
        case IDNO:
            DestroyMovieWindow(window);
            return;
        case IDCANCEL:
            quitting = false;
            return;
        default:
            return;
    }
}
