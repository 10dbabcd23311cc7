// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "serve_command.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "clip/clip_format.h"
#include "clip_commands.h"
#include "command_line.h"
#include "export_options.h"
#include "movie_conversion.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "run_files.h"
#include "stop_signals.h"
#include "streaming/movie_server.h"
#include "streaming/stream_name.h"

namespace {

// Serves movies over RTSP until a stop is requested. The arguments are parsed into one settings
// object that the option handlers write to, the movie engine is started, and each path is opened
// directly or, for a clip, by way of a hinted temporary movie. The opened movies are handed to the
// server, which starts only if every one was accepted. Teardown goes in the opposite order: the
// server, the movies with their files, then the engine.
struct ServeSettings {
    ServeOptions server;
    std::vector<std::string> movies;
};

bool ParsePort(const std::string& text, int& port) {
    // At most five digits, so std::stoi cannot overflow. 65535 is accepted; 65536 is stored in
    // `port` but refused, so the value counts only when the answer is true.
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(text);
    return port <= 65535;
}

// The handlers keep a reference to `s`, which must therefore outlive the table. Each answers
// whether its value was accepted.
OptionTable ServeOptionsTable(ServeSettings& s) {
    return {
        {"--address", true, "--address A   listen on A (default 127.0.0.1: this machine only)",
         [&s](const std::string& v) { return !v.empty() && (s.server.address = v, true); }},
        {"--port", true, "--port N      the RTSP port (default 8554)",
         [&s](const std::string& v) { return ParsePort(v, s.server.port); }},
        {"--loop", false, "--loop        start each movie again at its end",
         [&s](const std::string&) { return s.server.loop = true; }},
    };
}

// A movie open for serving: the file stays open while it is served.
struct OpenedMovie {
    std::shared_ptr<MovieObject> movie;
    std::int16_t fileRef = 0;
};

bool OpenMovie(const std::string& path, OpenedMovie& opened, std::string& problem) {
    FileSpec spec;
    Movie movie = nullptr;
    if (!SetFileSpecPath(spec, path) || OpenMovieFile(&spec, &opened.fileRef, fsRdPerm) != noErr) {
        problem = "cannot open " + path + ".";
        return false;
    }
    if (NewMovieFromFile(&movie, opened.fileRef, nullptr, nullptr, newMovieActive, nullptr) !=
        noErr) {
        (void)CloseMovieFile(opened.fileRef);
        // 0 stands for no open file, which the teardown in ServeMovies tests before closing.
        opened.fileRef = 0;
        problem = path + " holds no movie that can be read.";
        return false;
    }
    // The deleter makes the last owner dispose of the movie through the engine, so every reference
    // must be gone before ExitMovies.
    opened.movie = std::shared_ptr<MovieObject>(movie, [](MovieObject* m) { DisposeMovie(m); });
    return true;
}

// A clip is converted and hinted into a temporary movie, opened, and its
// file removed: the open file keeps its data until the movie is closed.
bool OpenHintedClip(const std::string& clip, OpenedMovie& opened, std::string& problem) {
    const std::string temp = TemporaryMoviePath(TemporaryFolder());
    ExportOptions hint;
    hint.hint = true;
    std::string announce;
    const bool hinted =
        ConvertAndExport(MovieConversion{clip, temp, true, false}, hint, announce, problem);
    // When the conversion fails, OpenMovie is not tried and `problem` keeps the conversion's
    // reason. The removal below runs either way, and its own failure does not change the result.
    const bool ok = hinted && OpenMovie(temp, opened, problem);
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return ok;
}

}  // namespace

int ServeMovies(const std::vector<std::string>& args) {
    ServeSettings settings;
    const OptionTable options = ServeOptionsTable(settings);
    if (std::string problem; !ParseArguments(args, options, settings.movies, problem))
        return UsageError(problem);
    if (settings.movies.empty())
        return UsageError("--serve takes one or more movies (--serve MOVIE... [--port N]).");
    if (OSErr status = InitializeQTML(0); status != noErr)
        return Refuse("the movie engine cannot start (status " + std::to_string(status) + ").");
    if (OSErr status = EnterMovies(); status != noErr)
        return Refuse("the movie engine cannot start (status " + std::to_string(status) + ").");
    std::vector<OpenedMovie> opened;
    int status = 0;
    {
        // The inner block destroys the server before the movies are released below, so nothing it
        // holds outlives their files.
        MovieServer server;
        server.SetWarningHandler([](const std::string& line) {
            std::fprintf(stderr, "kvdconvert: %s\n", line.c_str());
        });
        // A refused path sets the status but does not end the loop, so one run reports every bad
        // path.
        for (const std::string& path : settings.movies) {
            OpenedMovie movie;
            std::string problem;
            const bool ok = IsClipFileName(path) ? OpenHintedClip(path, movie, problem)
                                                 : OpenMovie(path, movie, problem);
            if (ok) {
                // Stored before AddMovie, so that a movie the server refuses still has its file
                // closed at the end.
                opened.push_back(movie);
                if (!server.AddMovie(StreamNameOf(path), movie.movie, problem))
                    status = Refuse(path + ": " + problem);
            } else {
                status = Refuse(problem);
            }
        }
        std::string problem;
        if (status == 0 && !server.Start(settings.server, problem)) status = Refuse(problem);
        if (status == 0) {
            for (const std::string& url : server.Urls()) std::printf("%s\n", url.c_str());
            // Run returns only after a stop request, so URLs left in the buffer would not reach a
            // reading program in time.
            std::fflush(stdout);
            server.Run(StopRequested);
        }
    }
    for (OpenedMovie& movie : opened) {
        // The movie goes before its file, from which it reads its data.
        movie.movie.reset();
        if (movie.fileRef) (void)CloseMovieFile(movie.fileRef);
    }
    opened.clear();
    ExitMovies();
    TerminateQTML();
    return status;
}
