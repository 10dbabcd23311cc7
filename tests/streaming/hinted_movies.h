// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Hinted movies for the streaming tests and benchmarks, and the frames an
// independent decoder (ffmpeg) reads from them, from a file or a stream.

// A clip in the shape of the sample clip (160x120 unless told, 15 frames a
// second, `frames` long) written at `folder`/walk.kvd and hinted by
// kvdconvert --hint into walk.mov; answers the movie's path.
std::filesystem::path HintedSampleClip(const std::filesystem::path& folder, int frames = 30,
                                       int width = 160, int height = 120);

// A movie of ffmpeg's test pattern, `codec` "rawvideo" (24-bit RGB) or
// "libx264" (a sync frame every 10, no B-frames unless `bFrames`), then
// hinted by the movie engine's hint exporter into `folder`/`name`; with
// `withSound` also a track of 16-bit big-endian PCM (8 kHz mono). The
// engine must be running.
std::filesystem::path HintedTestPattern(const std::filesystem::path& folder,
                                        const std::string& name, const std::string& codec,
                                        int width, int height, int frames, int rate = 10,
                                        bool bFrames = false, bool withSound = false);

// A movie of the same pattern, not hinted.
std::filesystem::path UnhintedTestPattern(const std::filesystem::path& folder,
                                          const std::string& name);

// How frames are compared: raw video as the RGB it carries, H.264 as the
// YUV 4:2:0 the decoder gives (no colour conversion between two readers).
enum class FramePixels { kRgb, kYuv420 };

// The MD5 of each decoded frame in the order ffmpeg gives them;
// `inputOptions` go before "-i" (e.g. "-rtsp_transport", "tcp").
std::vector<std::string> FrameMd5s(const std::string& input, FramePixels pixels,
                                   const std::vector<std::string>& inputOptions = {});

// The frames GStreamer's rtspsrc receives from `url` (over `protocols`,
// "tcp" or "udp"), as MD5s of each frame without GStreamer's row padding.
std::vector<std::string> RtspsrcFrameMd5s(const std::string& url, const std::string& protocols,
                                          int width, int height, FramePixels pixels,
                                          const std::filesystem::path& scratch);

// The MD5 of the whole sound of `input` as 16-bit mono samples.
std::string SoundMd5(const std::string& input, const std::vector<std::string>& inputOptions = {});

// Whether `received` are frames of `movie`, in order, none changed: each
// equal to a frame after the one matched before. `missing` gets how many
// of the movie's frames were not received.
bool AreFramesOf(const std::vector<std::string>& received, const std::vector<std::string>& movie,
                 std::size_t& missing);
