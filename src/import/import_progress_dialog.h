// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "win/dialog_window.h"
#include "win/win_types.h"

// The modeless dialog "Importing..." (template 101) that counts along while
// a clip's frames are written and then says "Please wait." under the
// caption "Loading..." while the movie is built. It offers no way to stop
// the import, and is updated by direct calls only: no message loop runs
// during an import.
class ImportProgressDialog : public DialogWindow {
  public:
    ImportProgressDialog();
    ~ImportProgressDialog() override;

    // Creates and shows the window, with no owner, and lays the bar over
    // control 1001. Without a window (it could not be made) the other
    // operations do nothing and the import goes on without a display.
    void Open();
    // Range 0 .. the low 16 bits of `frameCount`, step 1, position moved by 0.
    void SetRange(std::uint32_t frameCount);
    // After frame i of frameCount: the percentage, (100 x i) / frameCount in
    // unsigned 32-bit arithmetic, then one step of the bar.
    void Step(std::uint32_t i, std::uint32_t frameCount);
    // "Please wait." and the caption "Loading..."; the bar stays.
    void Finish();
    // Destroys the window if it exists; the object and its text stay.
    void Close();

    HWND progressBarWindow() const { return progressBar.window(); }
    const std::string& text() const { return percentText; }

  protected:
    void DoDataExchange(DataExchange& exchange) override;
    const DialogMessageMap* GetMessageMap() const override;

  private:
    // The bar, a child of the dialog made at run time.
    class ProgressBar {
      public:
        [[nodiscard]] bool Create(DWORD style, const RECT& rect, HWND parent, UINT id);
        LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const;
        HWND window() const;
        // Pixels of the bar filled at its position; 0 without a bar.
        long FilledWidth() const;

      private:
        HWND window_ = nullptr;
    };

    void Paint();

    static const DialogMessageMap messageMap;

    ProgressBar progressBar;
    std::string percentText;
    // How many pixels of the bar were filled when it was last painted; -1
    // before the first step.
    long paintedFill = -1;
};

// The one instance, serving every import of the run.
extern ImportProgressDialog importProgressDialog;

// The Import command's calls, in the order it makes them.
void OpenImportProgress();
void SetImportProgressRange(std::uint32_t frameCount);
void StepImportProgress(std::uint32_t i, std::uint32_t frameCount);
void FinishImportProgress();
void CloseImportProgress();
