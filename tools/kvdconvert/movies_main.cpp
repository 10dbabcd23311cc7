// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// kvdconvert-movies: kvdconvert's movie conversion, with the movie engine;
// the front program kvdconvert runs it for every command line that is not
// --info or --bitmaps.
//
//   kvdconvert [-f] [--via-bitmaps] [-j N] [--skip-existing] [--json] [-o MOVIE | -d DIR]
//              [EXPORT OPTIONS] CLIP.kvd ...
//   kvdconvert --sdp MOVIE
//   kvdconvert --serve MOVIE... [--address A] [--port N] [--loop]
//   kvdconvert --help (the whole usage, on standard output)
//
// Exit status: 0 done, 1 a clip was refused or a movie could not be written
// (the reason on standard error; the other clips are still converted) or the
// run was stopped before every clip was converted, 2 the command line was
// not understood.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "batch_run.h"
#include "clip/clip_content.h"
#include "clip_commands.h"
#include "clip_destinations.h"
#include "clip_messages.h"
#include "command_line.h"
#include "export_options.h"
#include "movie_conversion.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "resources/program_version.h"
#include "run_events.h"
#include "run_files.h"
#include "run_status.h"
#include "serve_command.h"
#include "stop_signals.h"

namespace fs = std::filesystem;

namespace {

// The whole usage, for --help (on standard output).
void PrintUsage(const OptionTable& options) {
    // The %s takes the help text of the same option table that Run hands to the parser, so an
    // option added there shows up in both.
    std::printf(
        "Usage: kvdconvert [OPTION ...] CLIP.kvd [CLIP.kvd ...]\n"
        "       kvdconvert --info CLIP.kvd\n"
        "       kvdconvert --bitmaps [-f] DIR CLIP.kvd\n"
        "       kvdconvert --thumbnail [-s SIZE] CLIP.kvd IMAGE.png\n"
        "       kvdconvert --sdp MOVIE\n"
        "       kvdconvert --serve MOVIE... [--address A] [--port N] [--loop]\n"
        "\n"
        "Converts handheld video clips (.kvd, Kazmo Video Data) into QuickTime movies,\n"
        "beside each clip unless told otherwise, or exports them to other formats.\n"
        "\n"
        "  --info CLIP.kvd       print what the clip holds\n"
        "  --bitmaps [-f] DIR CLIP.kvd\n"
        "                        write each frame as DIR/temp_1.bmp, temp_2.bmp, ...\n"
        "                        (-f: over frame files that exist)\n"
        "  --thumbnail [-s SIZE] CLIP.kvd IMAGE.png\n"
        "                        write the first frame as a PNG, at most SIZE pixels a side\n"
        "                        (1 to 1024, 128 when not given)\n"
        "  --sdp MOVIE           print the session description of a hinted movie\n"
        "  --serve MOVIE... [--address A] [--port N] [--loop]\n"
        "                        serve hinted movies over RTSP (127.0.0.1:8554 unless told)\n"
        "\n"
        "Options of a conversion:\n"
        "%s"
        "  --help, -h            print this and end\n"
        "  --version             print the version and end\n"
        "  --                    every word after it is a clip\n"
        "\n"
        "An option's value follows it as the next word or after '=' (--format=mp4).\n"
        "Exit status: 0 done (clips passed over by --skip-existing count as done); 1 a\n"
        "clip was refused, a file could not be written or the run was stopped; 2 the\n"
        "command line was not understood.\n"
        "\n"
        "Kazmo Clip Converter is free software under the GNU General Public License,\n"
        "version 3 or later; it comes with no warranty. See kvdconvert(1).\n",
        OptionHelp(options).c_str());
}

// Converts the clips one after another. A clip that fails does not end the loop: each outcome goes
// into `run`, which gives the exit status. InitializeQTML has to come before EnterMovies, and the
// two are undone in reverse order at the end.
int ConvertMovies(const ConvertSettings& settings, const ExportOptions& exportOptions) {
    if (OSErr status = InitializeQTML(0); status != noErr)
        return Refuse("the movie engine cannot start (status " + std::to_string(status) + ").");
    if (OSErr status = EnterMovies(); status != noErr)
        return Refuse("the movie engine cannot start (status " + std::to_string(status) + ").");
    if (!settings.folder.empty()) {
        std::error_code error;
        // The error is not looked at here. If the folder is still missing, ConvertClipToMovie
        // cannot create its temporary file there and gives the reason for that clip.
        fs::create_directories(settings.folder, error);
    }
    RunStatus run;
    std::map<std::string, std::string> written;  // movie -> the clip it came from
    for (std::size_t i = 0; i < settings.clips.size(); ++i) {
        const std::string& clip = settings.clips[i];
        MovieConversion job{clip, DestinationFor(settings, exportOptions, clip), settings.replace,
                            settings.viaBitmaps};
        // The event reports below take no clip name, so the current clip has to be set before any
        // of them.
        SetEventClip(clip, job.moviePath);
        if (StopRequested()) {
            // The clip at i has not been started, so it counts as left over: with 5 clips, a stop
            // seen at i = 2 leaves 3. Each of these gets a failed event of its own, so a reader of
            // the events learns what became of every clip.
            run.Stopped(settings.clips.size() - i);
            for (std::size_t j = i; j < settings.clips.size(); ++j) {
                SetEventClip(settings.clips[j],
                             DestinationFor(settings, exportOptions, settings.clips[j]));
                ReportFailed(kNotStartedReason);
            }
            break;
        }
        if (settings.skipExisting) {
            // A non-empty answer names the file that stands in the way, which need not be the
            // movie, since the export options are asked as well.
            if (std::string existing = ExistingDestination(job.moviePath, exportOptions);
                !existing.empty()) {
                if (JsonEventsOn())
                    ReportSkipped(existing + " exists already");
                else
                    std::printf("%s\n", SkippedLine(clip, existing).c_str());
                // Output into a pipe is normally held back until a buffer is full; flushing lets a
                // reader see each outcome as it happens.
                std::fflush(stdout);
                run.Skipped();
                continue;
            }
        }
        // Comes after the skip test, so a clip that is passed over has no started event.
        ReportStarted();
        const std::string key = SamePlaceKey(job.moviePath);
        auto earlier = written.find(key);
        std::string announce, problem;
        // Two clips of one run can lead to the same movie: with -d out, a/trip.kvd and b/trip.kvd
        // both become out/trip.mov. Without -f the second is refused here, in words that name the
        // first clip; with -f it goes on and the announcement tells what it replaced.
        if (earlier != written.end() && !settings.replace) {
            problem = job.moviePath + " was written from " + earlier->second + " in this run; " +
                      clip + " is not converted over it (give -f to replace it).";
            ReportFailed(problem);
            run.Failed(Refuse(problem));
            continue;
        }
        // The steps stop at the first one that says no, and that one leaves its reason in
        // `problem`. A plain movie goes straight to ConvertClipToMovie; ConvertAndExport is called
        // only when the options ask for more.
        const bool converted = AcceptClipName(clip, problem) &&
                               (ExportsBeyondMovie(exportOptions)
                                    ? ConvertAndExport(job, exportOptions, announce, problem)
                                    : ConvertClipToMovie(job, announce, problem));
        if (converted) {
            if (earlier != written.end())
                announce += "; it replaced the movie of " + earlier->second + " written before";
            if (JsonEventsOn())
                ReportDone(announce);
            else
                std::printf("%s\n", announce.c_str());
            std::fflush(stdout);
            // Recorded only after a success, so a failed clip does not bar a later one from the
            // same place. With -f the entry moves on to the latest clip, which a third one would
            // then name.
            written[key] = clip;
            run.Converted();
        } else {
            ReportFailed(problem);
            run.Failed(Refuse(problem));
        }
    }
    ExitMovies();
    TerminateQTML();
    if (std::string last = run.StoppedLine(); !last.empty())
        std::fprintf(stderr, "kvdconvert: %s\n", last.c_str());
    return run.ExitCode();
}

// Help and version are answered first, so they work even when other words on the line are wrong.
// Then come the commands with arguments of their own, and whatever is left is a conversion. The
// table's options store into settings and exportOptions, so both must outlive it.
int Run(const std::vector<std::string>& args) {
    ConvertSettings settings;
    ExportOptions exportOptions;
    OptionTable options = ConversionOptions(settings);
    AddExportOptions(options, exportOptions);
    if (AsksForHelp(args)) {
        PrintUsage(options);
        return 0;
    }
    if (AsksForVersion(args)) {
        std::printf("kvdconvert-movies %s\n", kProgramVersion);
        return 0;
    }
    // Only the first word is compared, so --info has to lead the line; the same goes for --sdp and
    // --serve below.
    if (!args.empty() && args[0] == "--info") {
        if (args.size() != 2) return UsageError("--info takes one clip (--info CLIP.kvd).");
        return PrintInfo(args[1]);
    }
    if (IsBitmapsCommand(args)) {
        BitmapsCommand bitmaps;
        std::string why;
        if (!ParseBitmapsCommand(args, bitmaps, why)) return UsageError(why);
        return WriteBitmaps(bitmaps);
    }
    if (!args.empty() && args[0] == "--sdp") {
        if (args.size() != 2) return UsageError("--sdp takes one movie (--sdp MOVIE).");
        return PrintSessionDescription(args[1]);
    }
    // The command word itself is dropped, so ServeMovies sees only the movies and its own options.
    if (!args.empty() && args[0] == "--serve")
        return ServeMovies(std::vector<std::string>(args.begin() + 1, args.end()));
    std::string problem;
    if (!ParseArguments(args, options, settings.clips, problem)) return UsageError(problem);
    if (settings.clips.empty()) return UsageError("no clip is given.");
    // The parser takes each option by itself; combinations that contradict each other are turned
    // down from here on, before any clip is opened.
    if (!settings.movie.empty() && !settings.folder.empty())
        return UsageError("-o names the movie itself; it does not go with -d.");
    if (!settings.movie.empty() && settings.clips.size() > 1)
        return UsageError("-o names the movie of one clip; for " +
                          std::to_string(settings.clips.size()) + " clips give -d DIR.");
    if (!ExportOptionsValid(exportOptions, problem)) return UsageError(problem);
    if (settings.skipExisting && settings.replace)
        return UsageError(
            "-f replaces what exists and --skip-existing passes over it: give one of them.");
    // Switched on only after the last usage check, so a command line that is not understood ends
    // before events are in use.
    UseJsonEvents(settings.json);
    // A -j above 0 is taken as given, otherwise the processor count. There are never more jobs
    // than clips: 8 processors and 3 clips make 3 jobs. A single clip always comes out as at most
    // one job and is converted by ConvertMovies directly.
    const int jobs = static_cast<int>(std::min<std::size_t>(
        settings.jobs > 0 ? std::size_t(settings.jobs) : ProcessorCount(), settings.clips.size()));
    if (jobs > 1) return RunBatch(settings, exportOptions, jobs);
    return ConvertMovies(settings, exportOptions);
}

}  // namespace

int main(int argc, char** argv) {
    // Comes first so that a stop requested during the set-up is already known when the first clip
    // is about to start.
    WatchForStopRequests();
    // A TMPDIR that names no folder would fail every temporary file, the
    // movie engine's included: the convention's /tmp stands in for it.
    UseUsableTemporaryFolder();
    // The movie engine knows clips by their type as the program does.
    RegisterClipContentRecognizer();
    // Nothing escapes: whatever goes wrong is said, with a failing status.
    try {
        // argv[0] is the program's own name, so the words begin at argv + 1.
        return Run(SplitCommandValue(std::vector<std::string>(argv + 1, argv + argc)));
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so its handler must stand before the general one,
        // which would otherwise take it.
        return Refuse("there is not enough memory.");
    } catch (const std::exception& e) {
        return Refuse(std::string("an unexpected error: ") + e.what());
    } catch (...) {
        return Refuse("an unexpected error.");
    }
}
