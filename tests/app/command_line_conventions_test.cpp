// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line conventions of the three programs, as a person or a
// script meets them: --version and --help on standard output with status 0;
// a word not understood named on standard error with a hint to --help and
// status 2; values after '=' as after a space; ranges said for a value
// outside them; standard output refused where a file is written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/scratch_folder.h"
#include "test_clip.h"

namespace fs = std::filesystem;

namespace {

// Starts the built programs as child processes and compares exit status, standard output and
// standard error with what each command line should bring. Most tests run from tables, with one
// row for a program or for a refused command line. The words go through RunWithoutDisplay, and
// LastLine picks the closing hint out of standard error. Tests that need a clip first write a
// small one into a scratch folder of their own.
struct Program {
    const char* name;
    const char* path;
};

const Program kPrograms[] = {
    {"kazmo-clip-converter", KAZMO_PROGRAM},
    {"kvdconvert", KAZMO_KVDCONVERT},
    {"kvdconvert-movies", KAZMO_KVDCONVERT_MOVIES},
};

// Runs with no display of any kind: what is answered before the window
// system starts needs none, and a program that reached it would fail.
ProcessResult RunWithoutDisplay(const std::string& path, const std::vector<std::string>& words) {
    // timeout ends a run that hangs after 60 seconds with status 124, which matches no status
    // expected here. env wants its -u options first, then the NAME=value settings, then the
    // program, so this order has to stay.
    std::vector<std::string> command = {"60",
                                        "env",
                                        "-u",
                                        "DISPLAY",
                                        "-u",
                                        "WAYLAND_DISPLAY",
                                        "-u",
                                        "QT_QPA_PLATFORM",
                                        "LSAN_OPTIONS=suppressions=" KAZMO_LSAN_SUPPRESSIONS,
                                        path};
    command.insert(command.end(), words.begin(), words.end());
    return RunProcess("timeout", command);
}

// Trailing newlines go first, as they would leave an empty last line: "a\nb\n" becomes "a\nb" and
// gives "b". A text of one line comes back whole, and an empty text stays empty.
std::string LastLine(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
    const std::size_t newline = trimmed.rfind('\n');
    return newline == std::string::npos ? trimmed : trimmed.substr(newline + 1);
}

class EveryProgram : public ::testing::TestWithParam<Program> {};

TEST_P(EveryProgram, PrintsItsVersionOnStandardOutput) {
    const ProcessResult r = RunWithoutDisplay(GetParam().path, {"--version"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The literals around KAZMO_VERSION join at compile time, before the + is applied, so the
    // macro must be a string literal.
    EXPECT_EQ(r.out, std::string(GetParam().name) + " " KAZMO_VERSION "\n");
    EXPECT_EQ(r.err, "");
}

TEST_P(EveryProgram, PrintsItsUsageOnStandardOutputForHelp) {
    for (const char* help : {"--help", "-h"}) {
        const ProcessResult r = RunWithoutDisplay(GetParam().path, {help});
        EXPECT_EQ(r.exitCode, 0) << help << ": " << r.err;
        // Searching backwards from position 0 can match nowhere but at the start, so this holds
        // when the help begins with "Usage: " and not when the word comes later.
        EXPECT_EQ(r.out.rfind("Usage: ", 0), 0u) << help << ": " << r.out;
        EXPECT_NE(r.out.find("--version"), std::string::npos) << help;
        EXPECT_NE(r.out.find("GNU General Public License"), std::string::npos) << help;
        EXPECT_EQ(r.err, "") << help;
    }
}

TEST_P(EveryProgram, RefusesAnUnknownOptionNamingItWithAHintToHelp) {
    for (const char* word : {"--bogus", "-x"}) {
        const ProcessResult r = RunWithoutDisplay(GetParam().path, {word});
        EXPECT_EQ(r.exitCode, 2) << word << ": " << r.err;
        EXPECT_EQ(r.out, "") << word;
        EXPECT_NE(r.err.find(std::string("'") + word + "'"), std::string::npos)
            << word << ": " << r.err;
        EXPECT_NE(LastLine(r.err).find("--help"), std::string::npos) << word << ": " << r.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // GoogleTest accepts letters, digits and underscores in these names,
                             // so kvdconvert-movies becomes kvdconvert_movies.
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

// Tests below rely on the 3 frames and on the name walk. A function that returns a value cannot
// use ASSERT, so after a failed write the path is still returned and the test goes on, already
// marked as failed.
std::string SmallClip(const ScratchFolder& folder) {
    const std::string path = (folder / "walk.kvd").string();
    std::string problem;
    EXPECT_TRUE(WriteTestClip(TestClipSpec{16, 8, 3, 15.0, 0, 0}, path, problem)) << problem;
    return path;
}

// says is a piece to be found in standard error, not the whole message. name ends the test's name,
// so it has to be unique in the table and made of letters, digits or underscores.
struct UsageCase {
    const char* name;
    std::vector<std::string> words;  // "CLIP" stands for a clip, "DIR" for a folder
    const char* says;
};

class KvdconvertUsageError : public ::testing::TestWithParam<UsageCase> {};

TEST_P(KvdconvertUsageError, NamesTheFaultWritesNothingAndEndsWithTwo) {
    ScratchFolder folder;
    const std::string clip = SmallClip(folder);
    std::vector<std::string> words;
    // A placeholder is replaced where it is the whole word, so "--info=CLIP" would go through
    // unchanged. DIR becomes a folder that is not made beforehand: a refused run that created it
    // would raise the count of entries below from 1 to 2.
    for (const std::string& word : GetParam().words)
        words.push_back(word == "CLIP" ? clip : word == "DIR" ? (folder / "out").string() : word);
    const ProcessResult r = RunWithoutDisplay(KAZMO_KVDCONVERT, words);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    EXPECT_EQ(LastLine(r.err), "Try 'kvdconvert --help' for more information.");
    // Nothing beside the clip, and no file named "-" where the run stood.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), 1);
    EXPECT_FALSE(fs::exists("-"));
}

// Numbers lie one step beyond a limit: 52 over 51, 1 under 2, 0 and 1025 around 1 to 1024. The
// first two rows expect one message for both spellings of an option's value.
const UsageCase kUsageErrors[] = {
    {"QualityOutOfRangeSaysTheRange",
     {"--format", "mp4", "--quality", "52", "CLIP"},
     "--quality 52: must be 0 to 51 for mp4"},
    {"ValuesAfterEqualsAreTakenAlike",
     {"--format=mp4", "--quality=52", "CLIP"},
     "--quality 52: must be 0 to 51 for mp4"},
    {"AviQualityRange", {"--format=avi", "--quality", "1", "CLIP"}, "must be 2 to 31 for avi"},
    {"AnUnknownFormatIsNamed", {"--format=gif", "CLIP"}, "'gif'"},
    {"StandardOutputIsNoMovieFile", {"-o", "-", "CLIP"}, "standard output"},
    {"AMissingValueIsNamed", {"CLIP", "-o"}, "'-o' needs a value (-o MOVIE)"},
    {"AValueForASwitchIsRefused", {"--hint=yes", "CLIP"}, "'--hint' takes no value"},
    {"OneMovieNameForTwoClips", {"-o", "x.mov", "CLIP", "CLIP"}, "-o names the movie of one clip"},
    {"NoClip", {"-f"}, "no clip"},
    {"InfoTakesOneClip", {"--info"}, "--info takes one clip"},
    {"BitmapsTakeAFolderAndAClip", {"--bitmaps", "CLIP"}, "--bitmaps takes a folder"},
    {"ThumbnailSizeZero", {"--thumbnail", "-s", "0", "CLIP", "DIR"}, "1 to 1024"},
    {"ThumbnailSizeBeyondTheLargest", {"--thumbnail", "--size=1025", "CLIP", "DIR"}, "1 to 1024"},
    {"ThumbnailIntoStandardOutput", {"--thumbnail", "CLIP", "-"}, "standard output"},
};

INSTANTIATE_TEST_SUITE_P(Kvdconvert, KvdconvertUsageError, ::testing::ValuesIn(kUsageErrors),
                         [](const auto& info) { return info.param.name; });

TEST(KvdconvertOptions, TakeAValueAfterEqualsAsAfterASpace) {
    ScratchFolder folder;
    const std::string clip = SmallClip(folder);
    const fs::path out = folder / "out";
    const ProcessResult r =
        RunWithoutDisplay(KAZMO_KVDCONVERT, {"--format=mp4", "-d", out.string(), clip});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // nw=1 and nk=1 drop the section lines and the key, which leaves the bare codec name.
    // Comparing all of the output also shows that the movie has this one stream.
    const ProcessResult probe =
        RunProcess("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name", "-of",
                               "default=nw=1:nk=1", (out / "walk.mp4").string()});
    EXPECT_EQ(probe.out, "h264\n") << probe.err;
}

TEST(KvdconvertOptions, TakeACommandsValueAfterEquals) {
    ScratchFolder folder;
    const std::string clip = SmallClip(folder);
    const ProcessResult info = RunWithoutDisplay(KAZMO_KVDCONVERT, {"--info=" + clip});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find("frame count:       3"), std::string::npos) << info.out;
    const fs::path frames = folder / "frames";
    const ProcessResult bitmaps =
        RunWithoutDisplay(KAZMO_KVDCONVERT, {"--bitmaps=" + frames.string(), clip});
    EXPECT_EQ(bitmaps.exitCode, 0) << bitmaps.err;
    // The clip has 3 frames, so a file numbered 3 shows that counting starts at 1 and reached the
    // last frame; a count from 0 would end at temp_2.bmp.
    EXPECT_TRUE(fs::is_regular_file(frames / "temp_3.bmp"));
}

// Standard input is no clip: it is said in the words of a command line.
TEST(KvdconvertOptions, StandardInputIsNoClip) {
    const ProcessResult r = RunWithoutDisplay(KAZMO_KVDCONVERT, {"--info", "-"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("not from standard input"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("selected"), std::string::npos) << r.err;
}

struct ProgramCase {
    const char* name;
    std::vector<std::string> words;
    const char* says;
};

class ProgramUsageError : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramUsageError, IsRefusedBeforeAnyWindow) {
    const ProcessResult r = RunWithoutDisplay(KAZMO_PROGRAM, GetParam().words);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    EXPECT_EQ(LastLine(r.err), "Try 'kazmo-clip-converter --help' for more information.");
}

// The pair of imports mixes both spellings, so they must count as one option, and an empty value
// after '=' counts as none. The last row puts the unknown option behind a movie's name, where it
// must still be found.
const ProgramCase kProgramErrors[] = {
    {"ImportWithoutAClip", {"--import"}, "--import needs a clip"},
    {"ImportWithAnEmptyValue", {"--import="}, "--import needs a clip"},
    {"TwoImports", {"--import", "a.kvd", "--import=b.kvd"}, "--import is given twice"},
    {"AnUnknownOptionAfterAName", {"movie.mov", "--quit"}, "'--quit'"},
};

INSTANTIATE_TEST_SUITE_P(Program, ProgramUsageError, ::testing::ValuesIn(kProgramErrors),
                         [](const auto& info) { return info.param.name; });

}  // namespace
