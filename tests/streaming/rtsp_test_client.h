// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A plain RTSP client over one TCP connection to 127.0.0.1 or ::1, for
// requests no media player sends (garbage, huge headers, unknown methods)
// and for looking at what the server answers: status, headers, and the
// RTP packets it interleaves on the connection. Every wait is bounded.

struct RtspResponse {
    int status = 0;                              // 0: the connection closed or nothing came in time
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct InterleavedPacket {
    int channel = 0;
    std::vector<std::uint8_t> bytes;
    std::uint16_t sequence() const { return std::uint16_t(bytes[2] << 8 | bytes[3]); }
    std::uint32_t timestamp() const {
        return std::uint32_t(bytes[4]) << 24 | std::uint32_t(bytes[5]) << 16 |
               std::uint32_t(bytes[6]) << 8 | bytes[7];
    }
    bool marker() const { return bytes[1] & 0x80; }
};

class RtspTestClient {
  public:
    RtspTestClient(const std::string& host, int port);
    ~RtspTestClient();
    bool connected() const { return fd_ >= 0; }

    // Sends bytes as they are; false when the connection is gone.
    bool SendRaw(const std::string& bytes);
    // Sends "METHOD url RTSP/1.0" with CSeq, the session once known, and
    // `headers` (each "Name: value"), then reads the answer.
    RtspResponse Request(const std::string& method, const std::string& url,
                         const std::vector<std::string>& headers = {});
    // Reads one answer, skipping interleaved packets (kept for ReadPacket).
    RtspResponse ReadResponse(std::chrono::milliseconds within = std::chrono::seconds(10));
    // The next interleaved packet; false when none came in time.
    bool ReadPacket(InterleavedPacket& packet,
                    std::chrono::milliseconds within = std::chrono::seconds(10));
    // Whether the server closed the connection (waits up to `within`).
    bool ClosedByServer(std::chrono::milliseconds within = std::chrono::seconds(10));

    const std::string& session() const { return session_; }

  private:
    // Reads more bytes into buffer_; false at the end or the deadline.
    bool Fill(std::chrono::steady_clock::time_point until);

    int fd_ = -1;
    int cseq_ = 0;
    std::string session_;
    std::string buffer_;
    std::vector<InterleavedPacket> pending_;
};

// A header value's parameter: ParameterOf("seq=5;rtptime=9", "rtptime") is "9".
std::string ParameterOf(const std::string& value, const std::string& name);
