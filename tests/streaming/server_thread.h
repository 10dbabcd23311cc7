// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "streaming/movie_server.h"

// A MovieServer on 127.0.0.1 at a free port, serving on a thread of its
// own from construction until the object goes. The movies are opened from
// their files and stay open while it serves.
class ServerThread {
  public:
    explicit ServerThread(const std::vector<std::string>& moviePaths, bool loop = false,
                          const std::string& address = "127.0.0.1");
    ~ServerThread();

    bool started() const { return started_; }
    const std::string& problem() const { return problem_; }
    int port() const { return server_.port(); }
    std::string Url(std::size_t index = 0) const { return urls_.at(index); }
    int clientCount() const { return server_.clientCount(); }

  private:
    struct Opened;
    std::vector<std::shared_ptr<Opened>> opened_;
    MovieServer server_;
    std::vector<std::string> urls_;
    bool started_ = false;
    std::string problem_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
