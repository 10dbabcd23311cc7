// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// kazmo-clip-converter: the desktop program, on the real screen.
//
// `kazmo-clip-converter --import CLIP.kvd` runs the Import command on that
// clip once the program is up, instead of asking for one; `--help` lists
// the options. Options are read before the window system starts: a word
// that is none of them is refused there, on standard error with status 2.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/program_commands.h"
#include "app/program_options.h"
#include "app/quit_when_shown.h"
#include "app/real_screen.h"
#include "app/stop_signals.h"
#include "clip/clip_content.h"
#include "clip/clip_preview.h"
#include "documents/recovery_copies.h"
#include "export/hint_settings.h"
#include "export/progress_procedures.h"
#include "import/clip_import.h"
#include "quicktime/file_dialogs/file_preview.h"
#include "resources/app_resources.h"
#include "resources/program_version.h"
#include "shell/application.h"
#include "shell/command_handlers.h"
#include "win/process.h"
#include "win/system_api.h"
#include "win/win_styles.h"

namespace {

constexpr int kExitUsage = 2;

bool NamesSomething(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

int main(int argc, char** argv) {
    ProgramOptions options;
    std::string problem;
    if (!ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc), NamesSomething,
                             options, problem)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgramName,
                     problem.c_str(), kProgramName);
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(kProgramUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", kProgramName, kProgramVersion);
        return 0;
    }
    // The frame reads the movie names from the command line; it sees them
    // without the options.
    SetProcessCommandLine(NamesCommandLine(options));
    std::unique_ptr<RealScreen> screen = InstallRealScreen(argc, argv);
    WatchForStopSignals();
    RegisterApplicationResources();
    RegisterClipContentRecognizer();
    AddFileDescriber(DescribeClipPreview);
    SetCommandHandlers(ProgramCommandHandlers());
    if (!StartApplication(GetModuleHandleA(nullptr), SW_SHOWDEFAULT)) {
        return 0;
    }
    // The files of the command line are open (their movies get no progress
    // window); what opens from now on gets it.
    MakeProgressProceduresKnown();
    MakeHintSettingsFileName();
    ReportRecoveredMovies();
    if (!options.importClip.empty()) ImportClipFile(options.importClip);
    if (options.quitWhenShown) QuitOnceShown(screen->display());
    const int exitCode = FinishRun(RunMessageLoop());
    ReleaseHintSettingsFileName();
    EndApplication();
    return exitCode;
}
