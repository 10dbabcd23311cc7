// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One RTSP client of the benchmark, on 127.0.0.1: DESCRIBE, SETUP of the
// first stream (TCP-interleaved or UDP), PLAY, then every RTP packet kept
// with its arrival time until the server's RTCP BYE or `seconds` pass.

struct ReceivedPacket {
    std::vector<std::uint8_t> payload;  // after the 12-byte header
    std::uint32_t timestamp = 0;
    bool marker = false;
    double arrival = 0;  // seconds, steady clock
};

struct ProbeResult {
    bool ok = false;
    std::string problem;
    double playSent = 0;                              // when PLAY went out
    std::map<std::uint16_t, ReceivedPacket> packets;  // by sequence number
};

ProbeResult ProbeStream(const std::string& url, bool tcp, double seconds);
