// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// What kvdconvert says when it cannot do what it was asked: each message
// names the user's file (never a hidden file of the run) or the value, and
// the reason in words; a movie that cannot be hinted is not said to be.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "export_options.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/movies.h"
#include "support/kvdconvert.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "support/small_disk.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

struct MessageCase {
    const char* name;
    // Makes what the case needs in the folder (nothing when null).
    std::function<void(const fs::path& folder)> prepare;
    // The program and its words: "kvdconvert" for the build's, "@" for the
    // folder.
    std::vector<std::string> words;
    int exitCode;
    std::vector<std::string> mentions;  // "@" stands for the folder
};

std::string InFolder(std::string text, const fs::path& folder) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        text.replace(at, 1, folder.string());
        at += folder.string().size() - 1;
    }
    return text;
}

// 320 x 240: the movie holds 230,400 bytes a frame.
void WalkClip(const fs::path& folder) {
    MakeClipFile(folder, {320, 240, 1, 10.0, 0, 0}, "walk.kvd");
}

void SmallWalkClip(const fs::path& folder) {
    MakeClipFile(folder, {32, 24, 6, 10.0, 0, 0}, "walk.kvd");
}

const MessageCase kMessages[] = {
    // A file-size limit makes writes fail as a full disk does.
    {"ConversionBeforeAnExportOnAFullDisk",
     WalkClip,
     {"prlimit", "--fsize=100000", "kvdconvert", "--format", "mp4", "@/walk.kvd"},
     1,
     {"@/walk.mp4", "a read or write failed"}},
    {"ExportIntoAMissingFolder",
     SmallWalkClip,
     {"kvdconvert", "--format", "avi", "-o", "@/none/walk.avi", "@/walk.kvd"},
     1,
     {"@/none/walk.avi", "No such file or directory"}},
    {"ImagesOverExistingImages",
     [](const fs::path& folder) {
         SmallWalkClip(folder);
         WriteWholeFile(folder / "walk1.png", {1});
     },
     {"kvdconvert", "--format", "png", "@/walk.kvd"},
     1,
     {"@/walk1.png exists already"}},
    {"ImagesOverALaterImage",
     [](const fs::path& folder) {
         SmallWalkClip(folder);
         WriteWholeFile(folder / "walk4.png", {1});
     },
     {"kvdconvert", "--format", "png", "@/walk.kvd"},
     1,
     {"@/walk4.png exists already"}},
    {"HintOverAMovie",
     [](const fs::path& folder) {
         SmallWalkClip(folder);
         WriteWholeFile(folder / "walk.mov", {1});
     },
     {"kvdconvert", "--hint", "@/walk.kvd"},
     1,
     {"@/walk.mov exists already"}},
    {"SdpOfAMissingFile",
     nullptr,
     {"kvdconvert", "--sdp", "@/gone.mov"},
     1,
     {"@/gone.mov: no such file"}},
    {"SdpOfAFolder", nullptr, {"kvdconvert", "--sdp", "@"}, 1, {"@ is a folder"}},
    {"SdpOfAClip",
     SmallWalkClip,
     {"kvdconvert", "--sdp", "@/walk.kvd"},
     1,
     {"@/walk.kvd is not a movie", "it holds no movie"}},
    {"SdpOfAMovieWithoutHints",
     [](const fs::path& folder) {
         SmallWalkClip(folder);
         ASSERT_EQ(Kvdconvert({(folder / "walk.kvd").string()}).exitCode, 0);
     },
     {"kvdconvert", "--sdp", "@/walk.mov"},
     1,
     {"@/walk.mov has no hint track"}},
    // Values out of range name the value and the range.
    {"QualityAboveH264",
     SmallWalkClip,
     {"kvdconvert", "--format", "mp4", "--quality", "52", "@/walk.kvd"},
     2,
     {"--quality 52", "0 to 51"}},
    {"QualityBelowJpeg",
     SmallWalkClip,
     {"kvdconvert", "--format", "avi", "--quality", "1", "@/walk.kvd"},
     2,
     {"--quality 1", "2 to 31"}},
    {"QualityAboveJpeg",
     SmallWalkClip,
     {"kvdconvert", "--format", "avi", "--quality", "32", "@/walk.kvd"},
     2,
     {"--quality 32", "2 to 31"}},
    {"QualityNegative",
     SmallWalkClip,
     {"kvdconvert", "--format", "mp4", "--quality=-1", "@/walk.kvd"},
     2,
     {"'-1'", "0 best ... 51"}},
    {"QualityNotANumber",
     SmallWalkClip,
     {"kvdconvert", "--format", "mp4", "--quality", "good", "@/walk.kvd"},
     2,
     {"'good'", "0 best ... 51"}},
    {"QualityHuge",
     SmallWalkClip,
     {"kvdconvert", "--format", "mp4", "--quality", "99999999", "@/walk.kvd"},
     2,
     {"'99999999'", "0 best ... 51"}},
    {"PacketSizeTooSmall",
     SmallWalkClip,
     {"kvdconvert", "--hint", "--packet-size", "100", "@/walk.kvd"},
     2,
     {"--packet-size 100", "128 to 65000"}},
    {"PacketSizeTooLarge",
     SmallWalkClip,
     {"kvdconvert", "--hint", "--packet-size", "65001", "@/walk.kvd"},
     2,
     {"--packet-size 65001", "128 to 65000"}},
    {"PacketSizeNotANumber",
     SmallWalkClip,
     {"kvdconvert", "--hint", "--packet-size", "big", "@/walk.kvd"},
     2,
     {"'big'", "the largest RTP packet"}},
    {"JobsZero", SmallWalkClip, {"kvdconvert", "-j", "0", "@/walk.kvd"}, 2, {"'0'", "1 to 256"}},
    {"JobsTooMany",
     SmallWalkClip,
     {"kvdconvert", "-j", "257", "@/walk.kvd"},
     2,
     {"'257'", "1 to 256"}},
    {"JobsNotANumber",
     SmallWalkClip,
     {"kvdconvert", "-j", "all", "@/walk.kvd"},
     2,
     {"'all'", "1 to 256"}},
    {"ThumbnailSizeZero",
     SmallWalkClip,
     {"kvdconvert", "--thumbnail", "-s", "0", "@/walk.kvd", "@/t.png"},
     2,
     {"'0'", "1 to 1024"}},
    {"ThumbnailSizeTooLarge",
     SmallWalkClip,
     {"kvdconvert", "--thumbnail", "-s", "1025", "@/walk.kvd", "@/t.png"},
     2,
     {"'1025'", "1 to 1024"}},
    {"ReplaceAndSkip",
     SmallWalkClip,
     {"kvdconvert", "-f", "--skip-existing", "@/walk.kvd"},
     2,
     {"-f", "--skip-existing"}},
};

class KvdconvertMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(KvdconvertMessage, NamesTheFileOrValueAndTheReason) {
    ScratchFolder folder;
    const MessageCase& c = GetParam();
    if (c.prepare) c.prepare(folder.path());
    std::vector<std::string> words;
    for (const std::string& w : c.words)
        words.push_back(w == "kvdconvert" ? KvdconvertPath() : InFolder(w, folder.path()));
    const std::vector<fs::path> before(fs::directory_iterator(folder.path()), {});
    ProcessResult r =
        RunProcess(words[0], std::vector<std::string>(words.begin() + 1, words.end()));
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    for (const std::string& m : c.mentions)
        EXPECT_NE(r.err.find(InFolder(m, folder.path())), std::string::npos)
            << "'" << InFolder(m, folder.path()) << "' in:\n"
            << r.err;
    // Never a hidden file of the run, and nothing claimed.
    EXPECT_EQ(r.err.find("/."), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("->"), std::string::npos) << r.out;
    // Nothing new is left in the folder.
    EXPECT_EQ(std::size_t(std::distance(fs::directory_iterator(folder.path()), {})), before.size());
}

INSTANTIATE_TEST_SUITE_P(Refusals, KvdconvertMessage, testing::ValuesIn(kMessages),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that fills while the export is written (the converted movie beside
// it fits): the export's name and the reason.
TEST(KvdconvertFullDisk, AnExportSaysTheDiskIsFull) {
    ScratchFolder folder;
    const SmallDisk disk(folder / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
    // The movie takes some 46 KB of the 64 KiB, its 20 BMP images as much.
    const std::string clip = MakeClipFile(folder.path(), {32, 24, 20, 10.0, 0, 0}, "walk.kvd");
    const std::string bmp = (folder / "disk" / "walk.bmp").string();
    ProcessResult r = Kvdconvert({"--format", "bmp", "-o", bmp, clip});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot write " + bmp + ": the disk is full."), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("->"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_empty(folder / "disk"));
}

// A movie none of whose tracks can be hinted: the hint is refused with the
// track's reason, nothing is placed at the destination, and nothing is said
// to be hinted.
TEST(KvdconvertHintRefusal, AMovieWithNothingToHintIsNotPlacedAsHinted) {
    ScratchFolder folder;
    const fs::path source = folder / "picture.mov";
    // Animation ('rle ') video: no RTP payload format carries it.
    ProcessResult made = RunProcess(
        "ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=32x24:rate=10:duration=0.5",
                   "-c:v", "qtrle", source.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_EQ(InitializeQTML(0), noErr);
    ASSERT_EQ(EnterMovies(), noErr);
    ExportOptions hint;
    hint.hint = true;
    const std::string destination = (folder / "hinted.mov").string();
    std::string announce, problem;
    EXPECT_FALSE(
        ExportConvertedMovie(source.string(), destination, hint, false, announce, problem));
    EXPECT_NE(problem.find("cannot hint " + destination + ": track 1"), std::string::npos)
        << problem;
    EXPECT_EQ(announce, "");
    ExitMovies();
    TerminateQTML();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path()))
        names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"picture.mov"});
}

}  // namespace
