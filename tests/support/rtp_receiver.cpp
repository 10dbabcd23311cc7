// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/rtp_receiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/wait.h"

// Sends RTP packets over loopback to an ffmpeg that decodes them, and helps compare the result
// with a plain decode. FreeRtpPort finds a port, SdpForPort puts it into the session description,
// and ReceiveRtp runs ffmpeg on a second thread, calling send only when WaitForUdpListener has
// seen the port taken. DecodeWithFfmpeg decodes a file directly, and DecodeDifference tells where
// two decodes part.
bool SendRtp(const std::vector<std::vector<std::uint8_t>>& packets, int port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = true;
    // Each packet goes out as one datagram, and the first that is not sent whole ends the loop.
    for (std::size_t i = 0; i < packets.size() && ok; ++i) {
        ok = ::sendto(fd, packets[i].data(), packets[i].size(), 0,
                      reinterpret_cast<const sockaddr*>(&to),
                      sizeof to) == ssize_t(packets[i].size());
        // Loopback drops what the receiver's buffer cannot take: pace a little.
        if (i % 8 == 7) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ::close(fd);
    return ok;
}

int FreeRtpPort() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        const int a = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(a, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::getsockname(a, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
            ::close(a);
            continue;
        }
        // RTP uses an even port and its control packets the odd one above, so the lowest bit is
        // cleared: 40001 becomes 40000.
        const int port = ntohs(addr.sin_port) & ~1;
        ::close(a);
        bool free = true;
        // Both ports are tried afresh, because the system vouched for only one of them. Binding to
        // every local address also finds a port taken on an address other than loopback. The first
        // socket is closed beforehand, as it would block its own number.
        for (int p : {port, port + 1}) {
            const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in probe{};
            probe.sin_family = AF_INET;
            probe.sin_port = htons(std::uint16_t(p));
            probe.sin_addr.s_addr = htonl(INADDR_ANY);
            free = free && ::bind(s, reinterpret_cast<sockaddr*>(&probe), sizeof probe) == 0;
            ::close(s);
        }
        if (free && port > 1024) return port;
    }
    // No pair was found in 50 attempts; 0 is never a port found, since those lie above 1024.
    return 0;
}

bool WaitForUdpListener(int port, double seconds) {
    char wanted[16];
    // The kernel's tables give the port as four upper-case hexadecimal digits after the address,
    // so 5004 is looked for as ":138C ".
    std::snprintf(wanted, sizeof wanted, ":%04X ", port);
    const auto listens = [&] {
        for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
            std::ifstream in(table);
            std::string line;
            // The first line holds the column headings.
            std::getline(in, line);
            while (std::getline(in, line)) {
                std::istringstream fields(line);
                std::string slot, local;
                fields >> slot >> local;
                // Reading the field dropped the space after it; it is put back so that the wanted
                // text matches at the field's end.
                if ((local + " ").find(wanted) != std::string::npos) return true;
            }
        }
        return false;
    };
    return WaitUntil(listens, std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
}

std::string SdpForPort(const std::string& session, const std::string& media, int port) {
    const std::size_t space = media.find(' ');
    if (media.rfind("m=", 0) != 0 || space == std::string::npos ||
        media.compare(space, 3, " 0 ") != 0)
        return {};
    // Only the 0 between the two spaces is replaced: with port 5004, "m=video 0 RTP/AVP 96"
    // becomes "m=video 5004 RTP/AVP 96". A line of any other form has already given an empty
    // string.
    return session + media.substr(0, space + 1) + std::to_string(port) + media.substr(space + 2);
}

RtpReception ReceiveRtp(const std::filesystem::path& sdp, int port,
                        const std::vector<std::string>& outputOptions,
                        const std::filesystem::path& out, const std::function<bool()>& send) {
    // One thread and no probing: ffmpeg takes the stream's form from the
    // description and decodes from the first packet. The time bound only
    // ends an ffmpeg that never got its packets.
    std::vector<std::string> receive = {"120",
                                        "ffmpeg",
                                        "-v",
                                        "error",
                                        "-protocol_whitelist",
                                        "file,udp,rtp",
                                        "-threads",
                                        "1",
                                        "-analyzeduration",
                                        "0",
                                        "-probesize",
                                        "32",
                                        "-i",
                                        sdp.string()};
    // ffmpeg applies options to the file named next, so these must stand between the input and the
    // output. The leading "120" is for timeout, in seconds.
    receive.insert(receive.end(), outputOptions.begin(), outputOptions.end());
    receive.insert(receive.end(), {"-y", out.string()});
    RtpReception reception;
    // RunProcess returns only when ffmpeg has ended, hence the thread. It alone writes
    // reception.ffmpeg, which may be read only after the join.
    std::thread receiver([&] { reception.ffmpeg = RunProcess("timeout", receive); });
    // Packets sent before ffmpeg has bound its port would be lost. If it never does, send is not
    // called and the join waits for ffmpeg to end or be stopped.
    reception.listening = WaitForUdpListener(port, 60);
    reception.sent = reception.listening && send();
    receiver.join();
    return reception;
}

ProcessResult DecodeWithFfmpeg(const std::filesystem::path& input,
                               const std::vector<std::string>& inputOptions,
                               const std::vector<std::string>& outputOptions,
                               const std::filesystem::path& out) {
    std::vector<std::string> decode = {"-v", "error", "-i", input.string()};
    decode.insert(decode.end(), inputOptions.begin(), inputOptions.end());
    decode.insert(decode.end(), outputOptions.begin(), outputOptions.end());
    // With -y an existing output file is overwritten without a question.
    decode.insert(decode.end(), {"-y", out.string()});
    return RunProcess("ffmpeg", decode);
}

std::string DecodeDifference(const std::vector<std::uint8_t>& expected,
                             const std::vector<std::uint8_t>& received) {
    if (expected == received) return {};
    // Only the common length is compared, as std::mismatch would otherwise read past the end of a
    // shorter second range.
    const std::size_t common = std::min(expected.size(), received.size());
    const auto differ =
        std::mismatch(expected.begin(), expected.begin() + common, received.begin());
    std::ostringstream why;
    why << "received " << received.size() << " bytes, expected " << expected.size();
    // When one decode is merely the start of the other, the sizes alone tell the difference:
    // "received 6 bytes, expected 10".
    if (differ.first != expected.begin() + common)
        why << "; they differ first at byte " << (differ.first - expected.begin());
    return why.str();
}
