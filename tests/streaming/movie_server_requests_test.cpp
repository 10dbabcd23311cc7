// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Malformed and hostile RTSP requests: each gets the status the protocol
// names or a closed connection, and the server goes on serving others.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "streaming/hinted_movies.h"
#include "streaming/rtsp_test_client.h"
#include "streaming/server_thread.h"
#include "support/scratch_folder.h"

namespace {

// Starts a server for a five-frame hinted clip before each test, then checks how it copes with bad
// requests and lost clients. The table of raw requests drives HostileRequest, which puts the
// movie's URL into the text, sends it as it stands and looks the status up in a set of allowed
// ones. The other two tests send well-formed requests through RtspTestClient::Request. Each test
// ends with a fresh client that must be served, so a server brought down by one connection is
// noticed.
class ServedClip : public testing::Test {
  protected:
    void SetUp() override {
        server_ = std::make_unique<ServerThread>(
            std::vector<std::string>{HintedSampleClip(folder_.path(), 5).string()});
        // A fatal failure here makes GoogleTest skip the test body, so the tests use the port and
        // the URL unchecked.
        ASSERT_TRUE(server_->started()) << server_->problem();
    }
    // A request of a well-behaved client is still answered.
    void ExpectStillServing() {
        RtspTestClient other("127.0.0.1", server_->port());
        EXPECT_EQ(other.Request("DESCRIBE", server_->Url()).status, 200);
    }
    // Waits (up to 20 s) until the server holds no connection.
    bool AllConnectionsGone() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (server_->clientCount() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Counts once more after the loop, as the last connection may go just when the time runs
        // out.
        return server_->clientCount() == 0;
    }
    // Declared before server_ and so destroyed after it: the folder outlives the server of its
    // movie.
    ScratchFolder folder_;
    std::unique_ptr<ServerThread> server_;
};

struct RequestCase {
    const char* name;
    // What is sent; URL stands for the movie's URL.
    std::string request;
    std::set<int> answers;  // 0: the connection is closed without one
};

std::string WithUrl(std::string text, const std::string& url) {
    // Each search begins at the start again, so the loop ends only if url itself holds no "URL" in
    // capitals.
    for (std::size_t at; (at = text.find("URL")) != std::string::npos;) text.replace(at, 3, url);
    return text;
}

// 4 * 1048576 = 4194304 bytes. It must stay above kRequests, which copies it: globals of one
// source file are initialized in the order they are defined.
const std::string kHugeValue(4u << 20, 'a');
// 20000 headers of 15 to 19 bytes, some 369 kB: many short lines where HugeHeader has one long
// one.
std::string ManyHeaders() {
    std::string text = "OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n";
    for (int i = 0; i < 20000; ++i) text += "X-Header-" + std::to_string(i) + ": v\r\n";
    return text + "\r\n";
}

// Several statuses in a set leave the server a choice; a set without 0, as for MulticastTransport,
// demands an answer.
const RequestCase kRequests[] = {
    {"Garbage", std::string("\x01\x02\xff garbage\r\n\r\n", 15), {0, 400}},
    {"NoVersion", "DESCRIBE URL\r\nCSeq: 1\r\n\r\n", {0, 400, 505}},
    {"UnknownMethod", "FROB URL RTSP/1.0\r\nCSeq: 1\r\n\r\n", {0, 400, 405, 501}},
    {"HugeHeader",
     "OPTIONS * RTSP/1.0\r\nCSeq: 1\r\nX-Big: " + kHugeValue + "\r\n\r\n",
     {0, 200, 400, 413}},
    {"ManyHeaders", ManyHeaders(), {0, 200, 400, 413}},
    {"HugeContentLength",
     "SET_PARAMETER URL RTSP/1.0\r\nCSeq: 1\r\nContent-Length: 4000000000\r\n\r\nabc",
     {0, 400, 413}},
    {"SetupOfATrackThatDoesNotExist",
     "SETUP URL/stream=7 RTSP/1.0\r\nCSeq: 1\r\nTransport: RTP/AVP/TCP;interleaved=0-1\r\n\r\n",
     {404}},
    {"DescribeOfAnotherPath",
     "DESCRIBE rtsp://127.0.0.1/nothing.mov RTSP/1.0\r\nCSeq: 1\r\n\r\n",
     {404}},
    {"PlayWithoutASession", "PLAY URL RTSP/1.0\r\nCSeq: 1\r\n\r\n", {454, 455}},
    {"MulticastTransport",
     "SETUP URL/stream=0 RTSP/1.0\r\nCSeq: 1\r\nTransport: RTP/AVP;multicast\r\n\r\n",
     {461}},
};

class HostileRequest : public ServedClip, public testing::WithParamInterface<RequestCase> {};

TEST_P(HostileRequest, GetsTheStatusOrAClosedConnectionAndOthersAreServed) {
    {
        RtspTestClient client("127.0.0.1", server_->port());
        ASSERT_TRUE(client.connected());
        (void)client.SendRaw(WithUrl(GetParam().request, server_->Url()));
        // The server may hang up before a long request is through, so a failed send is ignored and
        // only the status read here counts.
        const RtspResponse response = client.ReadResponse();
        EXPECT_TRUE(GetParam().answers.count(response.status)) << response.status;
    }
    ExpectStillServing();
}

INSTANTIATE_TEST_SUITE_P(Requests, HostileRequest, testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServedClip, APlayRangeBeyondTheMovieIsRefusedOrEndsAtOnce) {
    RtspTestClient client("127.0.0.1", server_->port());
    (void)client.Request("DESCRIBE", server_->Url());
    ASSERT_EQ(client
                  .Request("SETUP", server_->Url() + "/stream=0",
                           {"Transport: RTP/AVP/TCP;unicast;interleaved=0-1"})
                  .status,
              200);
    // Five frames last a third of a second, so 99 s is far past the end.
    const int status = client.Request("PLAY", server_->Url(), {"Range: npt=99-"}).status;
    EXPECT_TRUE(status == 457 || status == 200) << status;
    ExpectStillServing();
}

TEST_F(ServedClip, AClientThatVanishesMidStreamLeavesTheOthersServed) {
    for (int round = 0; round < 3; ++round) {
        RtspTestClient client("127.0.0.1", server_->port());
        (void)client.Request("DESCRIBE", server_->Url());
        ASSERT_EQ(client
                      .Request("SETUP", server_->Url() + "/stream=0",
                               {"Transport: RTP/AVP/TCP;unicast;interleaved=0-1"})
                      .status,
                  200);
        ASSERT_EQ(client.Request("PLAY", server_->Url()).status, 200);
        InterleavedPacket packet;
        // A packet received shows that delivery has begun before the socket closes.
        ASSERT_TRUE(client.ReadPacket(packet));
        // The client goes without a word, its socket closed.
    }
    // No TEARDOWN was sent, so the server has to notice the three closed sockets itself.
    EXPECT_TRUE(AllConnectionsGone());
    EXPECT_EQ(FrameMd5s(server_->Url(), FramePixels::kRgb, {"-rtsp_transport", "tcp"}).size(), 5u);
}

}  // namespace
