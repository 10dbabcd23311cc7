// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "export/hint_movie.h"
#include "export/hint_settings.h"
#include "export/settings_file.h"
#include "export_fixture.h"
#include "hint/rtp_replay.h"
#include "quicktime/atom_container/qt_atom_container.h"
#include "quicktime/base/movie_status.h"
#include "quicktime/components/components.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/files/file_specs.h"
#include "quicktime/files/finder_info.h"
#include "quicktime/hint/hint_track_packets.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "shell/command_numbers.h"
#include "shell/window_lookups.h"
#include "support/rtp_receiver.h"
#include "support/run_process.h"
#include "win/input.h"

// The Hint command with the settings remembered in each destination
// folder's "HintPrefs.rtm".

namespace {

// Runs the Hint command on a small ffmpeg-made movie and checks what it leaves in the destination
// folder: the hinted copy and the settings file beside it. Tests queue the dialog answers, send
// the command, then compare the rows the settings dialog showed and the bytes on disk with a block
// made directly by an exporter. A row list such as {600, 1, 1} begins with the packet size. Some
// tests go beneath the command, calling HintMovie or WriteSettingsFile themselves, and the last
// one streams the hinted packets to ffmpeg.
constexpr int kDefaultPacketSize = 1450;

// Makes the expected file contents without the command: a fresh exporter is given the rows
// directly, with no dialog, and asked for its settings container.
std::vector<std::uint8_t> SettingsBlockOf(const std::vector<int>& values) {
    ComponentDescription hint;
    hint.componentType = MovieExportType;
    hint.componentSubType = FOUR_CC("MooV");
    hint.componentManufacturer = FOUR_CC("hint");
    ComponentInstance exporter = OpenComponent(FindNextComponent(nullptr, &hint));
    EXPECT_NE(exporter, nullptr);
    ComponentImplementationOf<MovieExporter>(exporter)->TakeSettingRows(values);
    QTAtomContainer block = nullptr;
    EXPECT_EQ(MovieExportGetSettingsAsAtomContainer(exporter, &block), noErr);
    // The container is a handle, so its bytes run from *block for GetHandleSize bytes; they are
    // copied out before it is disposed of.
    std::vector<std::uint8_t> bytes(*block, *block + GetHandleSize(block));
    (void)QTDisposeAtomContainer(block);
    (void)CloseComponent(exporter);
    return bytes;
}

// Each test starts with a 10-frame movie open as the active document and two empty folders. The
// source lies outside both, so a listing of either shows only what the test or the command put
// there.
class HintCommand : public ExportTest {
  protected:
    void SetUp() override {
        ExportTest::SetUp();
        StartProgram();
        source = MakeMovie("walk.mov");
        OpenDocument(source);
        std::filesystem::create_directory(folder / "a");
        std::filesystem::create_directory(folder / "b");
    }

    // Ctrl+3 into `destination`, the settings dialog answered with
    // `values` (empty: cancelled).
    void Hint(const std::filesystem::path& destination, const std::vector<int>& values,
              bool replacing = false) {
        // Both answers are queued before the command, which asks for the destination first and the
        // settings second.
        prompter.ExpectSaveFile(SaveFileReply{true, destination.string(), replacing});
        prompter.ExpectExporterSettings(ExporterSettingsReply{!values.empty(), values});
        Command(kHintMovieCommand);
    }

    std::filesystem::path source;
};

TEST_F(HintCommand, TheSettingsAreRememberedPerFolder) {
    // Differs from the defaults {1450, 1, 1} in the first and last rows, so a later dialog that
    // fell back on the defaults would be noticed.
    const std::vector<int> chosen = {1000, 1, 0};
    Hint(folder / "a" / "one.mov", chosen);
    ASSERT_EQ(watching.settingsShown.size(), 1u);
    EXPECT_EQ(watching.settingsShown[0], (std::vector<int>{kDefaultPacketSize, 1, 1}))
        << "a folder without settings starts from the defaults";
    // The settings question is the last one asked, so the save question is the one before it.
    EXPECT_EQ(prompter.asked()[prompter.asked().size() - 2].text, "Save hinted movie as: ");
    EXPECT_EQ(prompter.asked()[prompter.asked().size() - 2].caption, "hinted.mov");
    const auto settings = folder / "a" / "HintPrefs.rtm";
    EXPECT_EQ(ReadWholeFile(settings), SettingsBlockOf(chosen)) << "exactly the exporter's block";
    FInfo info;
    const FileSpec spec = SpecOf(settings);
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CC("Pref"));
    EXPECT_EQ(info.fdCreator, FOUR_CC("RTM "));
    // ffprobe lists a hint track as a stream of its own with the tag rtp, which the source movie
    // does not have.
    EXPECT_NE(Probe(folder / "a" / "one.mov").find("codec_tag_string=rtp"), std::string::npos)
        << Probe(folder / "a" / "one.mov");

    // Same folder again: the dialog must open with the first round's rows, and the newly confirmed
    // ones must then replace them in the file.
    Hint(folder / "a" / "two.mov", {1200, 1, 1});
    EXPECT_EQ(watching.settingsShown[1], chosen) << "the folder's settings come back";
    EXPECT_EQ(ReadWholeFile(settings), SettingsBlockOf({1200, 1, 1}));

    Hint(folder / "b" / "three.mov", {900, 1, 1});
    EXPECT_EQ(watching.settingsShown[2], (std::vector<int>{kDefaultPacketSize, 1, 1}))
        << "another folder has its own";
    EXPECT_EQ(ReadWholeFile(folder / "b" / "HintPrefs.rtm"), SettingsBlockOf({900, 1, 1}));
    // Hinting into b must leave the file in a alone, still at 1200.
    EXPECT_EQ(ReadWholeFile(settings), SettingsBlockOf({1200, 1, 1}));
    for (const char* name : {"a/one.mov", "a/two.mov", "b/three.mov"}) {
        EXPECT_EQ(ProbeValue(folder / name, "stream=nb_read_frames"), "10") << name;
    }
}

// Nothing is deleted or written before the hinted copy is complete.
TEST_F(HintCommand, CancellingAnyStepLeavesTheFolderAsItWas) {
    const auto settings = folder / "a" / "HintPrefs.rtm";
    const auto replaced = folder / "a" / "old.mov";
    // A packet size of 700 is not the default, so seeing it in the dialog proves that the file was
    // read.
    const std::vector<std::uint8_t> earlierSettings = SettingsBlockOf({700, 1, 1});
    const std::vector<std::uint8_t> earlierMovie = {'o', 'l', 'd'};
    WriteWholeFile(settings, earlierSettings);
    WriteWholeFile(replaced, earlierMovie);

    // A default reply cancels the save dialog. No settings answer is queued, since the command
    // must stop here.
    prompter.ExpectSaveFile(SaveFileReply{});
    Command(kHintMovieCommand);
    EXPECT_TRUE(watching.settingsShown.empty()) << "a cancelled destination asks nothing more";

    // The destination is confirmed, replacement included, and only then are the settings
    // cancelled; agreeing to replace must not touch the old movie yet.
    Hint(replaced, {}, true);
    ASSERT_EQ(watching.settingsShown.size(), 1u);
    EXPECT_EQ(watching.settingsShown[0], (std::vector<int>{700, 1, 1}));
    EXPECT_EQ(ReadWholeFile(settings), earlierSettings) << "settings dialog cancelled";
    EXPECT_EQ(ReadWholeFile(replaced), earlierMovie) << "settings dialog cancelled";

    for (const char* how : {"click", "escape"}) {
        // Armed before Hint, which returns only when the command is over. The action runs once, so
        // each round arms its own.
        WhileProgressShows(3, [how] {
            if (std::string(how) == "click") {
                ClickStopButton();
            } else {
                InjectKeyStroke(VK_ESCAPE);
            }
        });
        Hint(replaced, {800, 1, 1}, true);
        EXPECT_EQ(ReadWholeFile(replaced), earlierMovie) << "stopped by " << how;
        // The settings depend on the confirmed dialog and not on a finished movie: the first round
        // turns 700 into 800 although the hinting is stopped.
        EXPECT_EQ(ReadWholeFile(settings), SettingsBlockOf({800, 1, 1}))
            << "the confirmed settings are kept";
    }
    std::vector<std::string> names;
    // The listing would also reveal a partial or temporary copy left behind by a stopped round.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "a")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"HintPrefs.rtm", "old.mov"}));

    // No action is armed now, so the hinting runs to its end and the three bytes of the old file
    // give way to a movie of 10 frames.
    Hint(replaced, {800, 1, 1}, true);
    EXPECT_EQ(ProbeValue(replaced, "stream=nb_read_frames"), "10") << "replaced when complete";
}

// Without the settings dialog the folder's settings are taken as they are
// and the file is never written.
TEST_F(HintCommand, WithoutTheSettingsDialogTheFoldersSettingsAreUsedAndKept) {
    const auto settings = folder / "a" / "HintPrefs.rtm";
    const std::vector<std::uint8_t> remembered = SettingsBlockOf({600, 1, 1});
    WriteWholeFile(settings, remembered);
    const auto hintedPath = folder / "a" / "quiet.mov";
    prompter.ExpectSaveFile(SaveFileReply{true, hintedPath.string(), false});
    Movie movie = Record(ActiveMovieWindow())->movie;
    // Called directly to pass false, which leaves out the settings dialog; only a save answer has
    // been queued.
    EXPECT_EQ(HintMovie(movie, false), noErr);
    EXPECT_TRUE(watching.settingsShown.empty());
    EXPECT_EQ(ReadWholeFile(settings), remembered);
    std::int16_t ref = 0;
    FileSpec spec = SpecOf(hintedPath);
    ASSERT_EQ(OpenMovieFile(&spec, &ref, fsRdPerm), noErr);
    Movie hinted = nullptr;
    std::int16_t resId = 0;
    ASSERT_EQ(NewMovieFromFile(&hinted, ref, &resId, nullptr, newMovieActive, nullptr), noErr);
    const auto tracks = HintTracksOf(*hinted);
    ASSERT_EQ(tracks.size(), 1u);
    // 600 can only have come from the file, as the default is 1450.
    EXPECT_EQ(tracks[0].maxPacketSize, 600u) << "the folder's packet size";
    DisposeMovie(hinted);
    (void)CloseMovieFile(ref);
}

// A settings file that is damaged, foreign or too large is not taken: the
// exporter starts from its defaults and the command goes on.
TEST_F(HintCommand, ASettingsFileThatIsNoBlockOfTheExporterLeavesTheDefaults) {
    const auto settings = folder / "a" / "HintPrefs.rtm";
    const std::vector<std::vector<std::uint8_t>> files = {
        {},
        {1, 2, 3},
        std::vector<std::uint8_t>(kMaxSettingsFileSize + 1, 0),
    };
    for (const auto& bytes : files) {
        WriteWholeFile(settings, bytes);
        // The record grows with each dialog; clearing it makes index 0 this round's.
        watching.settingsShown.clear();
        Hint(folder / "a" / "out.mov", {600, 1, 1});
        ASSERT_EQ(watching.settingsShown.size(), 1u);
        EXPECT_EQ(watching.settingsShown[0], (std::vector<int>{kDefaultPacketSize, 1, 1}))
            << bytes.size() << " bytes";
        // Confirming the dialog replaces the unusable file with a proper block.
        EXPECT_EQ(ReadWholeFile(settings), SettingsBlockOf({600, 1, 1}));
    }
}

TEST_F(HintCommand, WritingTheSettingsFileNeedsABlockAndKeepsTheEarlierFileOnFailure) {
    const auto settings = folder / "a" / "HintPrefs.rtm";
    const std::vector<std::uint8_t> earlier = SettingsBlockOf({700, 1, 1});
    WriteWholeFile(settings, earlier);
    const FileSpec spec = SpecOf(settings);
    // A valid handle of size zero, a different case from the null handle below; both must be
    // refused with the earlier file untouched.
    Handle empty = NewHandle(0);
    EXPECT_EQ(WriteSettingsFile(empty, &spec), paramErr);
    EXPECT_EQ(WriteSettingsFile(nullptr, &spec), paramErr);
    DisposeHandle(empty);
    EXPECT_EQ(ReadWholeFile(settings), earlier);

    // A folder where the settings file should be: the rename fails, and the
    // temporary file goes.
    std::filesystem::create_directory(folder / "b" / "HintPrefs.rtm");
    // With an entry inside, the folder cannot be removed by a plain delete either, so nothing can
    // clear the way for the rename.
    std::filesystem::create_directory(folder / "b" / "HintPrefs.rtm" / "inside");
    Handle block = nullptr;
    ASSERT_EQ(PtrToHand(earlier.data(), &block, static_cast<Size>(earlier.size())), noErr);
    const FileSpec blocked = SpecOf(folder / "b" / "HintPrefs.rtm");
    EXPECT_NE(WriteSettingsFile(block, &blocked), noErr);
    DisposeHandle(block);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "b")) {
        names.push_back(entry.path().filename().string());
    }
    // Only the folder itself may remain; a leftover temporary file would appear as a second name.
    EXPECT_EQ(names, (std::vector<std::string>{"HintPrefs.rtm"}));
}

// The hinted copy streams: its hint track's packets, replayed over UDP on
// this machine, decode in ffmpeg to the movie's own frames.
TEST_F(HintCommand, TheHintedMovieStreamsTheMoviesFrames) {
    const auto hintedPath = folder / "a" / "hinted.mov";
    Hint(hintedPath, {1450, 1, 1});
    std::int16_t ref = 0;
    FileSpec spec = SpecOf(hintedPath);
    ASSERT_EQ(OpenMovieFile(&spec, &ref, fsRdPerm), noErr);
    Movie hinted = nullptr;
    std::int16_t resId = 0;
    ASSERT_EQ(NewMovieFromFile(&hinted, ref, &resId, nullptr, newMovieActive, nullptr), noErr);
    const auto tracks = HintTracksOf(*hinted);
    ASSERT_EQ(tracks.size(), 1u);
    std::vector<std::vector<std::uint8_t>> packets;
    // A copy, so that the offsets changed for the second pass do not alter tracks[0], which is
    // used again below.
    RtpTrackInfo track = tracks[0];
    ASSERT_TRUE(ReplayPackets(track, packets));
    // A second pass lets the receiver end the first pass's last frame.
    const std::size_t firstPass = packets.size();
    // The second pass goes on numbering where the first ended: after 40 packets it starts 40
    // higher. Repeated sequence numbers would look like old or duplicate packets to an RTP
    // receiver.
    track.sequenceOffset += static_cast<std::int32_t>(firstPass);
    // Timestamps move on by the length of the hint media, so the second pass follows the first in
    // time as well.
    track.timestampOffset += static_cast<std::int32_t>(track.hint->media->samples.duration());
    ASSERT_TRUE(ReplayPackets(track, packets));

    const int port = FreeRtpPort();
    ASSERT_NE(port, 0);
    // Built while the movie is still open, since the session part is read from it; it is disposed
    // of a few lines below.
    const std::string description = SdpForPort(SessionSdpOf(*hinted), tracks[0].sdp, port);
    ASSERT_FALSE(description.empty()) << tracks[0].sdp;
    const auto sdp = folder / "stream.sdp", received = folder / "received.rgb";
    // The temporary stream closes at the end of this statement, so the description is fully
    // written before ffmpeg reads it.
    std::ofstream(sdp) << description;
    DisposeMovie(hinted);
    (void)CloseMovieFile(ref);

    // Used for both decodings so that their outputs match in layout. Passthrough keeps ffmpeg from
    // repeating or dropping frames to even out the rate, and the limit of 10 leaves out the second
    // pass's frames.
    const std::vector<std::string> asFrames = {"-frames:v", "10",       "-fps_mode", "passthrough",
                                               "-f",        "rawvideo", "-pix_fmt",  "rgb24"};
    // Sending is handed over as a callback, so that it can wait for the receiver: UDP keeps
    // nothing for a port on which nobody listens yet.
    const RtpReception reception =
        ReceiveRtp(sdp, port, asFrames, received, [&] { return SendRtp(packets, port); });
    ASSERT_TRUE(reception.listening);
    ASSERT_TRUE(reception.sent);
    ASSERT_EQ(reception.ffmpeg.exitCode, 0) << reception.ffmpeg.err;

    const auto own = folder / "own.rgb";
    ASSERT_EQ(DecodeWithFfmpeg(source, {}, asFrames, own).exitCode, 0);
    const std::vector<std::uint8_t> frames = ReadWholeFile(own);
    // 64 × 48 pixels of 3 bytes for 10 frames make 92160 bytes. Without this check, two empty
    // decodings would compare as equal.
    ASSERT_EQ(frames.size(), std::size_t{64} * 48 * 3 * 10);
    const std::string difference = DecodeDifference(frames, ReadWholeFile(received));
    EXPECT_TRUE(difference.empty()) << "the stream decodes to the movie's frames: " << difference;
}

}  // namespace
