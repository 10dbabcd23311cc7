// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming/connection_guard.h"

#include <chrono>
#include <list>

#include "streaming/request_head.h"

namespace {

// Parks each accepted socket in a list until its first request head has arrived, then passes it to
// the RTSP server. Three callbacks on one GMainContext share State: OnAcceptable adds entries,
// OnReadable gathers bytes and acts on the verdict, and OnTimer drops late entries. They reach
// State through a raw pointer and take no lock, so Close belongs on the thread that iterates the
// context, or after it has stopped. Listen must succeed before Attach, which watches the bound
// socket. Entries leave the list through Drop, even on hand-over.
struct Pending {
    // Owned by the entry; null once HandOver has taken it, which tells Drop to leave the
    // connection open.
    GSocket* socket = nullptr;
    GSource* source = nullptr;
    std::string head;
    // Set once at accept and not moved by later reads, so a client sending a byte at a time gains
    // no time.
    std::chrono::steady_clock::time_point deadline;
};

}  // namespace

struct ConnectionGuard::State {
    GSocket* listening = nullptr;
    GSource* accepting = nullptr;
    GSource* timer = nullptr;
    // Context and server are borrowed: both must outlive the sources, which Close destroys.
    GMainContext* context = nullptr;
    GstRTSPServer* server = nullptr;
    int port = 0;
    std::list<Pending> pending;

    // Destroys the source before closing its socket, so no callback can fire for an erased entry.
    // OnReadable may call this from that very source's dispatch, as GLib holds its own reference
    // meanwhile.
    void Drop(std::list<Pending>::iterator it) {
        if (it->source) {
            g_source_destroy(it->source);
            g_source_unref(it->source);
        }
        if (it->socket) {
            g_socket_close(it->socket, nullptr);
            g_object_unref(it->socket);
        }
        pending.erase(it);
    }

    // Hands the connection to the server with what was read of it.
    void HandOver(std::list<Pending>::iterator it) {
        GSocket* socket = it->socket;
        it->socket = nullptr;
        // Stays empty, with port 0, when the peer's address cannot be had or is not an IP one.
        std::string ip;
        int port = 0;
        if (GSocketAddress* peer = g_socket_get_remote_address(socket, nullptr)) {
            if (G_IS_INET_SOCKET_ADDRESS(peer)) {
                GInetSocketAddress* inet = G_INET_SOCKET_ADDRESS(peer);
                gchar* text = g_inet_address_to_string(g_inet_socket_address_get_address(inet));
                ip = text;
                g_free(text);
                port = g_inet_socket_address_get_port(inet);
            }
            g_object_unref(peer);
        }
        // Copied because Drop erases the entry, while the server still needs these bytes: they
        // have left the socket and cannot be read again.
        const std::string head = it->head;
        Drop(it);
        if (!gst_rtsp_server_transfer_connection(server, socket, ip.c_str(), port, head.c_str()))
            g_object_unref(socket);
    }

    static gboolean OnReadable(GSocket*, GIOCondition, gpointer data);
    static gboolean OnAcceptable(GSocket*, GIOCondition, gpointer data);
    static gboolean OnTimer(gpointer data);
};

gboolean ConnectionGuard::State::OnReadable(GSocket* socket, GIOCondition, gpointer data) {
    auto* state = static_cast<State*>(data);
    // The callback gets State, not the entry, so the entry is found by its socket; the list holds
    // at most kPendingLimit.
    auto it = state->pending.begin();
    while (it != state->pending.end() && it->socket != socket) ++it;
    if (it == state->pending.end()) return G_SOURCE_REMOVE;
    char chunk[4096];
    const gssize n = g_socket_receive(socket, chunk, sizeof chunk, nullptr, nullptr);
    if (n <= 0) {
        state->Drop(it);  // gone, or an error: nothing to serve
        return G_SOURCE_REMOVE;
    }
    it->head.append(chunk, std::size_t(n));
    switch (JudgeRequestHead(it->head, kHeadLimit)) {
        case RequestHead::kRefused:
            state->Drop(it);
            return G_SOURCE_REMOVE;
        case RequestHead::kComplete:
            state->HandOver(it);
            return G_SOURCE_REMOVE;
        case RequestHead::kIncomplete:
            break;
    }
    return G_SOURCE_CONTINUE;
}

gboolean ConnectionGuard::State::OnAcceptable(GSocket* listening, GIOCondition, gpointer data) {
    auto* state = static_cast<State*>(data);
    GSocket* socket = g_socket_accept(listening, nullptr, nullptr);
    if (!socket) return G_SOURCE_CONTINUE;
    // Accepted first and then closed: left in the backlog, it would keep the listening socket
    // readable and wake the loop again and again. With 64 pending, the 65th ends here.
    if (state->pending.size() >= kPendingLimit) {
        g_socket_close(socket, nullptr);
        g_object_unref(socket);
        return G_SOURCE_CONTINUE;
    }
    // A receive must not block, since the same loop serves the other connections.
    g_socket_set_blocking(socket, FALSE);
    Pending p;
    p.socket = socket;
    p.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kHeadSeconds);
    p.source = g_socket_create_source(socket, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
    g_source_set_callback(p.source, G_SOURCE_FUNC(OnReadable), state, nullptr);
    g_source_attach(p.source, state->context);
    state->pending.push_back(std::move(p));
    return G_SOURCE_CONTINUE;
}

// Runs once a second, so an entry can outlast its deadline by about that long: accepted 0.4 s
// after a tick, it expires at 10.4 s and goes at the tick at 11 s.
gboolean ConnectionGuard::State::OnTimer(gpointer data) {
    auto* state = static_cast<State*>(data);
    const auto now = std::chrono::steady_clock::now();
    for (auto it = state->pending.begin(); it != state->pending.end();) {
        // Taken before Drop, which invalidates only the erased entry's iterator.
        auto next = std::next(it);
        if (it->deadline < now) state->Drop(it);
        it = next;
    }
    return G_SOURCE_CONTINUE;
}

ConnectionGuard::ConnectionGuard() : state_(std::make_unique<State>()) {}

ConnectionGuard::~ConnectionGuard() {
    Close();
    if (state_->listening) g_object_unref(state_->listening);
}

// The port is narrowed to 16 bits, so the caller checks its range, as MovieServer::Start does.
// After a failure the socket, if made, stays in State until the destructor releases it.
bool ConnectionGuard::Listen(GInetAddress* address, int port, int backlog, std::string& problem) {
    GError* error = nullptr;
    state_->listening = g_socket_new(g_inet_address_get_family(address), G_SOCKET_TYPE_STREAM,
                                     G_SOCKET_PROTOCOL_TCP, &error);
    GSocketAddress* where = g_inet_socket_address_new(address, guint16(port));
    const bool bound = state_->listening && g_socket_bind(state_->listening, where, TRUE, &error);
    g_object_unref(where);
    if (bound) {
        // GLib applies the backlog when listening starts, so it must be set before.
        g_socket_set_listen_backlog(state_->listening, backlog);
        if (g_socket_listen(state_->listening, &error)) {
            g_socket_set_blocking(state_->listening, FALSE);
            // Read back from the socket because port 0 lets the system choose.
            if (GSocketAddress* local = g_socket_get_local_address(state_->listening, nullptr)) {
                state_->port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
                g_object_unref(local);
            }
            return true;
        }
    }
    problem = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return false;
}

int ConnectionGuard::port() const { return state_->port; }

void ConnectionGuard::Attach(GMainContext* context, GstRTSPServer* server) {
    state_->context = context;
    state_->server = server;
    state_->accepting = g_socket_create_source(state_->listening, G_IO_IN, nullptr);
    g_source_set_callback(state_->accepting, G_SOURCE_FUNC(State::OnAcceptable), state_.get(),
                          nullptr);
    g_source_attach(state_->accepting, context);
    state_->timer = g_timeout_source_new_seconds(1);
    g_source_set_callback(state_->timer, State::OnTimer, state_.get(), nullptr);
    g_source_attach(state_->timer, context);
}

// May run more than once: MovieServer::Run calls it and the destructors do again. Sources are
// nulled, the list is empty by then, and closing a closed GSocket does nothing. Accepting stops
// first, so no entry joins while the list is emptied.
void ConnectionGuard::Close() {
    for (GSource** source : {&state_->accepting, &state_->timer})
        if (*source) {
            g_source_destroy(*source);
            g_source_unref(*source);
            *source = nullptr;
        }
    while (!state_->pending.empty()) state_->Drop(state_->pending.begin());
    if (state_->listening) g_socket_close(state_->listening, nullptr);
}
