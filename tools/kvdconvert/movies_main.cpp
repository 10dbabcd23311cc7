// kvdconvert-movies: kvdconvert's movie conversion, with the movie engine;
// the front program kvdconvert runs it for every command line that is not
// --info or --bitmaps.
//
//   kvdconvert [-f] [--via-bitmaps] [-o MOVIE | -d DIR] [EXPORT OPTIONS] CLIP.kvd ...
//   kvdconvert --sdp MOVIE
//   kvdconvert --serve MOVIE... [--address A] [--port N] [--loop]
//
// Exit status: 0 done, 1 a clip was refused or a movie could not be written
// (the reason on standard error; the other clips are still converted) or the
// run was stopped before every clip was converted, 2 the command line was
// not understood.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "clip/clip_content.h"
#include "clip_commands.h"
#include "clip_messages.h"
#include "command_line.h"
#include "export_options.h"
#include "movie_conversion.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "run_files.h"
#include "run_status.h"
#include "serve_command.h"
#include "stop_signals.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExitUsage = 2;

int Usage(const OptionTable& options) {
    std::fprintf(stderr,
                 "usage: kvdconvert [options] CLIP.kvd [CLIP.kvd ...]\n"
                 "       kvdconvert --info CLIP.kvd\n"
                 "       kvdconvert --bitmaps DIR CLIP.kvd\n"
                 "       kvdconvert --sdp MOVIE  (the session description of a hinted movie)\n"
                 "       kvdconvert --serve MOVIE... [--address A] [--port N] [--loop]\n"
                 "%s",
                 OptionHelp(options).c_str());
    return kExitUsage;
}

// The movie's path as a key: two clips of one name under -d meet there.
std::string SamePlaceKey(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    return (error ? fs::path(path) : absolute).lexically_normal().string();
}

int ConvertMovies(const ConvertSettings& settings, const ExportOptions& exportOptions) {
    if (OSErr status = InitializeQTML(0); status != noErr)
        return Refuse("the movie engine cannot start (status " + std::to_string(status) + ").");
    if (OSErr status = EnterMovies(); status != noErr)
        return Refuse("the movie engine cannot start (status " + std::to_string(status) + ").");
    if (!settings.folder.empty()) {
        std::error_code error;
        fs::create_directories(settings.folder, error);
    }
    RunStatus run;
    std::map<std::string, std::string> written;  // movie -> the clip it came from
    for (std::size_t i = 0; i < settings.clips.size(); ++i) {
        const std::string& clip = settings.clips[i];
        if (StopRequested()) {
            run.Stopped(settings.clips.size() - i);
            break;
        }
        MovieConversion job{
            clip, settings.movie.empty() ? MoviePathForClip(clip, settings.folder) : settings.movie,
            settings.replace, settings.viaBitmaps};
        // An export without -o takes the format's extension.
        if (ExportsBeyondMovie(exportOptions) && settings.movie.empty())
            job.moviePath = ExportPathFor(job.moviePath, exportOptions);
        const std::string key = SamePlaceKey(job.moviePath);
        auto earlier = written.find(key);
        std::string announce, problem;
        if (earlier != written.end() && !settings.replace) {
            run.Failed(Refuse(job.moviePath + " was written from " + earlier->second +
                              " in this run; " + clip +
                              " is not converted over it (give -f to replace it)."));
            continue;
        }
        const bool converted = AcceptClipName(clip, problem) &&
                               (ExportsBeyondMovie(exportOptions)
                                    ? ConvertAndExport(job, exportOptions, announce, problem)
                                    : ConvertClipToMovie(job, announce, problem));
        if (converted) {
            if (earlier != written.end())
                announce += "; it replaced the movie of " + earlier->second + " written before";
            std::printf("%s\n", announce.c_str());
            std::fflush(stdout);
            written[key] = clip;
            run.Converted();
        } else {
            run.Failed(Refuse(problem));
        }
    }
    ExitMovies();
    TerminateQTML();
    if (std::string last = run.StoppedLine(); !last.empty())
        std::fprintf(stderr, "kvdconvert: %s\n", last.c_str());
    return run.ExitCode();
}

int Run(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "--info") {
        if (args.size() == 2) return PrintInfo(args[1]);
    } else if (!args.empty() && args[0] == "--bitmaps") {
        if (args.size() == 3) return WriteBitmaps(args[1], args[2]);
    } else if (!args.empty() && args[0] == "--sdp") {
        if (args.size() == 2) return PrintSessionDescription(args[1]);
    } else if (!args.empty() && args[0] == "--serve") {
        return ServeMovies(std::vector<std::string>(args.begin() + 1, args.end()));
    } else {
        ConvertSettings settings;
        ExportOptions exportOptions;
        OptionTable options = ConversionOptions(settings);
        AddExportOptions(options, exportOptions);
        if (ParseArguments(args, options, settings.clips) && !settings.clips.empty() &&
            (settings.movie.empty() || (settings.folder.empty() && settings.clips.size() == 1)) &&
            ExportOptionsValid(exportOptions))
            return ConvertMovies(settings, exportOptions);
        return Usage(options);
    }
    ConvertSettings unused;
    return Usage(ConversionOptions(unused));
}

}  // namespace

int main(int argc, char** argv) {
    WatchForStopRequests();
    // A TMPDIR that names no folder would fail every temporary file, the
    // movie engine's included: the convention's /tmp stands in for it.
    UseUsableTemporaryFolder();
    // The movie engine knows clips by their type as the program does.
    RegisterClipContentRecognizer();
    // Nothing escapes: whatever goes wrong is said, with a failing status.
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        return Refuse("there is not enough memory.");
    } catch (const std::exception& e) {
        return Refuse(std::string("an unexpected error: ") + e.what());
    } catch (...) {
        return Refuse("an unexpected error.");
    }
}
