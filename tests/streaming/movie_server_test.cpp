// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The RTSP server of hinted movies, with real clients on 127.0.0.1:
// ffmpeg over UDP and TCP and GStreamer's rtspsrc decode exactly the
// movie's frames; PLAY, PAUSE, PLAY with a Range, TEARDOWN and looping do
// what the protocol says, seen from a plain client.

#include "streaming/movie_server.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "streaming/hinted_movies.h"
#include "streaming/rtsp_test_client.h"
#include "streaming/server_thread.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

enum class Client { kFfmpegUdp, kFfmpegTcp, kRtspsrcUdp, kRtspsrcTcp };

struct FramesCase {
    const char* name;
    const char* movie;  // "clip", "clip-odd", "raw640", "h264", "h264-640"
    Client client;
};

struct MovieMade {
    fs::path path;
    int width = 0, height = 0;
    FramePixels pixels = FramePixels::kRgb;
};

MovieMade MakeMovie(const std::string& kind, const fs::path& folder) {
    if (kind == "clip") return {HintedSampleClip(folder), 160, 120, FramePixels::kRgb};
    // A width 1 past a multiple of 4: the movie holds 32-bit pictures.
    if (kind == "clip-odd")
        return {HintedSampleClip(folder, 10, 161, 33), 161, 33, FramePixels::kRgb};
    if (kind == "raw640")
        return {HintedTestPattern(folder, "raw640.mov", "rawvideo", 640, 480, 10), 640, 480,
                FramePixels::kRgb};
    if (kind == "h264")
        return {HintedTestPattern(folder, "h264.mov", "libx264", 160, 120, 30), 160, 120,
                FramePixels::kYuv420};
    if (kind == "h264-b")
        return {HintedTestPattern(folder, "h264b.mov", "libx264", 160, 120, 30, 10, true), 160, 120,
                FramePixels::kYuv420};
    return {HintedTestPattern(folder, "h264-640.mov", "libx264", 640, 480, 30), 640, 480,
            FramePixels::kYuv420};
}

class ServedFrames : public testing::TestWithParam<FramesCase> {};

// Every frame received decodes to the movie's own frame; over TCP none
// is missing, and over UDP on loopback none should be either.
TEST_P(ServedFrames, AreExactlyTheMoviesFrames) {
    ScratchFolder folder;
    const MovieMade movie = MakeMovie(GetParam().movie, folder.path());
    const std::vector<std::string> expected = FrameMd5s(movie.path.string(), movie.pixels);
    ASSERT_FALSE(expected.empty());
    ServerThread server({movie.path.string()});
    ASSERT_TRUE(server.started()) << server.problem();
    std::vector<std::string> received;
    switch (GetParam().client) {
        case Client::kFfmpegUdp:
            // A 640x480 raw frame is some 900 kB: room for it in the socket,
            // as a receiver of such a stream needs on a busy machine.
            received = FrameMd5s(server.Url(), movie.pixels,
                                 {"-rtsp_transport", "udp", "-buffer_size", "4194304"});
            break;
        case Client::kFfmpegTcp:
            received = FrameMd5s(server.Url(), movie.pixels, {"-rtsp_transport", "tcp"});
            break;
        case Client::kRtspsrcUdp:
            received = RtspsrcFrameMd5s(server.Url(), "udp", movie.width, movie.height,
                                        movie.pixels, folder.path());
            break;
        case Client::kRtspsrcTcp:
            received = RtspsrcFrameMd5s(server.Url(), "tcp", movie.width, movie.height,
                                        movie.pixels, folder.path());
            break;
    }
    std::size_t missing = 0;
    std::string absent;
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (std::find(received.begin(), received.end(), expected[i]) == received.end())
            absent += " " + std::to_string(i);
    EXPECT_TRUE(AreFramesOf(received, expected, missing))
        << received.size() << " frames received of " << expected.size();
    EXPECT_EQ(missing, 0u) << "frames not received:" << absent;
}

const FramesCase kFramesCases[] = {
    {"SampleClipFfmpegUdp", "clip", Client::kFfmpegUdp},
    {"SampleClipFfmpegTcp", "clip", Client::kFfmpegTcp},
    {"SampleClipRtspsrcUdp", "clip", Client::kRtspsrcUdp},
    {"SampleClipRtspsrcTcp", "clip", Client::kRtspsrcTcp},
    {"OddWidthClipRtspsrcTcp", "clip-odd", Client::kRtspsrcTcp},
    {"OddWidthClipFfmpegUdp", "clip-odd", Client::kFfmpegUdp},
    {"Raw640x480FfmpegTcp", "raw640", Client::kFfmpegTcp},
    {"Raw640x480FfmpegUdp", "raw640", Client::kFfmpegUdp},
    {"H264FfmpegUdp", "h264", Client::kFfmpegUdp},
    {"H264FfmpegTcp", "h264", Client::kFfmpegTcp},
    {"H264RtspsrcTcp", "h264", Client::kRtspsrcTcp},
    {"H264WithBFramesFfmpegTcp", "h264-b", Client::kFfmpegTcp},
    {"H264640x480FfmpegUdp", "h264-640", Client::kFfmpegUdp},
    {"H264640x480FfmpegTcp", "h264-640", Client::kFfmpegTcp},
};

INSTANTIATE_TEST_SUITE_P(Clients, ServedFrames, testing::ValuesIn(kFramesCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A served movie and a plain client that has SETUP its first stream over
// TCP-interleaved transport.
struct InterleavedSession {
    ScratchFolder folder;
    fs::path movie;
    std::unique_ptr<ServerThread> server;
    std::unique_ptr<RtspTestClient> client;
    std::string sdp;

    explicit InterleavedSession(bool loop = false, int frames = 30, bool h264 = false) {
        movie = h264 ? HintedTestPattern(folder.path(), "h264.mov", "libx264", 64, 48, frames)
                     : HintedSampleClip(folder.path(), frames);
        server = std::make_unique<ServerThread>(std::vector<std::string>{movie.string()}, loop);
        if (!server->started()) return;
        client = std::make_unique<RtspTestClient>("127.0.0.1", server->port());
        RtspResponse describe =
            client->Request("DESCRIBE", server->Url(), {"Accept: application/sdp"});
        sdp = describe.body;
        RtspResponse setup = client->Request("SETUP", server->Url() + "/stream=0",
                                             {"Transport: RTP/AVP/TCP;unicast;interleaved=0-1"});
        EXPECT_EQ(setup.status, 200);
    }

    // The next RTP packet (channel 0), RTCP skipped.
    bool NextRtp(InterleavedPacket& packet) {
        while (client->ReadPacket(packet))
            if (packet.channel == 0) return true;
        return false;
    }
};

std::uint32_t RtpTimeOf(const std::string& rtpInfo) {
    return std::uint32_t(std::stoul(ParameterOf(rtpInfo, "rtptime")));
}

TEST(MovieServer, DescribeAnswersTheHintTracksSdpWithTheServersControlAndRange) {
    InterleavedSession s;
    ASSERT_TRUE(s.server->started()) << s.server->problem();
    EXPECT_NE(s.sdp.find("m=video 0 RTP/AVP 96"), std::string::npos) << s.sdp;
    EXPECT_NE(s.sdp.find("a=rtpmap:96 raw/90000"), std::string::npos) << s.sdp;
    for (const char* parameter : {"sampling=RGB", "width=160", "height=120", "depth=8"})
        EXPECT_NE(s.sdp.find(parameter), std::string::npos) << parameter << "\n" << s.sdp;
    EXPECT_NE(s.sdp.find("a=control:stream=0"), std::string::npos) << s.sdp;
    // The SSRC announced is the one the packets carry.
    const std::size_t ssrc = s.sdp.find("a=ssrc:");
    ASSERT_NE(ssrc, std::string::npos) << s.sdp;
    const std::uint32_t announced = std::uint32_t(std::stoul(s.sdp.substr(ssrc + 7)));
    ASSERT_EQ(s.client->Request("PLAY", s.server->Url()).status, 200);
    InterleavedPacket packet;
    ASSERT_TRUE(s.NextRtp(packet));
    EXPECT_EQ(std::uint32_t(packet.bytes[8]) << 24 | std::uint32_t(packet.bytes[9]) << 16 |
                  std::uint32_t(packet.bytes[10]) << 8 | packet.bytes[11],
              announced);
    EXPECT_EQ(s.sdp.find("trackID="), std::string::npos) << s.sdp;
    EXPECT_NE(s.sdp.find("a=range:npt=0"), std::string::npos) << s.sdp;
}

TEST(MovieServer, PlaySendsTheHintPacketsAndRtpInfoNamesTheFirst) {
    InterleavedSession s;
    ASSERT_TRUE(s.server->started()) << s.server->problem();
    RtspResponse play = s.client->Request("PLAY", s.server->Url(), {"Range: npt=0-"});
    ASSERT_EQ(play.status, 200);
    const std::string info = play.headers["rtp-info"];
    ASSERT_FALSE(info.empty());
    InterleavedPacket first;
    ASSERT_TRUE(s.NextRtp(first));
    EXPECT_EQ(first.sequence(), std::uint16_t(std::stoul(ParameterOf(info, "seq"))));
    EXPECT_EQ(first.timestamp(), RtpTimeOf(info));
    // The hint exporter starts timestamps at 0x1000 and sequence numbers
    // at 0x100: the packets go out as the hint track made them.
    EXPECT_EQ(first.timestamp(), 0x1000u);
    EXPECT_EQ(first.sequence(), 0x100u);
    EXPECT_EQ(first.bytes[1] & 0x7F, 96);
}

TEST(MovieServer, PauseThenPlayGoesOnWhereItPaused) {
    InterleavedSession s;
    ASSERT_TRUE(s.server->started()) << s.server->problem();
    ASSERT_EQ(s.client->Request("PLAY", s.server->Url()).status, 200);
    InterleavedPacket packet;
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(s.NextRtp(packet));
    ASSERT_EQ(s.client->Request("PAUSE", s.server->Url()).status, 200);
    // What was under way when PAUSE came is still delivered; the last packet
    // before the second PLAY is the one to go on from.
    InterleavedPacket last = packet;
    while (s.client->ReadPacket(packet, std::chrono::milliseconds(300)))
        if (packet.channel == 0) last = packet;
    RtspResponse play = s.client->Request("PLAY", s.server->Url());
    ASSERT_EQ(play.status, 200);
    InterleavedPacket next;
    ASSERT_TRUE(s.NextRtp(next));
    // It goes on from where it paused, and says where: on a loaded machine
    // the library may drop the one packet its sink held when PAUSE came.
    EXPECT_EQ(next.sequence(),
              std::uint16_t(std::stoul(ParameterOf(play.headers["rtp-info"], "seq"))));
    EXPECT_EQ(next.timestamp(), RtpTimeOf(play.headers["rtp-info"]));
    EXPECT_GT(next.sequence(), last.sequence());
    EXPECT_LE(next.sequence() - last.sequence(), 2);
    EXPECT_GE(next.timestamp(), last.timestamp());
    EXPECT_LE(next.timestamp() - last.timestamp(), 90000u / 15);
}

struct RangeCase {
    const char* name;
    bool h264;  // else the sample clip's raw frames (15 a second, every one sync)
    const char* range;
    std::uint32_t startsAt;  // RTP clock: the sync frame shown at that time
    const char* rangeAnswered;
};

class PlayWithARange : public testing::TestWithParam<RangeCase> {};

// The stream starts at the sync frame shown at the time asked, and the
// answer's Range and RTP-Info say so: a client places the frames right.
TEST_P(PlayWithARange, StartsAtTheSyncFrameShownThenAndSaysSo) {
    InterleavedSession s(false, 30, GetParam().h264);
    ASSERT_TRUE(s.server->started()) << s.server->problem();
    RtspResponse play =
        s.client->Request("PLAY", s.server->Url(), {std::string("Range: npt=") + GetParam().range});
    ASSERT_EQ(play.status, 200);
    InterleavedPacket first;
    ASSERT_TRUE(s.NextRtp(first));
    EXPECT_EQ(first.timestamp(), 0x1000u + GetParam().startsAt);
    EXPECT_EQ(first.timestamp(), RtpTimeOf(play.headers["rtp-info"]));
    EXPECT_EQ(play.headers["range"].rfind(GetParam().rangeAnswered, 0), 0u)
        << play.headers["range"];
}

const RangeCase kRanges[] = {
    {"AtARawFrame", false, "1.0-", 90000, "npt=1-"},
    {"WithinARawFrame", false, "1.05-", 90000, "npt=1-"},
    {"BetweenH264SyncFrames", true, "1.5-", 90000, "npt=1-"},
    {"TheStart", true, "0-", 0, "npt=0-"},
};

INSTANTIATE_TEST_SUITE_P(Ranges, PlayWithARange, testing::ValuesIn(kRanges),
                         [](const auto& info) { return std::string(info.param.name); });

// ffmpeg seeks with PLAY and a Range; what it shows from there on is the
// movie's own frames. (Which decoded frames before the time it keeps is
// ffmpeg's choice: it keeps the sync frame it starts from.)
TEST(MovieServer, FfmpegSeekingIntoAnH264MovieGetsExactlyTheFramesFromThere) {
    ScratchFolder folder;
    const fs::path movie = HintedTestPattern(folder.path(), "h264.mov", "libx264", 64, 48, 30);
    const std::vector<std::string> all = FrameMd5s(movie.string(), FramePixels::kYuv420);
    ASSERT_EQ(all.size(), 30u);
    ServerThread server({movie.string()});
    ASSERT_TRUE(server.started()) << server.problem();
    const std::vector<std::string> received =
        FrameMd5s(server.Url(), FramePixels::kYuv420, {"-ss", "1.5", "-rtsp_transport", "tcp"});
    std::size_t missing = 0;
    ASSERT_TRUE(AreFramesOf(received, all, missing));
    ASSERT_GE(received.size(), 14u);
    // Nothing from before the sync frame at 1.0 s, and every frame after 1.5 s.
    const std::vector<std::string> before(all.begin(), all.begin() + 10);
    EXPECT_EQ(std::find(before.begin(), before.end(), received.front()), before.end());
    EXPECT_EQ(std::vector<std::string>(received.end() - 14, received.end()),
              std::vector<std::string>(all.begin() + 16, all.end()));
}

TEST(MovieServer, TeardownEndsTheSessionAndItsPackets) {
    InterleavedSession s;
    ASSERT_TRUE(s.server->started()) << s.server->problem();
    ASSERT_EQ(s.client->Request("PLAY", s.server->Url()).status, 200);
    InterleavedPacket packet;
    ASSERT_TRUE(s.NextRtp(packet));
    ASSERT_EQ(s.client->Request("TEARDOWN", s.server->Url()).status, 200);
    // Packets under way may still come; then none.
    int after = 0;
    while (s.client->ReadPacket(packet, std::chrono::milliseconds(500))) ++after;
    EXPECT_LT(after, 2000);
    EXPECT_EQ(s.client->Request("PLAY", s.server->Url()).status, 454);  // session not found
}

TEST(MovieServer, LoopingGoesOnPastTheEndWithRisingTimestampsAndSequenceNumbers) {
    InterleavedSession s(true, 5);
    ASSERT_TRUE(s.server->started()) << s.server->problem();
    ASSERT_EQ(s.client->Request("PLAY", s.server->Url()).status, 200);
    InterleavedPacket previous, packet;
    ASSERT_TRUE(s.NextRtp(previous));
    const std::uint32_t start = previous.timestamp();
    // Five frames last a third of a second: go on to the third pass.
    while (packet.bytes.empty() || packet.timestamp() - start < 2 * 90000u / 3 + 6000) {
        ASSERT_TRUE(s.NextRtp(packet));
        EXPECT_EQ(packet.sequence(), std::uint16_t(previous.sequence() + 1));
        EXPECT_GE(packet.timestamp(), previous.timestamp());
        previous = packet;
    }
}

TEST(MovieServer, ServesSeveralMoviesEachAtItsName) {
    ScratchFolder folder;
    const fs::path clip = HintedSampleClip(folder.path(), 5);
    const fs::path h264 = HintedTestPattern(folder.path(), "h 264?.mov", "libx264", 64, 48, 5);
    ServerThread server({clip.string(), h264.string()});
    ASSERT_TRUE(server.started()) << server.problem();
    EXPECT_EQ(server.Url(1),
              "rtsp://127.0.0.1:" + std::to_string(server.port()) + "/h%20264%3F.mov");
    RtspTestClient client("127.0.0.1", server.port());
    EXPECT_NE(client.Request("DESCRIBE", server.Url(0)).body.find("a=rtpmap:96 raw/90000"),
              std::string::npos);
    EXPECT_NE(client.Request("DESCRIBE", server.Url(1)).body.find("H264/90000"), std::string::npos);
    EXPECT_EQ(FrameMd5s(server.Url(1), FramePixels::kYuv420, {"-rtsp_transport", "tcp"}),
              FrameMd5s(h264.string(), FramePixels::kYuv420));
}

// A movie with sound has two hint tracks, served as two streams of one
// session: both come through exact.
TEST(MovieServer, ServesEveryHintTrackOfAMovie) {
    ScratchFolder folder;
    const fs::path movie =
        HintedTestPattern(folder.path(), "sound.mov", "rawvideo", 64, 48, 20, 10, false, true);
    ServerThread server({movie.string()});
    ASSERT_TRUE(server.started()) << server.problem();
    RtspTestClient client("127.0.0.1", server.port());
    const std::string sdp = client.Request("DESCRIBE", server.Url()).body;
    EXPECT_NE(sdp.find("a=control:stream=1"), std::string::npos) << sdp;
    EXPECT_NE(sdp.find("L16/8000"), std::string::npos) << sdp;
    const std::vector<std::string> tcp = {"-rtsp_transport", "tcp"};
    EXPECT_EQ(FrameMd5s(server.Url(), FramePixels::kRgb, tcp),
              FrameMd5s(movie.string(), FramePixels::kRgb));
    const std::string sound = SoundMd5(movie.string());
    EXPECT_FALSE(sound.empty());
    EXPECT_EQ(SoundMd5(server.Url(), tcp), sound);
}

TEST(MovieServer, RefusesAMovieWithoutAHintTrack) {
    ScratchFolder folder;
    ServerThread server({UnhintedTestPattern(folder.path(), "plain.mov").string()});
    EXPECT_FALSE(server.started());
    EXPECT_NE(server.problem().find("not hinted"), std::string::npos) << server.problem();
}

TEST(MovieServer, ServesOnIpv6Loopback) {
    ScratchFolder folder;
    ServerThread server({HintedSampleClip(folder.path(), 5).string()}, false, "::1");
    ASSERT_TRUE(server.started()) << server.problem();
    EXPECT_EQ(server.Url().rfind("rtsp://[::1]:", 0), 0u) << server.Url();
    RtspTestClient client("::1", server.port());
    EXPECT_EQ(client.Request("DESCRIBE", server.Url()).status, 200);
    const fs::path movie = folder / "walk.mov";
    EXPECT_EQ(FrameMd5s(server.Url(), FramePixels::kRgb, {"-rtsp_transport", "udp"}),
              FrameMd5s(movie.string(), FramePixels::kRgb));
}

}  // namespace
