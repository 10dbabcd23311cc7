// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <set>

#include "shell/command_line.h"
#include "shell_fixture.h"
#include "support/scratch_folder.h"
#include "support/working_folder.h"
#include "win/process.h"

namespace {

// Checks how a command line is cut into names and which of those names the program opens at
// startup. The table feeds CommandLineNames a made-up existence test, so the cutting rule is tried
// without touching the disk. The fixture tests write real files, set the process command line and
// only then call Start, because the opening happens during startup. What was opened is read back
// from the fixture's event list, in order.
struct NamesCase {
    const char* name;
    std::string commandLine;
    // Matched as whole, exact text, so a quoted path is not found here even when the same path
    // without quotes is.
    std::set<std::string> existing;
    std::vector<std::string> names;
};

class CommandLineSplit : public ::testing::TestWithParam<NamesCase> {};

TEST_P(CommandLineSplit, NamesEndAtASpaceOnlyAfterAnExistingName) {
    const NamesCase& row = GetParam();
    auto exists = [&](const std::string& name) { return row.existing.count(name) != 0; };
    EXPECT_EQ(CommandLineNames(row.commandLine, exists), row.names);
}

// With "/my" existing, "/my movies/a.mov" is cut at its space into "/my" and "movies/a.mov"; with
// only the full path existing, that space stays inside the name. Just one space is used up as a
// separator after a name, so two spaces leave " /m/b.mov" with a leading space.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineSplit,
    ::testing::Values(
        NamesCase{"ProgramAlone", "/bin/kazmo", {}, {}}, NamesCase{"Empty", "", {}, {}},
        NamesCase{"OnlySpacesAfterTheProgram", "/bin/kazmo   ", {}, {}},
        NamesCase{"OneName", "/bin/kazmo /m/a.mov", {"/m/a.mov"}, {"/m/a.mov"}},
        NamesCase{"TwoNamesOneSpace",
                  "/bin/kazmo /m/a.mov /m/b.mov",
                  {"/m/a.mov", "/m/b.mov"},
                  {"/m/a.mov", "/m/b.mov"}},
        NamesCase{"SpacesAfterTheProgramAreSkipped",
                  "/bin/kazmo    /m/a.mov",
                  {"/m/a.mov"},
                  {"/m/a.mov"}},
        NamesCase{"TwoSpacesStartTheSecondWithASpace",
                  "/bin/kazmo /m/a.mov  /m/b.mov",
                  {"/m/a.mov", "/m/b.mov"},
                  {"/m/a.mov", " /m/b.mov"}},
        NamesCase{"SpaceInsideAFolderName",
                  "/bin/kazmo /my movies/a.mov",
                  {"/my movies/a.mov"},
                  {"/my movies/a.mov"}},
        NamesCase{"ExistingPrefixEndsTheName",
                  "/bin/kazmo /my movies/a.mov",
                  {"/my"},
                  {"/my", "movies/a.mov"}},
        NamesCase{"QuotesStayInTheName", "/bin/kazmo \"/m/a.mov\"", {"/m/a.mov"}, {"\"/m/a.mov\""}},
        NamesCase{"UnknownNameRunsToTheEnd", "/bin/kazmo /m/x y z", {}, {"/m/x y z"}}),
    [](const ::testing::TestParamInfo<NamesCase>& info) { return std::string(info.param.name); });

using CommandLineFiles = ShellTest;

// Only names the desktop calls a QuickTime movie are opened, in order.
TEST_F(CommandLineFiles, MoviesOpenAndEverythingElseIsPassedOver) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "my movies");
    const std::string inFolderWithSpace = (folder / "my movies" / "walk.mov").string();
    const std::string plain = (folder / "run.mov").string();
    const std::string text = (folder / "notes.txt").string();
    WriteWholeFile(inFolderWithSpace, {});
    WriteWholeFile(plain, {});
    WriteWholeFile(text, {'h', 'i', '\n'});
    // Longer than a path may be, though each of its parts is not.
    std::filesystem::create_directories(folder / std::string(200, 'x'));
    // The two long parts make 200 + 1 + 84 = 285 characters before the scratch folder's own path
    // is counted.
    const std::string tooLong =
        (folder / std::string(200, 'x') / (std::string(80, 'y') + ".mov")).string();
    WriteWholeFile(tooLong, {});
    // A name that names nothing takes the rest of the line with it.
    const std::string missing = (folder / "gone.mov").string();
    // The plain path stands on the line three times but opens once, from its first place: the
    // quotes belong to the second name, and the third follows a missing file. That first one opens
    // only if the text file and the overlong path before it each end at their own space, although
    // neither is opened.
    SetProcessCommandLine("kazmo-clip-converter " + inFolderWithSpace + " " + text + " " + tooLong +
                          " " + plain + " \"" + plain + "\" " + missing + " " + plain);
    Start();
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"open none " + inFolderWithSpace, "open none " + plain}));
}

// A relative name is the file in the folder the program started in, handed
// on as a whole path, whatever folder it lies in.
TEST_F(CommandLineFiles, RelativeNamesAreTakenInTheStartingFolder) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder / "many");
    WriteWholeFile((folder / "many" / "m01.mov").string(), {});
    WriteWholeFile((folder / "top.mov").string(), {});
    // Has to be in force before Start, which resolves the relative names. Being declared after the
    // scratch folder, it is destroyed before it.
    const WorkingFolder here(folder.path());
    SetProcessCommandLine("kazmo-clip-converter many/m01.mov ./top.mov");
    Start();
    // Read back from the system because it may spell the folder differently from the scratch
    // folder's path, for instance when a symbolic link is involved.
    const std::string whole = std::filesystem::current_path().string();
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"open none " + whole + "/many/m01.mov",
                                                      "open none " + whole + "/top.mov"}));
}

}  // namespace
