// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/hint/hint_exporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "export/export_test_support.h"
#include "hint/hint_test_support.h"
#include "hint/rtp_replay.h"
#include "movie/movie_test_support.h"
#include "quicktime/base/movie_status.h"
#include "quicktime/components/components.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/hint/hint_track_packets.h"
#include "quicktime/movie/movie_files.h"
#include "support/rtp_receiver.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

constexpr int kWidth = 64, kHeight = 48, kFrames = 5;

OSErr ExportWith(ComponentInstance exporter, Movie movie, const std::filesystem::path& path) {
    FileSpec spec;
    EXPECT_TRUE(SetFileSpecPath(spec, path.string()));
    return MovieExportToFile(exporter, &spec, movie, nullptr, 0, 0);
}

// A movie of the smooth frames stored as 'raw ' (vide 0: as made), or
// recompressed by the QuickTime Movie exporter (2 Photo-JPEG, 3 PNG, 4
// H.264), saved to `path` and opened from there.
Movie MovieStoredAs(std::uint32_t video, const std::filesystem::path& path, std::int16_t* ref) {
    // The settings are read out, one value is replaced and the whole block is set again, so the
    // exporter's other defaults stay. The made movie is disposed of after the export; the caller
    // gets one opened from the file and must close ref and dispose of the movie.
    Movie made = MakeSmoothRawMovie(kWidth, kHeight, kFrames, 15);
    ComponentInstance exporter = OpenDefaultComponent(MovieExportType, FOUR_CC("MooV"));
    QTAtomContainer settings = nullptr;
    EXPECT_EQ(MovieExportGetSettingsAsAtomContainer(exporter, &settings), noErr);
    QTAtomNode root;
    EXPECT_EQ(ParseQTAtomContainerHandle(settings, root), noErr);
    (void)QTDisposeAtomContainer(settings);
    // The value is a 32-bit number, high byte first, so a small code fits in the last byte. The
    // container is already disposed of here: root holds data of its own.
    for (QTAtomNode& child : root.children)
        if (child.type == FOUR_CC("vide")) child.data = {0, 0, 0, std::uint8_t(video)};
    QTAtomContainer changed = NewQTAtomContainerFrom(root);
    EXPECT_EQ(MovieExportSetSettingsFromAtomContainer(exporter, changed), noErr);
    (void)QTDisposeAtomContainer(changed);
    EXPECT_EQ(ExportWith(exporter, made, path), noErr);
    (void)CloseComponent(exporter);
    DisposeMovie(made);
    return OpenMovie(path, fsRdPerm, ref);
}

TEST(HintExporter, IsFoundAsTheHintMovieExporterWithASettingsDialog) {
    ComponentInstance exporter = OpenHintExporter();
    ASSERT_NE(exporter, nullptr);
    ComponentDescription d;
    ASSERT_EQ(GetComponentInfo(exporter, &d, nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(d.componentType, MovieExportType);
    EXPECT_EQ(d.componentSubType, FOUR_CC("MooV"));
    // Both bits of 0x30 must be set; masking first leaves the other flags free to change.
    EXPECT_EQ(d.componentFlags & 0x30u, 0x30u);
    QTAtomContainer settings = nullptr;
    ASSERT_EQ(MovieExportGetSettingsAsAtomContainer(exporter, &settings), noErr);
    QTAtomNode root;
    ASSERT_EQ(ParseQTAtomContainerHandle(settings, root), noErr);
    std::uint32_t size = 0;
    EXPECT_TRUE(root.U32Of(FOUR_CC("pkts"), size));
    EXPECT_EQ(size, 1450u);
    // The QuickTime Movie exporter's block is foreign to it.
    ComponentInstance movieExporter = OpenDefaultComponent(MovieExportType, FOUR_CC("MooV"));
    QTAtomContainer foreign = nullptr;
    ASSERT_EQ(MovieExportGetSettingsAsAtomContainer(movieExporter, &foreign), noErr);
    EXPECT_EQ(MovieExportSetSettingsFromAtomContainer(exporter, foreign), paramErr);
    (void)QTDisposeAtomContainer(foreign);
    (void)QTDisposeAtomContainer(settings);
    (void)CloseComponent(movieExporter);
    (void)CloseComponent(exporter);
}

TEST(HintExporter, ItsSettingsDialogAsksThroughThePrompterWithTheCancelledFlag) {
    PromptingDesktop desktop;
    ComponentInstance exporter = OpenHintExporter();
    ASSERT_NE(exporter, nullptr);
    bool canceled = false;
    // The prompter is told its answer before the dialog is asked for. Declining is no error: the
    // call still returns noErr, and the flag is the one sign that the user cancelled.
    desktop.prompter.ExpectExporterSettings({false, {}});
    ASSERT_EQ(MovieExportDoUserDialog(exporter, nullptr, nullptr, 0, 0, &canceled), noErr);
    EXPECT_TRUE(canceled);
    // Values beyond a row's bounds are brought within them.
    desktop.prompter.ExpectExporterSettings({true, {100000, 1, 0}});
    ASSERT_EQ(MovieExportDoUserDialog(exporter, nullptr, nullptr, 0, 0, &canceled), noErr);
    EXPECT_FALSE(canceled);
    EXPECT_EQ(desktop.prompter.asked().back().text, "Hinted Movie");
    QTAtomContainer settings = nullptr;
    ASSERT_EQ(MovieExportGetSettingsAsAtomContainer(exporter, &settings), noErr);
    QTAtomNode root;
    ASSERT_EQ(ParseQTAtomContainerHandle(settings, root), noErr);
    (void)QTDisposeAtomContainer(settings);
    // Both start at values the checks below would not accept, so a value that was never read
    // cannot pass.
    std::uint32_t size = 0, sound = 1;
    EXPECT_TRUE(root.U32Of(FOUR_CC("pkts"), size));
    EXPECT_TRUE(root.U32Of(FOUR_CC("hsnd"), sound));
    // The 100000 typed into the dialog must arrive in the settings as the largest size allowed.
    EXPECT_EQ(size, std::uint32_t(kMaximumPacketSize));
    EXPECT_EQ(sound, 0u);
    (void)CloseComponent(exporter);
}

TEST(HintExporter, TheHintTrackFollowsTheFileConventions) {
    ScratchFolder folder;
    Movie source = MakeSmoothRawMovie(kWidth, kHeight, kFrames, 15);
    AddToneTrack(source, 8000, 2400);
    HintedMovie hinted;
    Hint(source, folder / "hinted.mov", hinted);
    DisposeMovie(source);
    const auto tracks = HintTracksOf(*hinted.movie);
    ASSERT_EQ(tracks.size(), 2u);
    for (const RtpTrackInfo& t : tracks) {
        ASSERT_NE(t.media, nullptr);
        EXPECT_EQ(t.hint->flags, 0u);
        EXPECT_EQ(t.maxPacketSize, 1450u);
        EXPECT_NE(t.timestampOffset, 0);
        EXPECT_NE(t.hint->userData.list.Find(FOUR_CC("hinf"), 1), nullptr);
        EXPECT_NE(t.sdp.find("a=control:trackID="), std::string::npos);
    }
    EXPECT_EQ(tracks[0].clock, 90000u);
    EXPECT_NE(tracks[0].sdp.find("a=rtpmap:96 raw/90000"), std::string::npos);
    EXPECT_EQ(tracks[1].clock, 8000u);
    EXPECT_NE(tracks[1].sdp.find("L16/8000/1"), std::string::npos);
    EXPECT_EQ(SessionSdpOf(*hinted.movie).rfind("v=0\r\n", 0), 0u);
    // The copy is self-contained and every packet fits the size asked.
    for (const RtpTrackInfo& t : tracks) {
        std::vector<std::vector<std::uint8_t>> packets;
        EXPECT_TRUE(ReplayPackets(t, packets));
        EXPECT_FALSE(packets.empty());
    }
    auto streams = ProbeStreams(hinted.path);
    ASSERT_GE(streams.size(), 2u);
    EXPECT_EQ(streams[0]["codec_name"], "rawvideo");
    EXPECT_EQ(streams[0]["nb_read_frames"], std::to_string(kFrames));
}

// A movie none of whose tracks can be hinted fails the export with the
// reason, and nothing is written: no movie claims to be hinted that is not.
TEST(HintExporter, AMovieWithNoTrackItCanPacketizeFailsTheExportWithItsReason) {
    ScratchFolder folder;
    std::int16_t ref = 0;
    Movie png = MovieStoredAs(3, folder / "png.mov", &ref);
    ASSERT_NE(png, nullptr);
    std::vector<std::string> unhinted;
    EXPECT_EQ(HintInto(png, folder / "hinted.mov", 1450, &unhinted), qtsUnsupportedDataTypeErr);
    (void)CloseMovieFile(ref);
    DisposeMovie(png);
    ASSERT_EQ(unhinted.size(), 1u);
    EXPECT_EQ(unhinted[0], "track 1 ('png '): no RTP payload format for 'png '");
    EXPECT_FALSE(std::filesystem::exists(folder / "hinted.mov"));
}

// Beside a track it can hint, one it cannot stays in the copy unhinted
// and is named; the export succeeds, with the one hint track.
TEST(HintExporter, ATrackItCannotPacketizeBesideOneItCanIsCopiedUnhintedAndNamed) {
    ScratchFolder folder;
    const auto two = folder / "two.mov";
    // Two enabled video tracks: 'raw ' pictures, which hint, and PNG ones,
    // which no payload format carries.
    const std::vector<std::string> args = {"-v",
                                           "error",
                                           "-f",
                                           "lavfi",
                                           "-i",
                                           "testsrc=size=64x48:rate=10",
                                           "-f",
                                           "lavfi",
                                           "-i",
                                           "testsrc2=size=64x48:rate=10",
                                           "-frames:v",
                                           "5",
                                           "-map",
                                           "0:v",
                                           "-map",
                                           "1:v",
                                           "-c:v:0",
                                           "rawvideo",
                                           "-pix_fmt:v:0",
                                           "rgb24",
                                           "-c:v:1",
                                           "png",
                                           "-disposition:v:0",
                                           "default",
                                           "-disposition:v:1",
                                           "default",
                                           "-t",
                                           "0.5",
                                           two.string()};
    const ProcessResult made = RunProcess("ffmpeg", args);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::int16_t ref = 0;
    Movie movie = OpenMovie(two, fsRdPerm, &ref);
    ASSERT_NE(movie, nullptr);
    HintedMovie hinted;
    std::vector<std::string> unhinted;
    Hint(movie, folder / "hinted.mov", hinted, &unhinted);
    (void)CloseMovieFile(ref);
    DisposeMovie(movie);
    ASSERT_EQ(unhinted.size(), 1u);
    EXPECT_EQ(unhinted[0], "track 2 ('png '): no RTP payload format for 'png '");
    ASSERT_NE(hinted.movie, nullptr);
    EXPECT_EQ(HintTracksOf(*hinted.movie).size(), 1u);
    EXPECT_EQ(GetMovieTrackCount(hinted.movie), 3) << "both tracks and the one hint track";
}

struct StreamCase {
    const char* name;
    // One of the codes MovieStoredAs takes; it has no effect when ffmpegCodec is filled.
    std::uint32_t video;  // how the source movie stores its frames
    std::uint32_t packetSize;
    // Or a source movie that ffmpeg writes with these codec options.
    std::vector<std::string> ffmpegCodec = {};
    // Tells the test that the source holds sound instead of pictures, which changes the SDP line
    // it expects, the decoder's output and the way the results are compared.
    bool audio = false;
};

// A small movie written by ffmpeg (its MPEG-4 video and AAC encoders).
Movie FfmpegMovie(const std::vector<std::string>& codec, const std::filesystem::path& path,
                  std::int16_t* ref) {
    // Both a picture and a tone go in, and the case's options must drop one with -an or -vn, since
    // the test expects a single hint track. 0.4 seconds give 6 frames and 3200 samples, a little
    // more than the test compares.
    std::vector<std::string> args = {"-v",
                                     "error",
                                     "-y",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "testsrc=size=64x48:rate=15",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "sine=frequency=440:sample_rate=8000",
                                     "-t",
                                     "0.4"};
    args.insert(args.end(), codec.begin(), codec.end());
    args.insert(args.end(), {"-f", "mov", path.string()});
    if (RunProcess("ffmpeg", args).exitCode != 0) return nullptr;
    return OpenMovie(path, fsRdPerm, ref);
}

// The presentation times of the file's video frames in decode order, as
// ffprobe reads them, in `clock` units from the first frame's.
std::vector<long long> PresentationTimes(const std::filesystem::path& path, std::uint32_t clock) {
    ProcessResult r =
        RunProcess("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                               "packet=pts_time", "-of", "csv=p=0", path.string()});
    std::vector<double> seconds;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) seconds.push_back(std::strtod(line.c_str(), nullptr));
    std::vector<long long> times;
    // Rounding takes up the few decimals ffprobe prints: 0.066667 * 90000 is 6000.03 and becomes
    // 6000. With two B-frames the times can run 0, 18000, 6000, 12000, as a frame shown later is
    // decoded first.
    for (double s : seconds) times.push_back(std::llround((s - seconds.front()) * clock));
    return times;
}

class StreamedOverRtp : public testing::TestWithParam<StreamCase> {};

// Replays every packet the hint track describes to ffmpeg reading the
// movie's own SDP, twice in a row (the second pass lets the receiver end
// the first pass's last frame), and compares what it decodes with the
// movie's own frames.
TEST_P(StreamedOverRtp, FfmpegDecodesTheFramesOfTheMovie) {
    ScratchFolder folder;
    std::int16_t ref = 0;
    const StreamCase& c = GetParam();
    Movie source = c.ffmpegCodec.empty() ? MovieStoredAs(c.video, folder / "source.mov", &ref)
                                         : FfmpegMovie(c.ffmpegCodec, folder / "source.mov", &ref);
    ASSERT_NE(source, nullptr);
    HintedMovie hinted;
    std::vector<std::string> unhinted;
    Hint(source, folder / "hinted.mov", hinted, &unhinted, c.packetSize);
    for (const std::string& why : unhinted) ADD_FAILURE() << why;
    (void)CloseMovieFile(ref);
    DisposeMovie(source);
    const auto tracks = HintTracksOf(*hinted.movie);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].maxPacketSize, GetParam().packetSize);
    RtpTrackInfo track = tracks[0];
    std::vector<std::vector<std::uint8_t>> packets;
    ASSERT_TRUE(ReplayPackets(track, packets));
    const std::size_t firstPass = packets.size();
    if (!c.audio) {
        // Each frame's packets carry its presentation time, in the order the
        // frames are sent (decode order), as ffprobe reads them from the file.
        std::vector<long long> sent;
        for (const auto& p : packets)
            if (p[1] & 0x80)  // the marker ends a frame
                sent.push_back(std::uint32_t(p[4]) << 24 | p[5] << 16 | p[6] << 8 | p[7]);
        ASSERT_FALSE(sent.empty());
        const long long first = sent.front();
        for (long long& t : sent) t -= first;
        EXPECT_EQ(sent, PresentationTimes(hinted.path, track.clock));
    }
    track.sequenceOffset += std::int32_t(firstPass);
    track.timestampOffset += std::int32_t(track.hint->media->samples.duration());
    ASSERT_TRUE(ReplayPackets(track, packets));
    ASSERT_EQ(packets.size(), 2 * firstPass);

    const int port = FreeRtpPort();
    ASSERT_NE(port, 0);
    const std::string description = SdpForPort(SessionSdpOf(*hinted.movie), tracks[0].sdp, port);
    ASSERT_EQ(tracks[0].sdp.rfind(c.audio ? "m=audio 0 " : "m=video 0 ", 0), 0u) << tracks[0].sdp;
    ASSERT_FALSE(description.empty()) << tracks[0].sdp;
    const std::filesystem::path sdp = folder / "stream.sdp", out = folder / "received.raw";
    std::ofstream(sdp) << description;

    // The movie's own frames or sound, as ffmpeg decodes the file.
    std::vector<std::string> decodeAs =
        c.audio ? std::vector<std::string>{"-t", "0.3"}
                : std::vector<std::string>{"-frames:v", std::to_string(kFrames)};
    const std::vector<std::string> form =
        c.audio ? std::vector<std::string>{"-f", "s16le", "-ac", "1"}
                : std::vector<std::string>{"-fps_mode", "passthrough", "-f",
                                           "rawvideo",  "-pix_fmt",    "rgb24"};
    decodeAs.insert(decodeAs.end(), form.begin(), form.end());
    const RtpReception reception =
        ReceiveRtp(sdp, port, decodeAs, out, [&] { return SendRtp(packets, port); });
    ASSERT_TRUE(reception.listening);
    ASSERT_TRUE(reception.sent);
    EXPECT_EQ(reception.ffmpeg.exitCode, 0) << reception.ffmpeg.err;
    const std::vector<std::uint8_t> received = ReadWholeFile(out);

    const std::filesystem::path ownPath = folder / "own.raw";
    ASSERT_EQ(
        DecodeWithFfmpeg(hinted.path, {"-map", c.audio ? "0:a:0" : "0:v:0"}, decodeAs, ownPath)
            .exitCode,
        0);
    const std::vector<std::uint8_t> own = ReadWholeFile(ownPath);
    if (!c.audio) {
        ASSERT_EQ(own.size(), std::size_t(kWidth) * kHeight * 3 * kFrames);
        const std::string difference = DecodeDifference(own, received);
        EXPECT_TRUE(difference.empty()) << difference;
        return;
    }
    // The file's decode skips the encoder's priming samples (its edit
    // list) and the stream's does not: find the one in the other.
    ASSERT_GT(own.size(), 2048u);
    const auto at = std::search(received.begin(), received.end(), own.begin(), own.begin() + 2048);
    ASSERT_NE(at, received.end());
    const std::size_t overlap = std::min<std::size_t>(own.size(), received.end() - at);
    EXPECT_GT(overlap, own.size() / 2);
    const auto differ = std::mismatch(own.begin(), own.begin() + overlap, at);
    EXPECT_TRUE(differ.first == own.begin() + overlap)
        << "the sound differs at byte " << (differ.first - own.begin()) << " of " << overlap
        << " (received " << received.size() << ", own " << own.size() << ")";
}

// The small sizes split rows (RFC 4175), scans (RFC 2435) and NAL units
// (FU-A) over several packets.
const StreamCase kStreams[] = {
    {"Raw", 0, 1450},
    {"RawInRowSegments", 0, 128},
    {"PhotoJpeg", 2, 1450},
    {"PhotoJpegInFragments", 2, 200},
    {"H264", 4, 1450},
    {"H264InFragments", 4, 128},
    // Frames sent in decode order, stamped with their presentation times.
    {"H264WithBFrames",
     0,
     1450,
     {"-an", "-c:v", "libx264", "-bf", "2", "-b_strategy", "0", "-pix_fmt", "yuv420p"}},
    {"Mpeg4Video", 0, 200, {"-an", "-c:v", "mpeg4"}},
    {"Aac", 0, 1450, {"-vn", "-c:a", "aac"}, true},
    {"L16", 0, 300, {"-vn", "-c:a", "pcm_s16be"}, true},
};

// The name of a case becomes the end of its test's name, so a new case needs a unique one without
// spaces or signs.
INSTANTIATE_TEST_SUITE_P(Hint, StreamedOverRtp, testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
