// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "win/display.h"

// A display that shows nothing: for tests and the command line. It keeps a
// count of what it was told, and lets a test act as the person when a loop
// would wait for input (a modal dialog's loop, the program's loop).
class NullDisplay : public Display {
  public:
    explicit NullDisplay(RECT desktop = RECT{0, 0, 1024, 768}) : desktop_(desktop) {}

    // Called when a loop would wait; it may queue input (win/input.h) and
    // answers whether it did. Without one, or when it answers false, the
    // wait ends at once with nothing (no input can come).
    void SetIdleHandler(std::function<bool()> handler) { idle_ = std::move(handler); }

    void WindowChanged(HWND window, unsigned what) override;
    void SurfaceDrawn(HWND window, const RECT& area) override;
    void CursorChanged(HCURSOR cursor) override { cursor_ = cursor; }
    void Beep(UINT kind) override { beeps_.push_back(kind); }
    RECT DesktopArea() const override { return desktop_; }
    [[nodiscard]] bool WaitForInput(int timeoutMs) override;
    void Wake() override { woken_ = true; }
    void EnterMenuBar(HWND window, int popupIndex) override {
        menuEntries_.push_back({window, popupIndex});
    }
    void AccessiblePartsChanged(HWND window, const std::vector<unsigned>& changes,
                                std::size_t wereDescribed) override {
        partChanges_.push_back({window, changes, wereDescribed});
    }

    const std::vector<UINT>& beeps() const { return beeps_; }
    HCURSOR cursor() const { return cursor_; }
    int changeCount() const { return changes_; }
    int drawCount() const { return draws_; }
    struct MenuEntry {
        HWND window;
        int popupIndex;
    };
    const std::vector<MenuEntry>& menuEntries() const { return menuEntries_; }
    struct PartChange {
        HWND window;
        std::vector<unsigned> changes;
        std::size_t wereDescribed;
    };
    // What AccessiblePartsChanged was told, oldest first.
    const std::vector<PartChange>& partChanges() const { return partChanges_; }

  private:
    RECT desktop_;
    std::function<bool()> idle_;
    std::vector<UINT> beeps_;
    HCURSOR cursor_ = nullptr;
    int changes_ = 0;
    int draws_ = 0;
    bool woken_ = false;
    std::vector<MenuEntry> menuEntries_;
    std::vector<PartChange> partChanges_;
};
