// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gio/gio.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <memory>
#include <string>

// Accepts the RTSP connections itself and hands each to the RTSP server
// only once its first request's header block has come in whole: at most
// kHeadLimit bytes, within kHeadSeconds, starting as a request line does
// (a letter). Anything else is closed unanswered. A connection that pours
// out bytes that are no request then never reaches the library, whose
// connection code (GStreamer 1.22) can be left polling a stream it has
// closed when a client sends some 100 MB and goes at once.
class ConnectionGuard {
  public:
    static constexpr std::size_t kHeadLimit = 64 * 1024;
    static constexpr int kHeadSeconds = 10;
    static constexpr std::size_t kPendingLimit = 64;

    ConnectionGuard();
    ~ConnectionGuard();
    ConnectionGuard(const ConnectionGuard&) = delete;
    ConnectionGuard& operator=(const ConnectionGuard&) = delete;

    // Listens on `address`:`port` (0: any free port); false with the
    // reason when it cannot.
    [[nodiscard]] bool Listen(GInetAddress* address, int port, int backlog, std::string& problem);
    int port() const;
    // Starts accepting on `context`, handing connections to `server`.
    void Attach(GMainContext* context, GstRTSPServer* server);
    // Stops accepting and closes the connections not yet handed over.
    void Close();

  private:
    struct State;
    std::unique_ptr<State> state_;
};
