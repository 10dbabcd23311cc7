// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// 'raw ' pictures sent as RFC 4175 RGB: at 24 bits the rows are sent without
// their padding, at 32 bits without the alpha, at every width and size the
// hint exporter accepts; ffmpeg and GStreamer's depayloader receive the
// movie's own pixels, frame for frame. Frames a hint sample cannot hold,
// and formats no payload carries, fail the export with a reason.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "hint/hint_test_support.h"
#include "hint/rtp_replay.h"
#include "quicktime/base/movie_status.h"
#include "quicktime/hint/hint_status.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/raw_video.h"
#include "support/raw_movie.h"
#include "support/rtp_receiver.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

constexpr int kFrames = 3;

// Frame `index` of a picture where neighbouring pixels and frames differ,
// as unpadded RGB rows.
std::vector<std::uint8_t> Pixels(int width, int height, int index) {
    std::vector<std::uint8_t> rgb(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
            p[0] = std::uint8_t(x * 7 + index * 50);
            p[1] = std::uint8_t(y * 13 + x);
            p[2] = std::uint8_t(255 - x * 3 - y * 5 - index * 30);
        }
    return rgb;
}

// A movie of `frames` 'raw ' frames of Pixels at `depth` (24: rows padded
// to an even length; 32: alpha first, opaque), as the engine stores clips;
// a frame of `frameBytes` bytes when given (a damaged one). Another depth
// is described as such and holds 24-bit rows.
Movie RawMovie(int width, int height, int depth, int frames = kFrames, std::size_t frameBytes = 0) {
    const std::size_t row = RawVideoRowBytes(width);
    std::vector<std::vector<std::uint8_t>> samples;
    for (int i = 0; i < frames; ++i) {
        const std::vector<std::uint8_t> rgb = Pixels(width, height, i);
        std::vector<std::uint8_t> padded(RawVideoFrameBytes(width, height), 0);
        for (int y = 0; y < height; ++y)
            std::copy_n(&rgb[std::size_t(y) * std::size_t(width) * 3], std::size_t(width) * 3,
                        &padded[std::size_t(y) * row]);
        std::vector<std::uint8_t> frame = padded;
        if (depth == 32) {
            frame.resize(RawVideoFrameBytesAtDepth(width, height, 32));
            RawVideo24To32(padded.data(), width, height, frame.data());
        }
        if (frameBytes) frame.resize(frameBytes);
        samples.push_back(std::move(frame));
    }
    return MakeRawMovieOfSamples(samples, width, height, depth, 600);
}

// The "key=value; ..." fields of the stream's a=fmtp line.
std::map<std::string, std::string> FormatParameters(const std::string& sdp) {
    std::map<std::string, std::string> fields;
    const std::size_t fmtp = sdp.find("a=fmtp:");
    if (fmtp == std::string::npos) return fields;
    const std::size_t start = sdp.find(' ', fmtp), end = sdp.find("\r\n", fmtp);
    std::istringstream in(sdp.substr(start + 1, end - start - 1));
    for (std::string field; std::getline(in, field, ';');) {
        while (!field.empty() && field[0] == ' ') field.erase(0, 1);
        const std::size_t equals = field.find('=');
        if (equals != std::string::npos) fields[field.substr(0, equals)] = field.substr(equals + 1);
    }
    return fields;
}

// What GStreamer's RFC 4175 depayloader makes of the packets, with the
// caps the stream's SDP gives, as unpadded RGB rows (GStreamer pads each
// row to 4 bytes). Waits for the receiver to listen, and for it to take
// every packet.
std::vector<std::uint8_t> GstreamerReceives(const std::string& sdp,
                                            const std::vector<std::vector<std::uint8_t>>& packets,
                                            const std::filesystem::path& out) {
    std::map<std::string, std::string> f = FormatParameters(sdp);
    const int port = FreeRtpPort();
    EXPECT_NE(port, 0);
    const std::string caps =
        "application/x-rtp,media=(string)video,clock-rate=(int)90000,"
        "encoding-name=(string)RAW,payload=(int)96,sampling=(string)" +
        f["sampling"] + ",depth=(string)" + f["depth"] + ",width=(string)" + f["width"] +
        ",height=(string)" + f["height"] + ",colorimetry=(string)SMPTE240M";
    ProcessResult gst;
    // The time bound only ends a receiver that never got its packets.
    std::thread receiver([&] {
        gst = RunProcess("timeout",
                         {"120", "gst-launch-1.0", "-q", "udpsrc", "port=" + std::to_string(port),
                          "num-buffers=" + std::to_string(packets.size()), "caps=" + caps, "!",
                          "rtpvrawdepay", "!", "filesink", "location=" + out.string()});
    });
    const bool listening = WaitForUdpListener(port, 60);
    EXPECT_TRUE(listening);
    if (listening) {
        EXPECT_TRUE(SendRtp(packets, port));
    }
    receiver.join();
    EXPECT_EQ(gst.exitCode, 0) << gst.err << gst.out;
    const int width = std::stoi(f["width"]), height = std::stoi(f["height"]);
    const std::size_t row = std::size_t(width) * 3, stride = (row + 3) & ~std::size_t(3);
    const std::vector<std::uint8_t> bytes = ReadWholeFile(out);
    std::vector<std::uint8_t> pixels;
    for (std::size_t at = 0; at + stride * std::size_t(height) <= bytes.size();
         at += stride * std::size_t(height))
        for (int y = 0; y < height; ++y)
            pixels.insert(pixels.end(), bytes.begin() + long(at + std::size_t(y) * stride),
                          bytes.begin() + long(at + std::size_t(y) * stride + row));
    return pixels;
}

struct RawCase {
    const char* name;
    int width;
    int height;
    int depth;
    std::uint32_t packetSize;
};

class RawRgbStream : public testing::TestWithParam<RawCase> {};

TEST_P(RawRgbStream, ReceiversGetTheMoviesPixelsFrameForFrame) {
    const RawCase& c = GetParam();
    ScratchFolder folder;
    Movie source = RawMovie(c.width, c.height, c.depth);
    HintedMovie hinted;
    Hint(source, folder / "hinted.mov", hinted, nullptr, c.packetSize);
    DisposeMovie(source);
    std::vector<std::uint8_t> expected;
    for (int i = 0; i < kFrames; ++i) {
        const std::vector<std::uint8_t> frame = Pixels(c.width, c.height, i);
        expected.insert(expected.end(), frame.begin(), frame.end());
    }

    const auto tracks = HintTracksOf(*hinted.movie);
    ASSERT_EQ(tracks.size(), 1u);
    RtpTrackInfo track = tracks[0];
    std::map<std::string, std::string> fmtp = FormatParameters(track.sdp);
    EXPECT_EQ(fmtp["sampling"], "RGB");
    EXPECT_EQ(fmtp["depth"], "8");
    EXPECT_EQ(fmtp["width"], std::to_string(c.width));
    EXPECT_EQ(fmtp["height"], std::to_string(c.height));
    std::vector<std::vector<std::uint8_t>> packets;
    ASSERT_TRUE(ReplayPackets(track, packets));
    const std::size_t firstPass = packets.size();
    // One marker a frame, on its last packet.
    std::size_t markers = 0;
    for (const auto& p : packets) markers += (p[1] & 0x80) != 0;
    EXPECT_EQ(markers, std::size_t(kFrames));
    EXPECT_NE(packets.back()[1] & 0x80, 0);

    EXPECT_EQ(GstreamerReceives(track.sdp, packets, folder / "gstreamer.rgb"), expected);

    // ffmpeg, reading the movie's own SDP, given the packets twice (the
    // second pass lets it end the first pass's last frame).
    track.sequenceOffset += std::int32_t(firstPass);
    track.timestampOffset += std::int32_t(track.hint->media->samples.duration());
    ASSERT_TRUE(ReplayPackets(track, packets));
    const int port = FreeRtpPort();
    ASSERT_NE(port, 0);
    const auto sdp = folder / "stream.sdp", out = folder / "ffmpeg.rgb";
    std::ofstream(sdp) << SdpForPort(SessionSdpOf(*hinted.movie), tracks[0].sdp, port);
    const RtpReception reception =
        ReceiveRtp(sdp, port,
                   {"-frames:v", std::to_string(kFrames), "-fps_mode", "passthrough", "-f",
                    "rawvideo", "-pix_fmt", "rgb24"},
                   out, [&] { return SendRtp(packets, port); });
    ASSERT_TRUE(reception.listening);
    ASSERT_TRUE(reception.sent);
    EXPECT_EQ(reception.ffmpeg.exitCode, 0) << reception.ffmpeg.err;
    const std::string difference = DecodeDifference(expected, ReadWholeFile(out));
    EXPECT_TRUE(difference.empty()) << difference;
}

// Widths 1 to 3 past a multiple of 4 are stored at depth 32; rows longer
// than a packet's room are sent in segments.
const RawCase kRawCases[] = {
    {"Width5", 5, 4, 32, 1450},
    {"Width6InSegmentsOfATinyPacket", 6, 7, 32, 128},
    {"Width7", 7, 3, 32, 200},
    {"OnePixel", 1, 1, 32, 1450},
    {"OnePixelInATinyPacket", 1, 1, 32, 128},
    {"ThreeByFive", 3, 5, 32, 200},
    {"Width101InThreeSegments", 101, 6, 32, 128},
    {"Width102InTwoSegments", 102, 5, 32, 200},
    {"Width103", 103, 9, 32, 1450},
    {"Width8AtDepth32", 8, 2, 32, 1450},
    {"Width64AtDepth24", 64, 4, 24, 1450},
    {"Width7AtDepth24WithoutItsRowPadding", 7, 3, 24, 128},
    {"Width110AtDepth24InSegments", 110, 3, 24, 200},
};

INSTANTIATE_TEST_SUITE_P(Hint, RawRgbStream, testing::ValuesIn(kRawCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    int width;
    int height;
    int depth;
    std::uint32_t packetSize;
    std::size_t frameBytes;  // 0: the whole frame
    OSErr status;
    const char* reason;  // part of the track's reason
};

// The export fails with the status and names the track and the reason, and
// no file is left at the destination.
TEST(RawRgbStream, FramesThatCannotBeSentFailTheExportWithTheirReason) {
    const RefusedCase cases[] = {
        {"MorePacketsThanAHintSampleHolds", 3600, 656, 24, 128, 0, qtsTooMuchDataErr,
         "track 1 ('raw '): a frame of 3600x656 needs 65600 packets at this packet size; a hint "
         "sample holds at most 65535"},
        {"MorePacketsAtDepth32", 3601, 650, 32, 128, 0, qtsTooMuchDataErr, "needs 65650 packets"},
        {"MorePixelsThanAHintSampleCarries", 2501, 2300, 32, 1450, 0, qtsTooMuchDataErr,
         "track 1 ('raw '): a frame of 2501x2300 needs a hint sample of more than 16 MiB"},
        {"AFrameShorterThanItsPicture", 5, 4, 32, 1450, 79, qtsBadDataErr,
         "track 1 ('raw '): frame 1 holds 79 bytes, fewer than the 80 of its picture"},
        {"ADepthWithoutAPayload", 4, 4, 16, 1450, 0, qtsUnsupportedDataTypeErr,
         "track 1 ('raw '): 'raw ' video of depth 16 (only 24- and 32-bit RGB are sent)"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const int frames = 1;
        Movie source = RawMovie(c.width, c.height, c.depth, frames, c.frameBytes);
        std::vector<std::string> unhinted;
        EXPECT_EQ(HintInto(source, folder / "hinted.mov", c.packetSize, &unhinted), c.status);
        DisposeMovie(source);
        ASSERT_EQ(unhinted.size(), 1u);
        EXPECT_NE(unhinted[0].find(c.reason), std::string::npos) << unhinted[0];
        EXPECT_FALSE(std::filesystem::exists(folder / "hinted.mov"));
    }
}

}  // namespace
