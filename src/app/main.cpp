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

#include "app/program_options.h"
#include "app/quit_when_shown.h"
#include "app/real_screen.h"
#include "clip/clip_preview.h"
#include "documents/edit_commands.h"
#include "documents/new_document.h"
#include "documents/open_document.h"
#include "documents/save_document.h"
#include "export/export_movie.h"
#include "export/hint_movie.h"
#include "export/hint_settings.h"
#include "export/open_for_conversion.h"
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
    RegisterApplicationResources();
    AddFileDescriber(DescribeClipPreview);
    CommandHandlers handlers = Handlers();
    handlers.importClip = ImportClip;
    handlers.newMovieDocument = NewMovieDocument;
    handlers.openMovieDocument = OpenMovieDocument;
    handlers.saveMovieDocument = SaveMovieDocument;
    handlers.saveMovieDocumentAs = SaveMovieDocumentAs;
    handlers.handleEditCommand = HandleEditCommand;
    handlers.exportMovie = [](Movie movie) { (void)ExportMovie(movie); };
    handlers.exportToWindowFile = [](Movie movie, const FileSpec& file) {
        (void)ExportToWindowFile(movie, file);
    };
    handlers.openForConversion = [] { (void)OpenForConversion(); };
    handlers.hintMovie = [](Movie movie, bool allowSettings) {
        (void)HintMovie(movie, allowSettings);
    };
    SetCommandHandlers(std::move(handlers));
    if (!StartApplication(GetModuleHandleA(nullptr), SW_SHOWDEFAULT)) {
        return 0;
    }
    // The files of the command line are open (their movies get no progress
    // window); what opens from now on gets it.
    MakeProgressProceduresKnown();
    MakeHintSettingsFileName();
    if (!options.importClip.empty()) ImportClipFile(options.importClip);
    if (options.quitWhenShown) QuitOnceShown(screen->display());
    const int exitCode = RunMessageLoop();
    ReleaseHintSettingsFileName();
    EndApplication();
    return exitCode;
}
