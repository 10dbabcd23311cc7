// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/convert_movie_to_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/export_test_support.h"
#include "movie/movie_test_support.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "support/scratch_folder.h"

namespace {

// Bits 31, 3, 2 and 1. The value is above the largest signed 32-bit number, so the cast is needed
// and the flags come out negative.
constexpr std::int32_t kOpenStageFlags = std::int32_t(0x8000000e);
constexpr OSType kCreator = FOUR_CC("TVOD");

// What the progress procedure was told, in order. Messages and operations get an entry for each
// call, fractions only for updates. Each test owns its log and passes its address as the refcon,
// so the log must outlive the conversion.
struct ProgressLog {
    std::vector<std::int16_t> messages;
    std::vector<std::int16_t> operations;
    std::vector<Fixed> fractions;
    int stopAfter = -1;  // updates before answering -128
};

OSErr RecordProgress(Movie, std::int16_t message, std::int16_t operation, Fixed fraction,
                     long refcon) {
    auto* log = reinterpret_cast<ProgressLog*>(refcon);
    // Noted before any answer is chosen, so the update that stops the export is in the log as
    // well.
    log->messages.push_back(message);
    log->operations.push_back(operation);
    if (message == movieProgressUpdatePercent) {
        log->fractions.push_back(fraction);
        // With stopAfter 1 the first update passes, as 1 > 1 is false, and the second is answered
        // with -128. A negative stopAfter never stops.
        if (log->stopAfter >= 0 && int(log->fractions.size()) > log->stopAfter) return -128;
    }
    return noErr;
}

// The expectation only notes a failure, since a function that returns a value cannot use ASSERT.
// It must also hold for a path whose folder does not exist: that error is left for the conversion
// to report.
FileSpec SpecOf(const std::filesystem::path& path) {
    FileSpec spec;
    EXPECT_TRUE(SetFileSpecPath(spec, path.string()));
    return spec;
}

// Counts what lies directly in the folder, so a temporary file left behind by an export shows up
// too.
int EntriesIn(const std::filesystem::path& folder) {
    return int(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Each test gets its own empty folder and a fresh movie of 8 frames, the number the probes of a
// finished file look for.
class ConvertMovieToFileTest : public testing::Test {
  protected:
    void SetUp() override { movie = MakeSmoothRawMovie(32, 24, 8, 10); }
    void TearDown() override { DisposeMovie(movie); }

    ScratchFolder folder;
    Movie movie = nullptr;
};

TEST_F(ConvertMovieToFileTest, TheDialogProposesTheGivenFileAndListsExportComponentsOnly) {
    PromptingDesktop desktop;
    const std::filesystem::path proposed = folder / "clip.mov";
    // Answers have to be queued before the call that asks. This one accepts, names a file other
    // than the proposed one and takes format 0 of the list, so the checks can tell the user's
    // choice from the proposal.
    desktop.prompter.ExpectExport({true, (folder / "chosen.mov").string(), 0});
    FileSpec spec = SpecOf(proposed);
    ASSERT_EQ(ConvertMovieToFile(movie, nullptr, &spec, 0, kCreator, -1, nullptr, kOpenStageFlags,
                                 nullptr),
              noErr);
    ASSERT_EQ(desktop.prompter.asked().size(), 1u);
    EXPECT_EQ(desktop.prompter.asked()[0].kind, QuestionKind::kExport);
    // The question carries the full path of the proposed file, while only the chosen one may
    // appear on disk.
    EXPECT_EQ(desktop.prompter.asked()[0].text, proposed.string());
    EXPECT_TRUE(std::filesystem::exists(folder / "chosen.mov"));
    EXPECT_FALSE(std::filesystem::exists(proposed));
    auto streams = ProbeStreams(folder / "chosen.mov");
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["nb_read_frames"], "8");
}

TEST_F(ConvertMovieToFileTest, CancelAnswersMinus128AndWritesNothing) {
    PromptingDesktop desktop;
    desktop.prompter.ExpectExport({false, "", 0});
    FileSpec spec = SpecOf(folder / "clip.mov");
    EXPECT_EQ(ConvertMovieToFile(movie, nullptr, &spec, 0, kCreator, -1, nullptr, kOpenStageFlags,
                                 nullptr),
              userCanceledErr);
    EXPECT_EQ(EntriesIn(folder.path()), 0);
}

// No PromptingDesktop is set up here, so nobody can answer. The call must return as if cancelled
// rather than wait.
TEST_F(ConvertMovieToFileTest, WithoutADialogOrSomeoneToAskTheDialogIsCancelled) {
    FileSpec spec = SpecOf(folder / "clip.mov");
    EXPECT_EQ(ConvertMovieToFile(movie, nullptr, &spec, 0, kCreator, -1, nullptr, kOpenStageFlags,
                                 nullptr),
              userCanceledErr);
}

TEST_F(ConvertMovieToFileTest, AnExistingFileIsReplacedOnlyWithBit31) {
    const std::filesystem::path target = folder / "old.mov";
    WriteWholeFile(target, {1, 2, 3});
    FileSpec spec = SpecOf(target);
    // With these flags no dialog is shown, so the file type selects the format. The refusal is
    // tried first, while the three bytes are still there to prove that nothing was touched.
    EXPECT_EQ(ConvertMovieToFile(movie, nullptr, &spec, FOUR_CC("MooV"), kCreator, -1, nullptr,
                                 movieToFileOnlyExport, nullptr),
              dupFNErr);
    EXPECT_EQ(ReadWholeFile(target), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(ConvertMovieToFile(movie, nullptr, &spec, FOUR_CC("MooV"), kCreator, -1, nullptr,
                                 movieToFileOnlyExport | createMovieFileDeleteCurFileFlag, nullptr),
              noErr);
    EXPECT_EQ(ProbeStreams(target).size(), 1u);
    // Still a single entry: the new movie took the old name and left nothing beside it.
    EXPECT_EQ(EntriesIn(folder.path()), 1);
}

TEST_F(ConvertMovieToFileTest, ProgressReportsExportWithAFractionThatGrowsToOne) {
    ProgressLog log;
    SetMovieProgressProc(movie, RecordProgress, reinterpret_cast<long>(&log));
    FileSpec spec = SpecOf(folder / "out.mov");
    ASSERT_EQ(ConvertMovieToFile(movie, nullptr, &spec, FOUR_CC("MooV"), kCreator, -1, nullptr,
                                 movieToFileOnlyExport, nullptr),
              noErr);
    // At least the opening, one update and the closing.
    ASSERT_GE(log.messages.size(), 3u);
    EXPECT_EQ(log.messages.front(), movieProgressOpen);
    EXPECT_EQ(log.messages.back(), movieProgressClose);
    for (std::int16_t op : log.operations) EXPECT_EQ(op, progressOpExportMovie);
    ASSERT_FALSE(log.fractions.empty());
    // Equal neighbours are allowed; only a step back fails. The last must be exactly fixed1, not
    // merely near it.
    for (std::size_t i = 1; i < log.fractions.size(); ++i)
        EXPECT_GE(log.fractions[i], log.fractions[i - 1]);
    EXPECT_EQ(log.fractions.back(), fixed1);
}

TEST_F(ConvertMovieToFileTest, AStopFromTheProgressProcedureLeavesTheEarlierFileAsItWas) {
    ProgressLog log;
    // The second update answers -128, so the export is stopped after it has begun, with replacing
    // the file allowed.
    log.stopAfter = 1;
    SetMovieProgressProc(movie, RecordProgress, reinterpret_cast<long>(&log));
    const std::filesystem::path target = folder / "old.mov";
    WriteWholeFile(target, {9, 8, 7});
    FileSpec spec = SpecOf(target);
    EXPECT_EQ(ConvertMovieToFile(movie, nullptr, &spec, FOUR_CC("MooV"), kCreator, -1, nullptr,
                                 movieToFileOnlyExport | createMovieFileDeleteCurFileFlag, nullptr),
              userCanceledErr);
    // Permission to replace is not enough: the old bytes may go only once the new movie is
    // complete, and the unfinished one must not stay in the folder.
    EXPECT_EQ(ReadWholeFile(target), (std::vector<std::uint8_t>{9, 8, 7}));
    EXPECT_EQ(EntriesIn(folder.path()), 1);
    // The closing message comes even after a stop, so a progress window can rely on it to go away.
    EXPECT_EQ(log.messages.back(), movieProgressClose);
}

TEST_F(ConvertMovieToFileTest, AMissingFolderIsAnErrorAndCreatesNothing) {
    FileSpec spec = SpecOf(folder / "no such folder" / "out.mov");
    EXPECT_EQ(ConvertMovieToFile(movie, nullptr, &spec, FOUR_CC("MooV"), kCreator, -1, nullptr,
                                 movieToFileOnlyExport, nullptr),
              dirNFErr);
    EXPECT_EQ(EntriesIn(folder.path()), 0);
}

TEST_F(ConvertMovieToFileTest, ReplacingTheFileTheMovieReadsFromKeepsTheMovieReadable) {
    const std::filesystem::path source = folder / "source.mov";
    // The movie is saved and opened again so that its samples come from source.mov, the very file
    // the conversion will replace.
    ASSERT_EQ(SaveMovieAs(movie, source), noErr);
    std::int16_t ref = 0;
    Movie opened = OpenMovie(source, fsRdPerm, &ref);
    ASSERT_NE(opened, nullptr);
    // Decoded before the replacement, since afterwards the path leads to a different file.
    const auto before = DecodeRgbFrames(source, 32, 24);
    FileSpec spec = SpecOf(source);
    ASSERT_EQ(ConvertMovieToFile(opened, nullptr, &spec, FOUR_CC("MooV"), kCreator, -1, nullptr,
                                 movieToFileOnlyExport | createMovieFileDeleteCurFileFlag, nullptr),
              noErr);
    // The opened movie still reads its samples: a copy of it decodes alike.
    FileSpec copy = SpecOf(folder / "copy.mov");
    // Exporting once more makes the opened movie read its samples again, after the file under its
    // name has changed.
    ASSERT_EQ(ConvertMovieToFile(opened, nullptr, &copy, FOUR_CC("MooV"), kCreator, -1, nullptr,
                                 movieToFileOnlyExport, nullptr),
              noErr);
    EXPECT_EQ(DecodeRgbFrames(folder / "copy.mov", 32, 24), before);
    EXPECT_EQ(DecodeRgbFrames(source, 32, 24), before);
    (void)CloseMovieFile(ref);
    DisposeMovie(opened);
}

TEST_F(ConvertMovieToFileTest, WithoutFlag4ThePlainMovieIsOfferedFirst) {
    PromptingDesktop desktop;
    desktop.prompter.ExpectExport({true, (folder / "plain.mov").string(), 0});
    FileSpec spec = SpecOf(folder / "clip.mov");
    // The same dialog with flag 4 left out, so format 0 is now the plain movie.
    ASSERT_EQ(ConvertMovieToFile(movie, nullptr, &spec, 0, kCreator, -1, nullptr,
                                 showUserSettingsDialog | movieFileSpecValid, nullptr),
              noErr);
    EXPECT_EQ(ProbeStreams(folder / "plain.mov").size(), 1u);
}

TEST_F(ConvertMovieToFileTest, OptionsSetTheChosenFormatsExporterBeforeItWrites) {
    PromptingDesktop desktop;
    FileSpec spec = SpecOf(folder / "clip.mov");
    // A first dialog, cancelled, shows where the formats are in the list.
    desktop.prompter.ExpectExport({false, "", 0});
    ASSERT_EQ(ConvertMovieToFile(movie, nullptr, &spec, 0, kCreator, -1, nullptr, kOpenStageFlags,
                                 nullptr),
              userCanceledErr);
    const std::vector<std::string> formats = desktop.prompter.exportFormats();
    // The format is looked up by name because its place depends on which formats are listed.
    // ASSERT stops the test if it is missing, before the end iterator could be turned into an
    // index.
    const auto found = std::find(formats.begin(), formats.end(), "QuickTime Movie");
    ASSERT_NE(found, formats.end()) << testing::PrintToString(formats);
    const int quickTime = int(found - formats.begin());

    // Options, cancelled; Options again, PNG chosen; then the export.
    const std::filesystem::path out = folder / "options.mov";
    // The second list holds the formats whose Options are pressed, in order, before the dialog is
    // accepted. Both presses are for the format that is then exported, and each takes one of the
    // two settings answers queued below.
    desktop.prompter.ExpectExport({true, out.string(), quickTime}, {quickTime, quickTime});
    desktop.prompter.ExpectExporterSettings({false, {}});
    desktop.prompter.ExpectExporterSettings({true, {3, 23, 3}});
    ASSERT_EQ(ConvertMovieToFile(movie, nullptr, &spec, 0, kCreator, -1, nullptr, kOpenStageFlags,
                                 nullptr),
              noErr);
    EXPECT_EQ(desktop.prompter.optionsAnswers(), (std::vector<bool>{false, true}));
    // Four questions: the cancelled dialog, the second dialog and its two settings dialogs. The
    // export dialog is noted before the settings opened from it, so index 2 is the first of those.
    ASSERT_EQ(desktop.prompter.asked().size(), 4u);
    EXPECT_EQ(desktop.prompter.asked()[2].kind, QuestionKind::kExporterSettings);
    EXPECT_EQ(desktop.prompter.asked()[2].text, "QuickTime Movie");
    auto streams = ProbeStreams(out);
    ASSERT_EQ(streams.size(), 1u);
    // The file itself shows that the accepted settings reached the exporter in time and that the
    // cancelled round did not get in their way.
    EXPECT_EQ(streams[0]["codec_name"], "png");
    EXPECT_EQ(streams[0]["nb_read_frames"], "8");
}

TEST_F(ConvertMovieToFileTest, OptionsOfTheFormatWithoutSettingsAskNothing) {
    PromptingDesktop desktop;
    // Options is pressed once for format 0, the plain movie, and no settings answer is queued
    // because none may be asked for.
    desktop.prompter.ExpectExport({true, (folder / "plain.mov").string(), 0}, {0});
    FileSpec spec = SpecOf(folder / "clip.mov");
    ASSERT_EQ(ConvertMovieToFile(movie, nullptr, &spec, 0, kCreator, -1, nullptr,
                                 showUserSettingsDialog | movieFileSpecValid, nullptr),
              noErr);
    // The press is answered with false, just like cancelled settings, and the export dialog
    // remains the only question. The export still goes through.
    EXPECT_EQ(desktop.prompter.optionsAnswers(), std::vector<bool>{false});
    EXPECT_EQ(desktop.prompter.asked().size(), 1u);
    EXPECT_EQ(ProbeStreams(folder / "plain.mov").size(), 1u);
}

}  // namespace
