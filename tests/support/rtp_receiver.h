// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/run_process.h"

// An RTP session on this machine, received and decoded by ffmpeg from its
// session description: whatever sends the packets (a replay of a hint
// track, a server), the receiving side and the comparison of what it
// decoded with the movie's own decode are the same.

// An even UDP port on 127.0.0.1 with the next one free too (RTP and RTCP);
// 0 when none was found.
int FreeRtpPort();

// Waits (up to `seconds`) until something listens on UDP `port`.
bool WaitForUdpListener(int port, double seconds);

// Sends the packets to 127.0.0.1:`port` over UDP, paced so that loopback
// keeps them all.
bool SendRtp(const std::vector<std::vector<std::uint8_t>>& packets, int port);

// A session description for one stream to `port`: the session's lines, then
// the stream's, whose "m=<kind> 0 " line (as a hint track holds it) gets the
// port. Empty when the stream's lines do not start so.
std::string SdpForPort(const std::string& session, const std::string& media, int port);

struct RtpReception {
    bool listening = false;  // ffmpeg opened the port before `send` ran
    bool sent = false;       // and `send` answered true
    ProcessResult ffmpeg;    // how ffmpeg ended
};

// ffmpeg reading the session `sdp` (a file) on `port`, writing what it
// decodes with `outputOptions` (e.g. -frames:v 10 -f rawvideo -pix_fmt
// rgb24) to `out`; `send` runs once ffmpeg listens.
RtpReception ReceiveRtp(const std::filesystem::path& sdp, int port,
                        const std::vector<std::string>& outputOptions,
                        const std::filesystem::path& out, const std::function<bool()>& send);

// The file `input` decoded by ffmpeg the same way, `inputOptions` after the
// input (a -map), into `out`.
ProcessResult DecodeWithFfmpeg(const std::filesystem::path& input,
                               const std::vector<std::string>& inputOptions,
                               const std::vector<std::string>& outputOptions,
                               const std::filesystem::path& out);

// Empty when the two decodes hold the same bytes; otherwise where and how
// they differ, for the failure message.
std::string DecodeDifference(const std::vector<std::uint8_t>& expected,
                             const std::vector<std::uint8_t>& received);
