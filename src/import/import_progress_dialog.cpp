// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/import_progress_dialog.h"

#include <algorithm>
#include <cstdio>

#include "resources/app_resources.h"
#include "win/win32.h"

namespace {

constexpr int kPercentTextId = 1000;
constexpr int kBarPlaceId = 1001;
// A visible smooth bar.
constexpr DWORD kProgressBarStyle = 0x50000001;

}  // namespace

ImportProgressDialog importProgressDialog;

const DialogMessageMap ImportProgressDialog::messageMap = {&DialogWindow::baseMessageMap, nullptr,
                                                           0};

ImportProgressDialog::ImportProgressDialog() : DialogWindow(kImportProgressDialogId, nullptr) {}

ImportProgressDialog::~ImportProgressDialog() = default;

const DialogMessageMap* ImportProgressDialog::GetMessageMap() const { return &messageMap; }

void ImportProgressDialog::DoDataExchange(DataExchange& exchange) {
    DialogWindow::DoDataExchange(exchange);
    ExchangeText(exchange, kPercentTextId, percentText);
}

bool ImportProgressDialog::ProgressBar::Create(DWORD style, const RECT& rect, HWND parent,
                                               UINT id) {
    window_ = CreateWindowExA(0, PROGRESS_CLASSA, nullptr, style, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, parent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                              GetModuleHandleA(nullptr), nullptr);
    return window_ != nullptr;
}

LRESULT ImportProgressDialog::ProgressBar::Send(UINT message, WPARAM wParam, LPARAM lParam) const {
    HWND bar = window();
    return bar != nullptr ? SendMessageA(bar, message, wParam, lParam) : 0;
}

long ImportProgressDialog::ProgressBar::FilledWidth() const {
    HWND bar = window();
    if (bar == nullptr) return 0;
    RECT client{};
    GetClientRect(bar, &client);
    const auto low = static_cast<long long>(Send(PBM_GETRANGE, TRUE, 0));
    const auto high = static_cast<long long>(Send(PBM_GETRANGE, FALSE, 0));
    const auto position = static_cast<long long>(Send(PBM_GETPOS, 0, 0));
    if (high <= low) return 0;
    const long long done = std::clamp(position - low, 0LL, high - low);
    return static_cast<long>(done * std::max<LONG>(client.right, 0) / (high - low));
}

// None once the dialog, and the bar with it, is gone.
HWND ImportProgressDialog::ProgressBar::window() const {
    return IsWindow(window_) ? window_ : nullptr;
}

void ImportProgressDialog::Open() {
    if (!Create()) return;
    ShowWindow(SW_SHOW);
    // Control 1001's outer rectangle in its own client coordinates: its
    // sunken edge puts the top left at (-1, -1). Moved by 10 across and 20
    // down, that is where the bar goes in the dialog: at (9, 19), with the
    // place-holder's size.
    HWND place = GetDlgItem(kBarPlaceId);
    RECT rect{};
    GetWindowRect(place, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ScreenToClient(place, &corners[0]);
    ScreenToClient(place, &corners[1]);
    rect = RECT{corners[0].x + 10, corners[0].y + 20, corners[1].x + 10, corners[1].y + 20};
    // Without its bar the dialog still shows the percentage; the import goes on.
    (void)progressBar.Create(kProgressBarStyle, rect, GetSafeHwnd(), 0);
    paintedFill = -1;
    Paint();
}

// No message loop runs during an import: what changed is painted at once.
void ImportProgressDialog::Paint() {
    if (HWND window = GetSafeHwnd()) UpdateWindow(window);
}

void ImportProgressDialog::SetRange(std::uint32_t frameCount) {
    progressBar.Send(PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(frameCount)));
    progressBar.Send(PBM_SETSTEP, 1, 0);
    progressBar.Send(PBM_DELTAPOS, 0, 0);
}

void ImportProgressDialog::Step(std::uint32_t i, std::uint32_t frameCount) {
    char text[16];
    std::snprintf(text, sizeof text, "%u%%", (100u * i) / frameCount);
    const bool textChanged = percentText != text;
    if (textChanged) {
        percentText = text;
        (void)UpdateData(false);  // without the window there is nothing to fill
    }
    progressBar.Send(PBM_STEPIT, 0, 0);
    // A clip of thousands of frames moves the bar by a pixel only every few
    // frames: painting is the dear part of a step, so it is done only when
    // the text or the bar's filled width changed.
    const long fill = progressBar.FilledWidth();
    if (textChanged || fill != paintedFill) {
        paintedFill = fill;
        Paint();
    }
}

void ImportProgressDialog::Finish() {
    paintedFill = -1;
    percentText = "Please wait.";
    (void)UpdateData(false);
    SetWindowText("Loading...");
    Paint();
}

void ImportProgressDialog::Close() { (void)DestroyWindow(); }

void OpenImportProgress() { importProgressDialog.Open(); }
void SetImportProgressRange(std::uint32_t frameCount) { importProgressDialog.SetRange(frameCount); }
void StepImportProgress(std::uint32_t i, std::uint32_t frameCount) {
    importProgressDialog.Step(i, frameCount);
}
void FinishImportProgress() { importProgressDialog.Finish(); }
void CloseImportProgress() { importProgressDialog.Close(); }
