// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The Export command with and without the conversion progress window:
// a movie opened as a document (so it has the window as its progress
// procedure) is exported to MPEG-4 through the command, in pairs, once with
// the window and once with no progress procedure, the order alternating.
// Prints each pair and the medians; the window should cost at most 5 %.
//
//   bench_export_commands [RUNS (5)] [FRAMES (300)]

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "documents/document_progress.h"
#include "documents/open_document.h"
#include "export/export_movie.h"
#include "export/progress_procedures.h"
#include "export/progress_window.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/movie/movies.h"
#include "resources/app_resources.h"
#include "shell/application.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "shell/window_record.h"
#include "win/desktop.h"
#include "win/null_display.h"
#include "win/prompter.h"
#include "win/win32.h"

// Makes a raw movie with ffmpeg, opens it as a document under a display and prompter that need no
// user, then times ExportMovie on that one open movie again and again. ExportAnswers stands in for
// the dialogs, and its destination decides whether an export goes ahead. Each pair swaps the
// movie's progress procedure between TimedProgressWindow and none, so the two times differ by what
// the procedure brings with it. TimedProgressWindow leaves its totals in two globals that main
// clears before a run with the window and reads after the pair. The Qt application is started
// first, before the desktop and the application are set up.
void StartOffscreenGui();

namespace {

// Answers the export dialog: cancelled while `destination` is empty (the
// export every open offers), else that file as MPEG-4.
class ExportAnswers : public Prompter {
  public:
    // Must stay empty until the document is open, because it is what turns the export offered
    // during opening into a cancelled one.
    std::string destination;
    int AskMessageBox(const MessageBoxQuestion&) override { return IDCANCEL; }
    OpenFileReply AskOpenFile(const OpenFileQuestion&) override { return {}; }
    SaveFileReply AskSaveFile(const SaveFileQuestion&) override { return {}; }
    ExportReply AskExport(const ExportQuestion& question) override {
        if (destination.empty()) return {};
        // The reply names a format by its position in the question's list, so the position is
        // looked up by file type instead of being fixed. If no entry is MPEG-4, the empty reply is
        // given, as for a cancelled dialog.
        for (std::size_t i = 0; i < question.formats.size(); ++i) {
            if (question.formats[i].fileType == FOUR_CC("mpg4")) {
                return {true, destination, static_cast<int>(i)};
            }
        }
        return {};
    }
    ExporterSettingsReply AskExporterSettings(const ExporterSettingsQuestion&) override {
        return {};
    }
};

// The window's procedure, timed: what the window itself costs of a run.
double insideWindow = 0;
int windowCalls = 0;
// Passes its arguments and the result through unchanged, so the export sees just what
// ProgressWindowProc answers. The two clock readings are themselves part of the export's measured
// time.
OSErr TimedProgressWindow(Movie movie, std::int16_t message, std::int16_t operation, Fixed fraction,
                          long refCon) {
    const auto start = std::chrono::steady_clock::now();
    const OSErr result = ProgressWindowProc(movie, message, operation, fraction, refCon);
    insideWindow += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++windowCalls;
    return result;
}

// Takes a copy, so sorting leaves the caller's run order alone. The list must not be empty; with
// an even count the upper middle value is returned, so four values give the third smallest.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // At least one run, since Median indexes into the list; text that atoi reads as 0 also becomes
    // 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
    StartOffscreenGui();
    // The process id keeps benchmarks running at the same time out of each other's folders.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("bench-export-commands-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path movie = folder / "walk.mov", out = folder / "walk.mp4";
    const std::string make =
        "ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=15 -frames:v " +
        std::to_string(frames) + " -c:v rawvideo -pix_fmt rgb24 -f mov '" + movie.string() + "'";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "ffmpeg could not make the movie\n");
        return 1;
    }

    NullDisplay display;
    ExportAnswers answers;
    int status = 0;
    {
        // The inner block ends this scope before EndApplication is called and the folder removed.
        DesktopScope desktop(display, answers);
        RegisterApplicationResources();
        if (!StartApplication(GetModuleHandleA(nullptr), SW_SHOWNORMAL)) return 1;
        MakeProgressProceduresKnown();
        FileSpec spec;
        (void)NativePathNameToFSSpec(movie.string().c_str(), &spec, 0);
        if (!OpenMovieDocument(nullptr, &spec)) return 1;
        WindowRecordHandle record = WindowRecordOf(ActiveMovieWindow());
        Movie opened = RecordPointer(record)->movie;
        // From here on the prompter accepts exports.
        answers.destination = out.string();

        std::vector<double> with, without, ratios, inside;
        std::printf("%d frames 320x240 'raw ' to MPEG-4 through the Export command\n", frames);
        for (int run = 0; run < runs; ++run) {
            double pair[2] = {0, 0};
            for (int step = 0; step < 2; ++step) {
                // Even runs take the window first, odd runs second: run 0 has it at step 0, run 1
                // at step 1. Drift over time, such as warming caches, then doesn't always favour
                // the same side.
                const bool window = (run % 2 == 0) == (step == 0);
                // Cleared in both cases, so the run without the window doesn't inherit the
                // procedure of the step before it.
                SetMovieProgressProc(opened, nullptr, 0);
                if (window) {
                    SetMovieProgressProc(opened, TimedProgressWindow, 0);
                    insideWindow = 0;
                    windowCalls = 0;
                }
                // Done before the clock starts, so deleting the last output isn't counted and each
                // export writes a new file.
                std::filesystem::remove(out);
                const auto start = std::chrono::steady_clock::now();
                const OSErr error = ExportMovie(opened);
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (error != noErr) {
                    std::fprintf(stderr, "the export failed: %d\n", error);
                    status = 1;
                }
                // Slot 0 is always the run with the window, whichever step it was, so the ratios
                // below keep one direction.
                pair[window ? 0 : 1] = seconds;
            }
            // Still the window run's total even when that run came first, as the other run has no
            // procedure to add to it. With 0.02 s inside a 2 s export the share is 0.01, printed
            // as 1.0 %.
            inside.push_back(insideWindow / pair[0]);
            with.push_back(pair[0]);
            without.push_back(pair[1]);
            ratios.push_back(pair[0] / pair[1]);
            std::printf(
                "  pair %d: with the window %.3f s (%d calls, %.1f %% inside it), without "
                "%.3f s, ratio %.3f\n",
                run + 1, pair[0], windowCalls, 100 * insideWindow / pair[0], pair[1],
                pair[0] / pair[1]);
        }
        // The ratio is the median of the pairs' own ratios, not the quotient of the two medians,
        // so each export is compared with its neighbour in time.
        std::printf(
            "median of %d: with the window %.3f s, without %.3f s; median ratio %.3f "
            "(target <= 1.05); median share inside the window %.1f %%\n",
            runs, Median(with), Median(without), Median(ratios), 100 * Median(inside));
        DestroyWindow(frameWindow);
    }
    EndApplication();
    std::filesystem::remove_all(folder);
    return status;
}
