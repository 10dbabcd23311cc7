// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quicktime/movie/movie_model.h"

// Serves hinted movies over RTSP with GStreamer's RTSP server: RTSP
// sessions, UDP and TCP-interleaved transports, RTCP and many clients are
// the library's; what it sends is each hint track's packets as they stand.
// Every session has its own stream of a movie, so one client's PAUSE or
// seek touches no other. UDP ports are taken on the server's own address
// only, so serving on 127.0.0.1 opens nothing beyond the machine.

struct ServeOptions {
    std::string address = "127.0.0.1";
    int port = 8554;  // 0: any free port (port() tells which)
    bool loop = false;
};

class MovieServer {
  public:
    MovieServer();
    ~MovieServer();
    MovieServer(const MovieServer&) = delete;
    MovieServer& operator=(const MovieServer&) = delete;

    // Adds a movie at rtsp://ADDRESS:PORT/NAME (`name` escaped already).
    // False, with the reason, for a movie without a hint track that can be
    // sent or a name served already.
    [[nodiscard]] bool AddMovie(const std::string& name, std::shared_ptr<MovieObject> movie,
                                std::string& problem);

    // Told (from any thread) about a hint track that cannot be read on.
    void SetWarningHandler(std::function<void(const std::string&)> warn);

    // Listens on the address and port; false, with the reason (the port in
    // use, an address that is not the machine's), when it cannot.
    [[nodiscard]] bool Start(const ServeOptions& options, std::string& problem);
    int port() const;
    // The URLs of the movies, in the order added.
    std::vector<std::string> Urls() const;

    // Serves until `stop` answers true (asked every 50 ms), then closes
    // every connection and session and waits for their streams to end.
    void Run(const std::function<bool()>& stop);

    // Connections being served now (for tests that wait for one to go).
    int clientCount() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};
