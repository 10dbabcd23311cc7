// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// kvdconvert --serve: the URLs on standard output once it listens, the
// movies decoded by ffmpeg from them, its end on each stop signal with exit
// status 0, and what it refuses.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

#include "streaming/hinted_movies.h"
#include "streaming/rtsp_test_client.h"
#include "streaming/serve_process.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

// The port of "rtsp://127.0.0.1:PORT/NAME".
int PortOf(const std::string& url) {
    const std::size_t colon = url.rfind(':');
    return std::atoi(url.c_str() + colon + 1);
}

// The name becomes part of the test's own name, so it must differ from case to case and hold only
// characters GoogleTest accepts there.
struct StopCase {
    const char* name;
    int signal;
};

class ServeCommandStop : public testing::TestWithParam<StopCase> {};

// One server gets two copies of the same clip, so a single list of frame checksums is the
// reference for both URLs. One is read over TCP and the other over UDP, which covers both
// transports in one run.
TEST_P(ServeCommandStop, ServesEachMovieAtItsUrlUntilTheSignalThenExitsZero) {
    ScratchFolder folder;
    const fs::path clip = HintedSampleClip(folder.path(), 10);
    // The space in the name is there for the URL, which must carry it as %20.
    const fs::path second = folder / "second take.mov";
    fs::copy_file(clip, second);
    // Port 0 leaves the choice of a free port to the system, so the real number is known only from
    // the URLs printed.
    ServeProcess serve({"--serve", clip.string(), second.string(), "--port", "0"});
    std::string first, other;
    // The URLs come one to a line in the order of the arguments. Reading them is also the wait for
    // the server to listen, so nothing may connect before this.
    ASSERT_TRUE(serve.ReadLine(first));
    ASSERT_TRUE(serve.ReadLine(other));
    EXPECT_EQ(first.rfind("rtsp://127.0.0.1:", 0), 0u) << first;
    EXPECT_TRUE(first.ends_with("/walk.mov")) << first;
    EXPECT_TRUE(other.ends_with("/second%20take.mov")) << other;
    const std::vector<std::string> expected = FrameMd5s(clip.string(), FramePixels::kRgb);
    EXPECT_EQ(FrameMd5s(first, FramePixels::kRgb, {"-rtsp_transport", "tcp"}), expected);
    EXPECT_EQ(FrameMd5s(other, FramePixels::kRgb, {"-rtsp_transport", "udp"}), expected);
    // A session still open when the signal comes is closed with the rest.
    RtspTestClient client("127.0.0.1", PortOf(first));
    // The answer shows that the server has taken up this connection before the signal goes out.
    ASSERT_EQ(client.Request("DESCRIBE", first).status, 200);
    serve.Signal(GetParam().signal);
    // Wait gives -1 for a process the signal killed, so 0 also shows that the signal was handled.
    EXPECT_EQ(serve.Wait(), 0) << serve.errors();
    EXPECT_TRUE(client.ClosedByServer());
}

const StopCase kStops[] = {{"Interrupt", SIGINT}, {"Terminate", SIGTERM}, {"HangUp", SIGHUP}};

INSTANTIATE_TEST_SUITE_P(Signals, ServeCommandStop, testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

// The server is given a clip rather than a movie. What it streams must match, frame for frame,
// what a plain conversion of the same clip writes to disk.
TEST(ServeCommand, AClipIsHintedInMemoryAndServed) {
    ScratchFolder folder;
    const std::string clip = (folder / "walk.kvd").string();
    std::string problem;
    TestClipSpec spec;
    spec.frames = 10;
    ASSERT_TRUE(WriteTestClip(spec, clip, problem)) << problem;
    ServeProcess serve({"--serve", clip, "--port", "0"});
    std::string url;
    ASSERT_TRUE(serve.ReadLine(url));
    EXPECT_TRUE(url.ends_with("/walk.kvd")) << url;
    // This run writes walk.mov, the reference for the frames. It comes after the URL has been
    // read, so the server had to start without that file.
    ASSERT_EQ(RunProcess(ToolPath("kvdconvert").string(), {clip}).exitCode, 0);
    EXPECT_EQ(FrameMd5s(url, FramePixels::kRgb, {"-rtsp_transport", "tcp"}),
              FrameMd5s((folder / "walk.mov").string(), FramePixels::kRgb));
    serve.Signal(SIGTERM);
    EXPECT_EQ(serve.Wait(), 0) << serve.errors();
    // Nothing was left beside the clip but what the plain conversion wrote.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    // The directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"walk.kvd", "walk.mov"}));
}

// The hinted movie comes first on the command line, so a server that announced each movie as soon
// as it was accepted would print its URL here and fail the test.
TEST(ServeCommand, RefusesAMovieThatIsNotHintedAndServesNothing) {
    ScratchFolder folder;
    const fs::path hinted = HintedSampleClip(folder.path(), 5);
    const fs::path plain = UnhintedTestPattern(folder.path(), "plain.mov");
    ServeProcess serve({"--serve", hinted.string(), plain.string(), "--port", "0"});
    std::string line;
    // False here means that standard output ended, or the time ran out, without a whole line.
    EXPECT_FALSE(serve.ReadLine(line)) << line;
    EXPECT_EQ(serve.Wait(), 1);
    EXPECT_NE(serve.errors().find("not hinted: run kvdconvert --hint"), std::string::npos)
        << serve.errors();
}

TEST(ServeCommand, RefusesAPortInUse) {
    ScratchFolder folder;
    // The test itself occupies a port: it binds with port 0, listens, and asks getsockname which
    // number the system gave. That number is then passed to the server while the socket is still
    // open.
    const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(taken, 1), 0);
    socklen_t length = sizeof addr;
    ASSERT_EQ(::getsockname(taken, reinterpret_cast<sockaddr*>(&addr), &length), 0);
    const std::string port = std::to_string(ntohs(addr.sin_port));
    ServeProcess serve({"--serve", HintedSampleClip(folder.path(), 5).string(), "--port", port});
    std::string line;
    EXPECT_FALSE(serve.ReadLine(line)) << line;
    // Status 1 is for a command line that was understood but could not be carried out; one not
    // understood ends with 2, as the usage cases below expect.
    EXPECT_EQ(serve.Wait(), 1);
    EXPECT_NE(serve.errors().find("in use"), std::string::npos) << serve.errors();
    ::close(taken);
}

// Connections pouring out megabytes that are no request, then going at
// once: they are closed unanswered, and the clients that come after are
// served every frame.
TEST(ServeCommand, ConnectionsPouringOutBytesLeaveTheNextClientsServed) {
    ScratchFolder folder;
    const fs::path movie = HintedSampleClip(folder.path(), 10);
    ServeProcess serve({"--serve", movie.string(), "--port", "0"});
    std::string url;
    ASSERT_TRUE(serve.ReadLine(url));
    // 100u << 20 is 104,857,600 bytes.
    const std::string flood(100u << 20, 'a');
    // The first round sends no request line at all, the second a proper one followed by a header
    // that never ends. The client goes out of scope with each round, and the result of sending is
    // ignored because the server may close the connection before all is written.
    for (int round = 0; round < 2; ++round) {
        RtspTestClient client("127.0.0.1", PortOf(url));
        (void)client.SendRaw(round == 0 ? flood : "OPTIONS * RTSP/1.0\r\nX-Big: " + flood);
    }
    // A full set of frames shows that the server still works after both rounds.
    EXPECT_EQ(FrameMd5s(url, FramePixels::kRgb, {"-rtsp_transport", "tcp"}),
              FrameMd5s(movie.string(), FramePixels::kRgb));
    serve.Signal(SIGTERM);
    EXPECT_EQ(serve.Wait(), 0);
    // Only the first 500 characters are shown, so that a long log does not swamp the test's
    // output.
    EXPECT_EQ(serve.errors().find("CRITICAL"), std::string::npos) << serve.errors().substr(0, 500);
}

struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
};

class ServeCommandUsage : public testing::TestWithParam<UsageCase> {};

// Nothing is read from standard output: the exit status alone tells that the arguments were turned
// down.
TEST_P(ServeCommandUsage, IsRefusedAsACommandLineNotUnderstood) {
    ServeProcess serve(GetParam().arguments);
    EXPECT_EQ(serve.Wait(), 2) << serve.errors();
}

// No m.mov is made for these cases, so the status must come from the arguments and not from
// opening the movie. 70000 is past 65535, the highest port there is.
const UsageCase kUsages[] = {
    {"NoMovie", {"--serve"}},
    {"PortNotANumber", {"--serve", "m.mov", "--port", "x"}},
    {"PortTooLarge", {"--serve", "m.mov", "--port", "70000"}},
    {"AddressWithoutValue", {"--serve", "m.mov", "--address"}},
    {"UnknownOption", {"--serve", "m.mov", "--multicast"}},
};

INSTANTIATE_TEST_SUITE_P(Usage, ServeCommandUsage, testing::ValuesIn(kUsages),
                         [](const auto& info) { return std::string(info.param.name); });

// A host name in place of an address still makes a well-formed command line, so the status is 1
// and not 2.
TEST(ServeCommand, AnAddressThatIsNotAnIpAddressIsRefused) {
    ScratchFolder folder;
    ServeProcess serve(
        {"--serve", HintedSampleClip(folder.path(), 5).string(), "--address", "example.org"});
    EXPECT_EQ(serve.Wait(), 1);
    EXPECT_NE(serve.errors().find("not an IP address"), std::string::npos) << serve.errors();
}

}  // namespace
