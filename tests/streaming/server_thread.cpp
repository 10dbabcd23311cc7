// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming/server_thread.h"

#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "streaming/stream_name.h"

// Opens movies from their files, hands them to a MovieServer and runs it on a thread until the
// destructor sets stop_ and joins. An Opened closes its file when its last owner goes, a ref of 0
// meaning that none was opened. Any failure leaves its reason in problem_ and started_ false, with
// no thread begun.
struct ServerThread::Opened {
    std::int16_t ref = 0;
    ~Opened() {
        if (ref) (void)CloseMovieFile(ref);
    }
};

ServerThread::ServerThread(const std::vector<std::string>& moviePaths, bool loop,
                           const std::string& address) {
    for (const std::string& path : moviePaths) {
        auto opened = std::make_shared<Opened>();
        FileSpec spec;
        Movie movie = nullptr;
        if (!SetFileSpecPath(spec, path) || OpenMovieFile(&spec, &opened->ref, fsRdPerm) != noErr ||
            NewMovieFromFile(&movie, opened->ref, nullptr, nullptr, newMovieActive, nullptr) !=
                noErr) {
            problem_ = "cannot open " + path;
            return;
        }
        // opened_ is declared before server_ and so destroyed after it, which keeps the files open
        // as long as the server exists.
        opened_.push_back(opened);
        std::shared_ptr<MovieObject> shared(movie, [](MovieObject* m) { DisposeMovie(m); });
        if (!server_.AddMovie(StreamNameOf(path), shared, problem_)) return;
    }
    ServeOptions options;
    options.address = address;
    options.port = 0;
    options.loop = loop;
    if (!server_.Start(options, problem_)) return;
    // The URLs are asked for only after Start, because port 0 has no real number before.
    urls_ = server_.Urls();
    started_ = true;
    thread_ = std::thread([this] { server_.Run([this] { return stop_.load(); }); });
}

ServerThread::~ServerThread() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}
