// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "shell/command_numbers.h"
#include "shell/shell_values.h"
#include "shell/window_lookups.h"
#include "support/run_process.h"
#include "support/small_disk.h"

// Exports and hinted copies the person confirmed that cannot be written:
// each says so in one message box over the frame, naming the file and the
// reason, and leaves every file as it was. The script fails on any message
// box it does not expect, so the silent ends are checked by every other
// test of the commands.

namespace {

constexpr int kMpeg4Format = 1;

class WriteFailures : public ExportTest {
  protected:
    void SetUp() override {
        ExportTest::SetUp();
        StartProgram();
        source = MakeMovie("walk.mov", 20);
        OpenDocument(source);
    }

    void ExpectMessage(const std::string& text) {
        ASSERT_FALSE(prompter.asked().empty());
        const AskedQuestion& asked = prompter.asked().back();
        EXPECT_EQ(asked.kind, QuestionKind::kMessageBox);
        EXPECT_EQ(asked.owner, frameWindow);
        EXPECT_EQ(asked.text, text);
        EXPECT_EQ(asked.caption, "Kazmo Clip Converter");
        EXPECT_EQ(asked.flags, UINT{MB_OK | MB_ICONEXCLAMATION});
    }

    // The names in the scratch folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
            names.push_back(std::filesystem::relative(entry.path(), folder.path()).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path source;
};

struct DestinationCase {
    const char* name;
    const char* destination;  // inside the scratch folder
    const char* reason;
};

class UnwritableDestinations : public WriteFailures,
                               public ::testing::WithParamInterface<DestinationCase> {};

// Export (from the menu), Ctrl+2 and Ctrl+3 into a destination that cannot
// be written: a message each, and nothing new in the folder.
TEST_P(UnwritableDestinations, AreToldAndWriteNothing) {
    const DestinationCase& row = GetParam();
    WriteWholeFile(folder / "notes.txt", {'h', 'i'});
    std::filesystem::create_directory(folder / "clips.mov");
    const std::vector<std::string> before = Names();
    const std::string destination = (folder / row.destination).string();
    const std::string reason = std::string("\n\n") + row.reason;

    for (int command : {kExportMovieCommand, kExportToWindowFileCommand}) {
        prompter.ExpectExport(ExportReply{true, destination, kMpeg4Format});
        prompter.ExpectMessageBox(IDOK);
        Command(command);
        ExpectMessage("The movie could not be exported to \"" + destination + "\"." + reason);
        EXPECT_EQ(Names(), before) << command;
    }

    prompter.ExpectSaveFile(SaveFileReply{true, destination, false});
    prompter.ExpectExporterSettings(ExporterSettingsReply{true, {1450, 1, 1}});
    prompter.ExpectMessageBox(IDOK);
    Command(kHintMovieCommand);
    ExpectMessage("The hinted movie could not be written to \"" + destination + "\"." + reason);
    // The settings confirmed are the folder's where it exists, kept as
    // after a Stop; nothing else is written.
    std::vector<std::string> after = Names();
    std::erase(after, std::string("HintPrefs.rtm"));
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, UnwritableDestinations,
    ::testing::Values(DestinationCase{"MissingFolder", "gone/walk.mp4",
                                      "The folder it would go in does not exist."},
                      DestinationCase{"FileForAFolder", "notes.txt/walk.mp4",
                                      "The folder it would go in does not exist."},
                      DestinationCase{"FolderForAFile", "clips.mov",
                                      "A folder of that name is in the way."}),
    [](const auto& info) { return std::string(info.param.name); });

// A movie of which no track can be sent over a network (PNG pictures): the
// Hint command says so and writes nothing.
TEST_F(WriteFailures, AMovieThatCannotBeHintedIsTold) {
    const auto png = folder / "stills.mov";
    const ProcessResult made =
        RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10",
                              "-frames:v", "5", "-c:v", "png", png.string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    OpenDocument(png);
    const std::vector<std::string> before = Names();
    const std::string destination = (folder / "hinted.mov").string();
    prompter.ExpectSaveFile(SaveFileReply{true, destination, false});
    prompter.ExpectExporterSettings(ExporterSettingsReply{true, {1450, 1, 1}});
    prompter.ExpectMessageBox(IDOK);
    Command(kHintMovieCommand);
    ExpectMessage("The hinted movie could not be written to \"" + destination +
                  "\".\n\nA track of the movie cannot be sent over a network: no streaming "
                  "format carries it.");
    std::vector<std::string> after = Names();
    std::erase(after, std::string("HintPrefs.rtm"));
    EXPECT_EQ(after, before);
}

// Before any import the Export command proposes the clips folder with the
// extension alone; confirmed as proposed, that folder is not there.
TEST_F(WriteFailures, TheProposedNameBeforeAnyImportIsToldWhenItCannotBeWritten) {
    prompter.ExpectExport(ExportReply{true, "E:/Clips/Win/.mov", 0});
    prompter.ExpectMessageBox(IDOK);
    Command(kExportMovieCommand);
    ASSERT_GE(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[prompter.asked().size() - 2].text, "E:/Clips/Win/.mov");
    ExpectMessage(
        "The movie could not be exported to \"E:/Clips/Win/.mov\".\n\nThe folder it would go in "
        "does not exist.");
    EXPECT_FALSE(std::filesystem::exists("E:"));
}

// A full disk part way through: the earlier file at the destination stays
// whole and no part of the new one is left beside it.
TEST_F(WriteFailures, AFullDiskIsToldAndKeepsTheEarlierFile) {
    const SmallDisk disk(folder / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
    const auto destination = folder / "disk" / "copy.mov";
    const std::vector<std::uint8_t> earlier = {'k', 'e', 'e', 'p'};
    WriteWholeFile(destination, earlier);
    const std::vector<std::string> before = Names();
    // The raw movie's 20 frames take about 180 KB.
    prompter.ExpectExport(ExportReply{true, destination.string(), 0});
    prompter.ExpectMessageBox(IDOK);
    Command(kExportToWindowFileCommand);
    ExpectMessage("The movie could not be exported to \"" + destination.string() +
                  "\".\n\nThe disk is full.");
    EXPECT_EQ(ReadWholeFile(destination), earlier);
    EXPECT_EQ(Names(), before);
}

}  // namespace
