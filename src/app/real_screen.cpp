// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/real_screen.h"

#include "win/desktop.h"
#include "win/qt/qt_application.h"
#include "win/qt/qt_display.h"
#include "win/qt/qt_prompter.h"

namespace {

// Members in the order they come up; they go down in reverse.
class QtRealScreen : public RealScreen {
  public:
    QtRealScreen(int& argc, char** argv)
        : app_(MakeQtApplication(argc, argv)), prompter_(display_), desktop_(display_, prompter_) {}

    Display& display() override { return display_; }
    Prompter& prompter() override { return prompter_; }

  private:
    // The order of declaration, not the initializer list, fixes construction: display_ must exist
    // before prompter_ and desktop_ take it.
    QtApplicationHandle app_;
    QtDisplay display_;
    QtPrompter prompter_;
    DesktopScope desktop_;
};

}  // namespace

std::unique_ptr<RealScreen> InstallRealScreen(int& argc, char** argv) {
    return std::make_unique<QtRealScreen>(argc, argv);
}
