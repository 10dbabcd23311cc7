// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The import progress dialog on the window layer: its window, the bar laid
// over control 1001, the range and steps the bar is given, its texts.

#include "import/import_progress_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "resources/app_resources.h"
#include "support/gui_application.h"
#include "support/scripted_prompter.h"
#include "win/desktop.h"
#include "win/null_display.h"
#include "win/win32.h"

namespace {

// Counts the paints of each window.
class PaintCountingDisplay : public NullDisplay {
  public:
    void SurfaceDrawn(HWND window, const RECT& area) override {
        NullDisplay::SurfaceDrawn(window, area);
        ++paints[window];
    }
    std::map<HWND, int> paints;
};

class ImportProgress : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        EnsureGuiApplication();
        RegisterApplicationResources();
    }
    void SetUp() override { desktop = std::make_unique<DesktopScope>(display, prompter); }
    void TearDown() override {
        CloseImportProgress();
        desktop.reset();
    }

    static std::string TextOf(HWND window) {
        char text[256] = {};
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    HWND Dialog() const { return importProgressDialog.GetSafeHwnd(); }
    HWND Bar() const { return importProgressDialog.progressBarWindow(); }
    std::string Shown() const { return TextOf(GetDlgItem(Dialog(), 1000)); }
    LRESULT Position() const { return SendMessageA(Bar(), PBM_GETPOS, 0, 0); }
    LRESULT Highest() const { return SendMessageA(Bar(), PBM_GETRANGE, FALSE, 0); }

    PaintCountingDisplay display;
    ScriptedPrompter prompter;
    std::unique_ptr<DesktopScope> desktop;
};

TEST_F(ImportProgress, OpensShownWithNoOwnerAndTheBarOverItsPlace) {
    OpenImportProgress();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Dialog()));
    EXPECT_EQ(GetParent(Dialog()), nullptr);
    EXPECT_EQ(TextOf(Dialog()), "Importing...");
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(GetParent(Bar()), Dialog());
    EXPECT_EQ(GetDlgCtrlID(Bar()), 0);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(Bar(), GWL_STYLE)), 0x50000001u);

    RECT bar{}, place{};
    GetWindowRect(Bar(), &bar);
    GetWindowRect(GetDlgItem(Dialog(), 1001), &place);
    EXPECT_EQ(bar.right - bar.left, place.right - place.left);
    EXPECT_EQ(bar.bottom - bar.top, place.bottom - place.top);
    POINT corner{bar.left, bar.top};
    ScreenToClient(Dialog(), &corner);
    EXPECT_EQ(corner.x, 9);
    EXPECT_EQ(corner.y, 19);
}

struct StepCase {
    const char* name;
    std::uint32_t frames;
    LRESULT highest;
    std::vector<std::string> firstTexts;
    std::string lastText;
};

class ProgressSteps : public ImportProgress, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ProgressSteps, ShowThePercentageAndStepTheBarOncePerFrame) {
    const StepCase& row = GetParam();
    OpenImportProgress();
    SetImportProgressRange(row.frames);
    EXPECT_EQ(Highest(), row.highest);
    EXPECT_EQ(Position(), 0);
    std::vector<std::string> texts;
    for (std::uint32_t i = 1; i <= row.frames; ++i) {
        StepImportProgress(i, row.frames);
        if (texts.size() < row.firstTexts.size()) texts.push_back(Shown());
        // (Past its highest value the platform's bar starts again from 0.)
        if (i <= static_cast<std::uint32_t>(row.highest)) {
            EXPECT_EQ(Position(), LRESULT{i}) << i;
        }
    }
    EXPECT_EQ(texts, row.firstTexts);
    // With no frame the text stays what the last import left.
    if (row.frames > 0) {
        EXPECT_EQ(Shown(), row.lastText);
    }
    FinishImportProgress();
    EXPECT_EQ(Shown(), "Please wait.");
    EXPECT_EQ(TextOf(Dialog()), "Loading...");
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ProgressSteps,
    ::testing::Values(
        StepCase{"SevenFrames", 7, 7, {"14%", "28%", "42%", "57%", "71%", "85%", "100%"}, "100%"},
        StepCase{"TwoHundredFrames", 200, 200, {"0%", "1%", "1%"}, "100%"},
        // The range keeps the low 16 bits of the count; the percentages do not.
        StepCase{"SeventyThousandFrames", 70000, 4464, {"0%"}, "100%"},
        StepCase{"NoFrames", 0, 0, {}, "unchanged"}),
    [](const auto& info) { return info.param.name; });

// A long clip moves the bar by a pixel only every few frames: the dialog is
// painted when its text or the bar's filled width changes, not per frame,
// and the last frame's full bar is painted.
TEST_F(ImportProgress, ALongClipPaintsOnlyWhatChanges) {
    OpenImportProgress();
    const std::uint32_t frames = 20000;
    SetImportProgressRange(frames);
    RECT bar{};
    GetClientRect(Bar(), &bar);
    ASSERT_GT(bar.right, 10);
    display.paints.clear();
    for (std::uint32_t i = 1; i <= frames; ++i) StepImportProgress(i, frames);
    EXPECT_GT(display.paints[Bar()], bar.right / 2);
    EXPECT_LE(display.paints[Bar()], bar.right + 101);
    const QImage* surface = WindowSurface(Bar());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->pixel(bar.right - 2, bar.bottom / 2), surface->pixel(1, bar.bottom / 2))
        << "the full bar was not painted";
}

TEST_F(ImportProgress, ClosingDestroysTheWindowAndTheNextOpensItAnew) {
    OpenImportProgress();
    SetImportProgressRange(2);
    StepImportProgress(1, 2);
    FinishImportProgress();
    HWND bar = Bar();
    CloseImportProgress();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FALSE(IsWindow(bar));
    CloseImportProgress();  // nothing left to close

    OpenImportProgress();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(TextOf(Dialog()), "Importing...");
    EXPECT_EQ(Shown(), "Please wait.");  // the text of the import before
    EXPECT_NE(Bar(), nullptr);
    EXPECT_EQ(Position(), 0);
}

}  // namespace
