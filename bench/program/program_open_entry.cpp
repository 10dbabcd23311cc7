// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up with the movies named on its command line, as
// `kazmo-clip-converter MOVIE ... --quit-when-shown` runs it, on the same
// real screen, except that the export question of opening a file is
// answered "cancelled" at once, as by a person who presses Escape before
// the dialog shows. Ends once the movies are painted.
//
//   bench_program_open MOVIE ...

#include <memory>

#include "app/program_commands.h"
#include "app/quit_when_shown.h"
#include "clip/clip_content.h"
#include "resources/app_resources.h"
#include "shell/application.h"
#include "shell/command_handlers.h"
#include "win/desktop.h"
#include "win/prompter.h"
#include "win/qt/qt_application.h"
#include "win/qt/qt_display.h"
#include "win/qt/qt_prompter.h"
#include "win/system_api.h"
#include "win/win_styles.h"

namespace {

class ExportCancelled : public Prompter {
  public:
    explicit ExportCancelled(Prompter& real) : real_(real) {}
    int AskMessageBox(const MessageBoxQuestion& question) override {
        return real_.AskMessageBox(question);
    }
    OpenFileReply AskOpenFile(const OpenFileQuestion& question) override {
        return real_.AskOpenFile(question);
    }
    SaveFileReply AskSaveFile(const SaveFileQuestion& question) override {
        return real_.AskSaveFile(question);
    }
    ExportReply AskExport(const ExportQuestion&) override { return {}; }
    ExporterSettingsReply AskExporterSettings(const ExporterSettingsQuestion& question) override {
        return real_.AskExporterSettings(question);
    }

  private:
    Prompter& real_;
};

}  // namespace

int main(int argc, char** argv) {
    QtApplicationHandle app = MakeQtApplication(argc, argv);
    QtDisplay display;
    QtPrompter real(display);
    ExportCancelled prompter(real);
    auto desktop = std::make_unique<DesktopScope>(display, prompter);
    RegisterApplicationResources();
    RegisterClipContentRecognizer();
    SetCommandHandlers(ProgramCommandHandlers());
    if (!StartApplication(GetModuleHandleA(nullptr), SW_SHOWDEFAULT)) return 1;
    QuitOnceShown(display);
    const int exitCode = RunMessageLoop();
    EndApplication();
    desktop.reset();
    return exitCode;
}
