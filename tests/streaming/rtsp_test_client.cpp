// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming/rtsp_test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

// Speaks RTSP over one blocking TCP socket and sorts what comes back into answers and interleaved
// packets. Fill is the one place that adds to buffer_; ReadResponse and ReadPacket cut whole
// messages off its front. Packets met while waiting for an answer go to pending_, from which
// ReadPacket serves first. A failed connection leaves fd_ at -1, on which sending and receiving
// give up at once. Waits are bounded by a deadline fixed on entry, so a trickle of data doesn't
// extend them.
RtspTestClient::RtspTestClient(const std::string& host, int port) {
    // Only numeric addresses work, as inet_pton resolves no names: "::1" has a colon and goes the
    // IPv6 way, while "localhost" leaves result at -1.
    const bool v6 = host.find(':') != std::string::npos;
    fd_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return;
    int result = -1;
    if (v6) {
        sockaddr_in6 to{};
        to.sin6_family = AF_INET6;
        to.sin6_port = htons(std::uint16_t(port));
        if (::inet_pton(AF_INET6, host.c_str(), &to.sin6_addr) == 1)
            result = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to);
    } else {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(std::uint16_t(port));
        if (::inet_pton(AF_INET, host.c_str(), &to.sin_addr) == 1)
            result = ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    if (result != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

RtspTestClient::~RtspTestClient() {
    if (fd_ >= 0) ::close(fd_);
}

bool RtspTestClient::SendRaw(const std::string& bytes) {
    std::size_t at = 0;
    while (fd_ >= 0 && at < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the server into an error instead of a SIGPIPE that would end the test program.
        const ssize_t n = ::send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += std::size_t(n);
    }
    return fd_ >= 0;
}

// Waits for one read's worth of data. False means the deadline, an error or a closed connection
// alike; what was buffered before stays.
bool RtspTestClient::Fill(std::chrono::steady_clock::time_point until) {
    if (fd_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, int(left.count())) <= 0) return false;
    char chunk[65536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, std::size_t(n));
    return true;
}

RtspResponse RtspTestClient::Request(const std::string& method, const std::string& url,
                                     const std::vector<std::string>& headers) {
    std::string text = method + " " + url + " RTSP/1.0\r\nCSeq: " + std::to_string(++cseq_) +
                       "\r\nUser-Agent: kazmo-test\r\n";
    // The session id is kept even after TEARDOWN, so a later request still names the ended
    // session.
    if (!session_.empty()) text += "Session: " + session_ + "\r\n";
    for (const std::string& h : headers) text += h + "\r\n";
    text += "\r\n";
    if (!SendRaw(text)) return {};
    RtspResponse response = ReadResponse();
    auto s = response.headers.find("session");
    // Drops the parameters: "12;timeout=60" gives "12", and without a semicolon the whole value
    // stays.
    if (s != response.headers.end()) session_ = s->second.substr(0, s->second.find(';'));
    return response;
}

// Returns the next whole answer without comparing its CSeq, or an empty response if none is
// complete in time.
RtspResponse RtspTestClient::ReadResponse(std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    RtspResponse response;
    for (;;) {
        // Interleaved packets before the answer are kept for later.
        while (!buffer_.empty() && buffer_[0] == '$') {
            if (buffer_.size() < 4) break;
            // Big-endian 16-bit length after '$' and the channel: bytes 5 and 120 give 5 * 256 +
            // 120 = 1400. The four header bytes aren't counted in it.
            const std::size_t length = std::uint8_t(buffer_[2]) << 8 | std::uint8_t(buffer_[3]);
            if (buffer_.size() < 4 + length) break;
            InterleavedPacket packet;
            packet.channel = std::uint8_t(buffer_[1]);
            packet.bytes.assign(buffer_.begin() + 4, buffer_.begin() + 4 + long(length));
            pending_.push_back(std::move(packet));
            buffer_.erase(0, 4 + length);
        }
        // A '$' still in front is a packet not yet whole; its binary data mustn't be searched for
        // the end of a header block.
        const std::size_t end = buffer_[0] == '$' ? std::string::npos : buffer_.find("\r\n\r\n");
        if (!buffer_.empty() && end != std::string::npos) {
            const std::string head = buffer_.substr(0, end);
            std::size_t length = 0;
            std::size_t line = head.find("\r\n");
            const std::string first = head.substr(0, line);
            if (first.rfind("RTSP/1.0 ", 0) == 0) response.status = std::atoi(first.c_str() + 9);
            while (line != std::string::npos) {
                // line stands at the line break before a header, hence the + 2; next is npos for
                // the last header, which ends the loop.
                const std::size_t next = head.find("\r\n", line + 2);
                const std::string h = head.substr(
                    line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
                const std::size_t colon = h.find(':');
                if (colon != std::string::npos) {
                    std::string name = h.substr(0, colon);
                    // Lower-case names let callers look up "session" or "rtp-info" however the
                    // server spells them; a repeated header keeps its last value.
                    std::transform(name.begin(), name.end(), name.begin(),
                                   [](unsigned char c) { return char(std::tolower(c)); });
                    std::string value = h.substr(colon + 1);
                    while (!value.empty() && value[0] == ' ') value.erase(0, 1);
                    response.headers[name] = value;
                }
                line = next;
            }
            if (auto c = response.headers.find("content-length"); c != response.headers.end())
                length = std::size_t(std::atol(c->second.c_str()));
            // Fill only appends, so end stays valid while the body comes in.
            while (buffer_.size() < end + 4 + length)
                if (!Fill(until)) return {};
            response.body = buffer_.substr(end + 4, length);
            buffer_.erase(0, end + 4 + length);
            return response;
        }
        if (!Fill(until)) return {};
    }
}

bool RtspTestClient::ReadPacket(InterleavedPacket& packet, std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    for (;;) {
        // These arrived before anything in buffer_, so serving them first keeps the packets in
        // order.
        if (!pending_.empty()) {
            packet = std::move(pending_.front());
            pending_.erase(pending_.begin());
            return true;
        }
        if (buffer_.size() >= 4 && buffer_[0] == '$') {
            const std::size_t length = std::uint8_t(buffer_[2]) << 8 | std::uint8_t(buffer_[3]);
            if (buffer_.size() >= 4 + length) {
                packet.channel = std::uint8_t(buffer_[1]);
                packet.bytes.assign(buffer_.begin() + 4, buffer_.begin() + 4 + long(length));
                buffer_.erase(0, 4 + length);
                return true;
            }
        } else if (!buffer_.empty() && buffer_[0] != '$') {
            // An answer or a request of the server's among the packets: skip it.
            if (ReadResponse(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 until - std::chrono::steady_clock::now()))
                    .status == 0)
                return false;
            continue;
        }
        if (!Fill(until)) return false;
    }
}

// Reads and discards whatever arrives until the connection ends, so packets received here are lost
// to ReadPacket.
bool RtspTestClient::ClosedByServer(std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
        if (fd_ < 0) return true;
        pollfd p{fd_, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        // At least 1 ms: a negative timeout, possible once the deadline has just passed, would
        // make poll wait forever.
        if (::poll(&p, 1, std::max<int>(1, int(left.count()))) <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return true;
    }
    return false;
}

// Finds name=value among parts split at semicolons and commas: "seq" in
// "url=x;seq=256;rtptime=4096" gives "256". The first match wins, spaces aren't trimmed, and a
// missing name gives an empty string.
std::string ParameterOf(const std::string& value, const std::string& name) {
    std::size_t at = 0;
    while (at < value.size()) {
        const std::size_t end = value.find_first_of(";,", at);
        const std::string part =
            value.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return {};
}
