// kazmo-clip-converter: the desktop program, on the real screen.
//
// `kazmo-clip-converter --import CLIP.kvd` runs the Import command on that
// clip once the program is up, instead of asking for one; `--help` lists
// the options.

#include <cstdio>
#include <memory>
#include <string>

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
#include "shell/application.h"
#include "win/system_api.h"
#include "win/win_styles.h"

int main(int argc, char** argv) {
    if (HasOption(argc, argv, kHelpOption)) {
        std::fputs(kProgramUsage, stdout);
        return 0;
    }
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
    if (const std::string clip = ImportArgument(argc, argv); !clip.empty()) {
        ImportClipFile(clip);
    }
    if (HasOption(argc, argv, kQuitWhenShownOption)) QuitOnceShown(screen->display());
    const int exitCode = FinishRun(RunMessageLoop());
    ReleaseHintSettingsFileName();
    EndApplication();
    return exitCode;
}
