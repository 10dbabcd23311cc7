// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "stream_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "measure.h"

namespace {

// Acts as a small RTSP client that plays one stream and records the RTP packets it receives, so
// the caller can compare them with the hint track. ProbeStream sends DESCRIBE, SETUP and PLAY in
// turn over one control connection, and ReadAnswer must complete each answer before the next
// request goes out. Media then arrives either interleaved on that connection or on a UDP port pair
// from BindRtpPair, and Keep files it by sequence number. The handshake and the receiving share
// one byte buffer and one deadline in TCP mode. Sockets are held by a type that closes them on
// scope exit, which covers the early returns.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

// send may take only part of the text, so the loop continues from the first unsent byte.
// MSG_NOSIGNAL turns a closed connection into a false result instead of a SIGPIPE that would end
// the process.
bool SendAll(int fd, const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = ::send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += std::size_t(n);
    }
    return true;
}

// Reads until a whole RTSP answer (headers and body) is in `buffer`,
// keeping interleaved packets that come first; answers its header block.
bool ReadAnswer(int fd, std::string& buffer, std::string& head, std::string& body, double until) {
    for (;;) {
        while (buffer.size() >= 4 && buffer[0] == '$') {
            // An interleaved frame is '$', a channel byte and a big-endian 16-bit length, then the
            // data. Length bytes 05 B4 mean 1460, so 1464 bytes must be buffered before the frame
            // can be taken off the front.
            const std::size_t length = std::uint8_t(buffer[2]) << 8 | std::uint8_t(buffer[3]);
            if (buffer.size() < 4 + length) break;
            buffer.erase(0, 4 + length);
        }
        const std::size_t end = buffer.find("\r\n\r\n");
        if (!buffer.empty() && buffer[0] != '$' && end != std::string::npos) {
            head = buffer.substr(0, end);
            std::size_t length = 0;
            const std::size_t at = head.find("Content-Length: ");
            if (at != std::string::npos) length = std::size_t(std::atol(head.c_str() + at + 16));
            // The body may arrive after the headers. With the blank line found at 120 and a
            // Content-Length of 300, the answer is whole at 424 bytes; without that header the
            // length is 0.
            if (buffer.size() >= end + 4 + length) {
                body = buffer.substr(end + 4, length);
                // Only the answer is removed: media bytes received behind it stay for the next
                // reader of the buffer.
                buffer.erase(0, end + 4 + length);
                return true;
            }
        }
        pollfd p{fd, POLLIN, 0};
        // The wait is whatever remains until the caller's deadline, in milliseconds, so a slow
        // trickle of bytes cannot extend it.
        const int wait = int((until - NowSeconds()) * 1000);
        if (wait <= 0 || ::poll(&p, 1, wait) <= 0) return false;
        char chunk[65536];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, std::size_t(n));
    }
}

// The match is case-sensitive. ReadAnswer cuts the block before its final line break, so the last
// header has no "\r\n" and its value runs to the end of the string. A missing header gives an
// empty string.
std::string HeaderValue(const std::string& head, const std::string& name) {
    const std::size_t at = head.find(name + ": ");
    if (at == std::string::npos) return {};
    const std::size_t end = head.find("\r\n", at);
    return head.substr(at + name.size() + 2,
                       end == std::string::npos ? end : end - at - name.size() - 2);
}

// The payload starts after the 12-byte fixed RTP header, the same cut ReadExpected makes, so the
// two compare byte for byte. Header fields are big-endian: sequence bytes 01 02 give key 258. A
// repeated sequence number replaces the earlier packet and its arrival time.
void Keep(ProbeResult& result, const std::uint8_t* p, std::size_t size, double arrival) {
    if (size < 12) return;
    ReceivedPacket packet;
    packet.payload.assign(p + 12, p + size);
    packet.timestamp =
        std::uint32_t(p[4]) << 24 | std::uint32_t(p[5]) << 16 | std::uint32_t(p[6]) << 8 | p[7];
    packet.marker = p[1] & 0x80;
    packet.arrival = arrival;
    result.packets[std::uint16_t(p[2] << 8 | p[3])] = std::move(packet);
}

// A UDP socket on 127.0.0.1 with an even port and the next one bound too.
bool BindRtpPair(Socket& rtp, Socket& rtcp, int& port) {
    // Port 0 lets the system pick a port, which getsockname then reports. An odd pick such as
    // 40001 is dropped and tried again; 40002 is kept only if 40003 can be bound as well.
    for (int attempt = 0; attempt < 100; ++attempt) {
        rtp.fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (::bind(rtp.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(rtp.fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return false;
        port = ntohs(a.sin_port);
        if (port % 2 == 0 && port < 65535) {
            rtcp.fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            a.sin_port = htons(std::uint16_t(port + 1));
            if (::bind(rtcp.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                // Asks for 4 MiB (4 << 20) of receive buffer so that bursts can wait in the socket
                // between reads. The result is not checked, since a smaller buffer still works.
                int size = 4 << 20;
                ::setsockopt(rtp.fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
                return true;
            }
            ::close(rtcp.fd);
            // Resetting to -1 keeps the destructor from closing a descriptor number that is
            // already closed.
            rtcp.fd = -1;
        }
        ::close(rtp.fd);
        rtp.fd = -1;
    }
    return false;
}

}  // namespace

ProbeResult ProbeStream(const std::string& url, bool tcp, double seconds) {
    ProbeResult result;
    const std::size_t hostStart = url.find("//") + 2;
    const std::size_t colon = url.find(':', hostStart);
    const int port = std::atoi(url.c_str() + colon + 1);
    Socket control;
    control.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(std::uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(control.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        result.problem = "cannot connect";
        return result;
    }
    // One deadline covers both the requests and the receiving, so the caller's seconds must exceed
    // the movie's length.
    const double until = NowSeconds() + seconds;
    std::string buffer, head, body, session;
    Socket rtp, rtcp;
    int clientPort = 0;
    if (!tcp && !BindRtpPair(rtp, rtcp, clientPort)) {
        result.problem = "no UDP ports";
        return result;
    }
    const std::string transport =
        tcp ? "RTP/AVP/TCP;unicast;interleaved=0-1"
            : "RTP/AVP;unicast;client_port=" + std::to_string(clientPort) + "-" +
                  std::to_string(clientPort + 1);
    const std::vector<std::string> requests = {
        "DESCRIBE " + url + " RTSP/1.0\r\nCSeq: 1\r\n\r\n",
        "SETUP " + url + "/stream=0 RTSP/1.0\r\nCSeq: 2\r\nTransport: " + transport + "\r\n\r\n",
        "PLAY " + url + " RTSP/1.0\r\nCSeq: 3\r\nSession: %s\r\nRange: npt=0-\r\n\r\n"};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        std::string request = requests[i];
        // Only PLAY holds the placeholder, and by then the SETUP answer has supplied the session.
        if (const std::size_t at = request.find("%s"); at != std::string::npos)
            request.replace(at, 2, session);
        // Taken just before sending, so the first-frame time includes the server's handling of
        // PLAY.
        if (i == 2) result.playSent = NowSeconds();
        if (!SendAll(control.fd, request) || !ReadAnswer(control.fd, buffer, head, body, until) ||
            head.find("RTSP/1.0 200") != 0) {
            result.problem = "request " + std::to_string(i + 1) + " answered: " + head;
            return result;
        }
        // Parameters after the identifier are cut off: "42;timeout=60" becomes "42". Without a
        // semicolon the whole value is kept.
        if (i == 1)
            session =
                HeaderValue(head, "Session").substr(0, HeaderValue(head, "Session").find(';'));
    }
    // Packets until the server's BYE (RTCP packet type 203) or the time is up.
    bool bye = false;
    while (!bye && NowSeconds() < until) {
        pollfd p[2] = {{tcp ? control.fd : rtp.fd, POLLIN, 0}, {tcp ? -1 : rtcp.fd, POLLIN, 0}};
        // The 100 ms limit brings the loop back to its deadline check when nothing arrives.
        if (::poll(p, tcp ? 1 : 2, 100) <= 0) continue;
        // One time stamp serves each wake-up, so packets read in the same chunk share an arrival
        // time.
        const double now = NowSeconds();
        if (tcp) {
            char chunk[65536];
            const ssize_t n = ::recv(control.fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            buffer.append(chunk, std::size_t(n));
            while (buffer.size() >= 4 && buffer[0] == '$') {
                const std::size_t length = std::uint8_t(buffer[2]) << 8 | std::uint8_t(buffer[3]);
                if (buffer.size() < 4 + length) break;
                const auto* data = reinterpret_cast<const std::uint8_t*>(buffer.data() + 4);
                if (buffer[1] == 0) Keep(result, data, length, now);
                // Channels 0 and 1 are the pair requested in SETUP: RTP on 0, RTCP on 1.
                if (buffer[1] == 1 && length >= 2)
                    for (std::size_t at = 0; at + 4 <= length;) {
                        if (data[at + 1] == 203) bye = true;
                        // One RTCP block can hold several packets, with BYE behind a report. The
                        // length field counts 32-bit words less one, so 6 means 28 bytes; the step
                        // is at least 4, so the walk ends.
                        at += (std::size_t(data[at + 2] << 8 | data[at + 3]) + 1) * 4;
                    }
                buffer.erase(0, 4 + length);
            }
            if (!buffer.empty() && buffer[0] != '$') buffer.clear();  // a server request: ignored
        } else {
            std::uint8_t datagram[65536];
            if (p[0].revents & POLLIN) {
                const ssize_t n = ::recv(rtp.fd, datagram, sizeof datagram, 0);
                if (n > 0) Keep(result, datagram, std::size_t(n), now);
            }
            if (p[1].revents & POLLIN) {
                const ssize_t n = ::recv(rtcp.fd, datagram, sizeof datagram, 0);
                for (std::size_t at = 0; n > 0 && at + 4 <= std::size_t(n);) {
                    if (datagram[at + 1] == 203) bye = true;
                    at += (std::size_t(datagram[at + 2] << 8 | datagram[at + 3]) + 1) * 4;
                }
            }
        }
    }
    (void)SendAll(control.fd,
                  "TEARDOWN " + url + " RTSP/1.0\r\nCSeq: 4\r\nSession: " + session + "\r\n\r\n");
    // Set even when time ran out before BYE: it means the requests succeeded, and missing packets
    // show up in the caller's score.
    result.ok = true;
    return result;
}
