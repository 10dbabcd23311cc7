// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming/movie_server.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <chrono>
#include <thread>

#include "quicktime/movie/edit_list.h"
#include "streaming/connection_guard.h"
#include "streaming/hint_packet_source.h"
#include "streaming/hint_track_feeder.h"
#include "streaming/served_movie.h"
#include "streaming/stream_name.h"

namespace {

// Connections served at once; one more is closed as it comes, so a flood
// of connections cannot take memory without bound.
constexpr int kMaxClients = 200;
// Threads that serve the clients' connections, and connections waiting to
// be accepted (many clients may come at once).
constexpr gint kClientThreads = 16;
constexpr gint kListenBacklog = 64;
// UDP ports for RTP and RTCP, taken on the server's address.
constexpr guint kFirstUdpPort = 20000;
constexpr guint kLastUdpPort = 59999;
// Shutting down waits this long at most for the streams to end.
constexpr auto kStreamsEndWithin = std::chrono::seconds(10);

template <typename T>
struct GObjectUnref {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

std::string LaunchLineFor(std::size_t streams) {
    std::string line = "(";
    for (std::size_t i = 0; i < streams; ++i)
        line += std::string(" ") + kHintPacketSourceElement + " name=pay" + std::to_string(i);
    return line + " )";
}

void OnMediaConfigure(GstRTSPMediaFactory*, GstRTSPMedia* media, gpointer data) {
    const auto& movie = *static_cast<std::shared_ptr<ServedMovie>*>(data);
    GstElement* bin = gst_rtsp_media_get_element(media);
    for (std::size_t i = 0; i < movie->tracks.size(); ++i) {
        const std::string name = "pay" + std::to_string(i);
        GstElement* element = gst_bin_get_by_name_recurse_up(GST_BIN(bin), name.c_str());
        GstRTSPStream* stream = gst_rtsp_media_get_stream(media, guint(i));
        if (GstAppSrc* source = ApplicationSourceOf(element); source && stream) {
            SetHintPacketSourcePayloadType(element, movie->tracks[i].payloadType);
            AttachHintTrackFeeder(source, movie, i, stream);
        }
        if (element) gst_object_unref(element);
    }
    gst_object_unref(bin);
}

void DeleteServedMovieRef(gpointer data, GClosure*) {
    delete static_cast<std::shared_ptr<ServedMovie>*>(data);
}

GstRTSPFilterResult RemoveClient(GstRTSPServer*, GstRTSPClient*, gpointer) {
    return GST_RTSP_FILTER_REMOVE;
}
GstRTSPFilterResult RemoveSession(GstRTSPSessionPool*, GstRTSPSession*, gpointer) {
    return GST_RTSP_FILTER_REMOVE;
}

}  // namespace

struct MovieServer::State {
    std::vector<std::shared_ptr<ServedMovie>> movies;
    std::function<void(const std::string&)> warn;
    std::shared_ptr<std::atomic<int>> liveStreams = std::make_shared<std::atomic<int>>(0);
    std::atomic<int> clients{0};
    ServeOptions options;
    int boundPort = 0;
    GMainContext* context = nullptr;
    GObjectPtr<GstRTSPServer> server;
    ConnectionGuard guard;
    bool listening = false;

    static void OnClientClosed(GstRTSPClient*, gpointer data) {
        --static_cast<State*>(data)->clients;
    }
    static void OnClientConnected(GstRTSPServer*, GstRTSPClient* client, gpointer data) {
        auto* state = static_cast<State*>(data);
        g_signal_connect(client, "closed", G_CALLBACK(OnClientClosed), state);
        if (++state->clients > kMaxClients) gst_rtsp_client_close(client);
    }
    static gboolean CleanUpSessions(gpointer data) {
        auto* state = static_cast<State*>(data);
        GstRTSPSessionPool* pool = gst_rtsp_server_get_session_pool(state->server.get());
        (void)gst_rtsp_session_pool_cleanup(pool);
        g_object_unref(pool);
        return G_SOURCE_CONTINUE;
    }
};

MovieServer::MovieServer() : state_(std::make_unique<State>()) {}

MovieServer::~MovieServer() {
    state_->guard.Close();
    state_->server.reset();
    if (state_->context) g_main_context_unref(state_->context);
}

void MovieServer::SetWarningHandler(std::function<void(const std::string&)> warn) {
    state_->warn = std::move(warn);
}

bool MovieServer::AddMovie(const std::string& name, std::shared_ptr<MovieObject> movie,
                           std::string& problem) {
    for (const auto& served : state_->movies)
        if (served->name == name) {
            problem = "two movies would be served as " + name + ".";
            return false;
        }
    std::vector<std::string> refused;
    std::vector<HintTrackInfo> tracks = SendableHintTracks(*movie, &refused);
    if (tracks.empty()) {
        problem = refused.empty() ? "not hinted: run kvdconvert --hint first."
                                  : "its hint tracks cannot be sent (" + refused.front() + ").";
        return false;
    }
    auto served = std::make_shared<ServedMovie>();
    served->name = name;
    served->tracks = std::move(tracks);
    TimeValue64 durationNs = 0;
    for (const HintTrackInfo& track : served->tracks)
        durationNs = std::max<TimeValue64>(
            durationNs,
            TimeValue64(gst_util_uint64_scale(guint64(track.duration), GST_SECOND, track.clock)));
    // Packets that all go at one time would be sent as fast as the
    // connection takes them, and a loop of them would never let up.
    if (durationNs <= 0) {
        problem = "its hint tracks last no time.";
        return false;
    }
    served->durationNs = durationNs;
    served->movie = std::move(movie);
    served->liveStreams = state_->liveStreams;
    state_->movies.push_back(std::move(served));
    return true;
}

bool MovieServer::Start(const ServeOptions& options, std::string& problem) {
    if (!gst_init_check(nullptr, nullptr, nullptr)) {
        problem = "GStreamer cannot start.";
        return false;
    }
    RegisterHintPacketSource();
    if (options.port < 0 || options.port > 65535) {
        problem = "the port must be 1 to 65535.";
        return false;
    }
    GObjectPtr<GInetAddress> address(g_inet_address_new_from_string(options.address.c_str()));
    if (!address) {
        problem = options.address + " is not an IP address.";
        return false;
    }
    state_->options = options;
    state_->context = g_main_context_new();
    state_->server.reset(gst_rtsp_server_new());
    GstRTSPServer* server = state_->server.get();
    gst_rtsp_server_set_address(server, options.address.c_str());
    const std::string service = std::to_string(options.port);
    gst_rtsp_server_set_service(server, service.c_str());
    // Clients are served on a few threads of their own, not on the loop
    // that accepts them: a client that pours megabytes into its connection
    // delays only the clients that share its thread.
    GstRTSPThreadPool* threads = gst_rtsp_server_get_thread_pool(server);
    gst_rtsp_thread_pool_set_max_threads(threads, kClientThreads);
    g_object_unref(threads);
    GstRTSPSessionPool* sessions = gst_rtsp_server_get_session_pool(server);
    gst_rtsp_session_pool_set_max_sessions(sessions, guint(kMaxClients));
    g_object_unref(sessions);

    // UDP ports on the listening address only; an address that stands for
    // all of the machine's leaves them to the library, which takes them on
    // all of them too.
    GObjectPtr<GstRTSPAddressPool> udpPorts;
    if (!g_inet_address_get_is_any(address.get())) {
        udpPorts.reset(gst_rtsp_address_pool_new());
        if (!gst_rtsp_address_pool_add_range(udpPorts.get(), options.address.c_str(),
                                             options.address.c_str(), kFirstUdpPort, kLastUdpPort,
                                             0)) {
            problem = "no UDP ports can be taken on " + options.address + ".";
            return false;
        }
    }
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server);
    for (const auto& movie : state_->movies) {
        movie->loop = options.loop;
        movie->warn = state_->warn;
        GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
        const std::string launch = LaunchLineFor(movie->tracks.size());
        gst_rtsp_media_factory_set_launch(factory, launch.c_str());
        gst_rtsp_media_factory_set_shared(factory, FALSE);
        gst_rtsp_media_factory_set_protocols(
            factory, GstRTSPLowerTrans(GST_RTSP_LOWER_TRANS_UDP | GST_RTSP_LOWER_TRANS_TCP));
        if (udpPorts) gst_rtsp_media_factory_set_address_pool(factory, udpPorts.get());
        g_signal_connect_data(factory, "media-configure", G_CALLBACK(OnMediaConfigure),
                              new std::shared_ptr<ServedMovie>(movie), DeleteServedMovieRef,
                              GConnectFlags(0));
        const std::string path = "/" + movie->name;
        gst_rtsp_mount_points_add_factory(mounts, path.c_str(), factory);
    }
    g_object_unref(mounts);
    g_signal_connect(server, "client-connected", G_CALLBACK(State::OnClientConnected),
                     state_.get());

    // The server's own listening socket is not used: connections come in
    // through the guard, which hands each over once its first request is in.
    std::string why;
    if (!state_->guard.Listen(address.get(), options.port, kListenBacklog, why)) {
        problem = "cannot listen on " + options.address + " port " + service + ": " + why + ".";
        return false;
    }
    state_->guard.Attach(state_->context, server);
    state_->boundPort = state_->guard.port();
    state_->listening = true;
    return true;
}

int MovieServer::port() const { return state_->boundPort; }

int MovieServer::clientCount() const { return state_->clients.load(); }

std::vector<std::string> MovieServer::Urls() const {
    std::vector<std::string> urls;
    for (const auto& movie : state_->movies)
        urls.push_back(StreamUrl(state_->options.address, state_->boundPort, movie->name));
    return urls;
}

void MovieServer::Run(const std::function<bool()>& stop) {
    if (!state_->listening) return;
    GMainContext* context = state_->context;
    g_main_context_push_thread_default(context);
    GSource* cleanup = g_timeout_source_new_seconds(2);
    g_source_set_callback(cleanup, State::CleanUpSessions, state_.get(), nullptr);
    g_source_attach(cleanup, context);
    GstRTSPSessionPool* sessions = gst_rtsp_server_get_session_pool(state_->server.get());
    // The loop wakes for the server's work and at least every 50 ms, to
    // look at `stop`.
    GSource* wake = g_timeout_source_new(50);
    g_source_set_callback(
        wake, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr, nullptr);
    g_source_attach(wake, context);
    while (!stop()) g_main_context_iteration(context, TRUE);
    g_source_destroy(wake);
    g_source_unref(wake);
    // No new connections; then every connection and session goes.
    state_->guard.Close();
    state_->listening = false;
    gst_rtsp_server_client_filter(state_->server.get(), RemoveClient, nullptr);
    g_list_free_full(gst_rtsp_session_pool_filter(sessions, RemoveSession, nullptr),
                     g_object_unref);
    g_object_unref(sessions);
    const auto until = std::chrono::steady_clock::now() + kStreamsEndWithin;
    while ((*state_->liveStreams > 0 || state_->clients > 0) &&
           std::chrono::steady_clock::now() < until) {
        while (g_main_context_iteration(context, FALSE)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    g_source_destroy(cleanup);
    g_source_unref(cleanup);
    g_main_context_pop_thread_default(context);
}
