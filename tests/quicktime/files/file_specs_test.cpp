// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/files/file_specs.h"

#include <gtest/gtest.h>

#include "file_test_support.h"
#include "support/scratch_folder.h"

namespace {

// Turns names and paths into file specs and back, and checks the folder ids that tie the two
// together. A spec is filled in for a file that does not exist as well, so fnfErr marks a usable
// spec, whereas the errors for bad arguments, names or folder ids mark a refusal. The parent id of
// one spec can be passed with a bare name to reach a file beside it. Names arrive either as
// counted strings or as plain C paths, and the latter may be longer than 255 characters.
TEST(FileSpecs, AreFilledForAFileThatExistsAndForOneThatDoesNot) {
    ScratchFolder folder;
    const std::string present = (folder / "present.mov").string();
    WriteWholeFile(present, {1, 2, 3});
    FileSpec spec;
    EXPECT_EQ(FSMakeFSSpec(0, 0, Counted(present).c_str(), &spec), noErr);
    EXPECT_EQ(FileSpecPath(spec), present);
    // The braces make a copy, since the field is packed and the macro would otherwise bind a
    // reference to it.
    EXPECT_EQ(std::int16_t{spec.vRefNum}, 0);

    const std::string absent = (folder / "absent.mov").string();
    FileSpec missing;
    EXPECT_EQ(FSMakeFSSpec(0, 0, Counted(absent).c_str(), &missing), fnfErr);
    EXPECT_EQ(FileSpecPath(missing), absent);
    EXPECT_EQ(std::int32_t{missing.parID}, std::int32_t{spec.parID}) << "both lie in one folder";
}

TEST(FileSpecs, KeepTheNameAsTheProgramGaveIt) {
    // The program titles a new document from "C:\untitled.mov", a name
    // that is no path here; it must come back unchanged.
    FileSpec spec;
    // The backslash and the drive letter must not be treated as a folder here, or the title would
    // lose part of its text.
    EXPECT_EQ(FSMakeFSSpec(0, 0, Counted("C:\\untitled.mov").c_str(), &spec), fnfErr);
    EXPECT_EQ(FileSpecPath(spec), "C:\\untitled.mov");
}

TEST(FileSpecs, ABareNameWithAnotherSpecsFolderLandsBesideIt) {
    ScratchFolder folder;
    const FileSpec destination = SpecFor((folder / "hinted.mov").string());
    FileSpec settings;
    // The two numbers taken from the first spec name the folder, so the bare name is joined to
    // that folder and not to the current one. The file is not there, hence fnfErr.
    EXPECT_EQ(FSMakeFSSpec(destination.vRefNum, destination.parID, Counted("HintPrefs.rtm").c_str(),
                           &settings),
              fnfErr);
    EXPECT_EQ(FileSpecPath(settings), (folder / "HintPrefs.rtm").string());
    EXPECT_EQ(std::int32_t{settings.parID}, std::int32_t{destination.parID});
}

TEST(FileSpecs, RefuseWhatCannotNameAFile) {
    FileSpec spec;
    EXPECT_EQ(FSMakeFSSpec(0, 0, nullptr, &spec), paramErr);
    EXPECT_EQ(FSMakeFSSpec(0, 0, Counted("x").c_str(), nullptr), paramErr);
    // An empty name is told apart from a null one: it gets a naming error and not a parameter
    // error.
    EXPECT_EQ(FSMakeFSSpec(0, 0, Counted("").c_str(), &spec), bdNamErr);
    EXPECT_EQ(FSMakeFSSpec(0, 12, Counted("x").c_str(), &spec), dirNFErr) << "an id never given";
    // A folder id plus a file name longer than a file name holds.
    ScratchFolder folder;
    // The file need not exist. The spec is made only to get a valid folder id, so that the next
    // error can come from the name alone.
    const FileSpec inside = SpecFor((folder / "a").string());
    EXPECT_EQ(FSMakeFSSpec(0, inside.parID, Counted(std::string(256, 'n')).c_str(), &spec),
              bdNamErr);
    // A single name of 256 characters is one more than a file name may have, so it is refused even
    // though longer paths are accepted.
    EXPECT_EQ(NativePathNameToFSSpec(std::string(256, 'p').c_str(), &spec, 0), bdNamErr);
    EXPECT_EQ(NativePathNameToFSSpec(nullptr, &spec, 0), paramErr);
}

// Paths past the counted name's 255 characters name their file all the same.
TEST(FileSpecs, TakeAnyPathTheSystemTakes) {
    ScratchFolder folder;
    std::filesystem::path deep = folder.path();
    // Five names of 60 characters with their separators add 5 x 61 = 305 to the path. That passes
    // 255 as a whole, while each name stays within the limit for one.
    for (int i = 0; i < 5; ++i) deep /= std::string(60, char('a' + i));
    std::filesystem::create_directories(deep);
    const std::string path = (deep / "m.mov").string();
    ASSERT_GT(path.size(), 255u);
    FileSpec spec;
    EXPECT_EQ(NativePathNameToFSSpec(path.c_str(), &spec, 0), fnfErr);
    EXPECT_EQ(FileSpecPath(spec), path);
    WriteWholeFile(path, {1});
    EXPECT_EQ(NativePathNameToFSSpec(path.c_str(), &spec, 0), noErr);
    FileSpec joined;
    // The folder id stands for the long part, so a short counted name reaches a file whose full
    // path would not fit in one.
    EXPECT_EQ(FSMakeFSSpec(0, spec.parID, Counted("m.mov").c_str(), &joined), noErr);
    EXPECT_EQ(FileSpecPath(joined), path);
    // A short relative name stays as it was given.
    EXPECT_EQ(NativePathNameToFSSpec("x.mov", &spec, 0), fnfErr);
    EXPECT_EQ(FileSpecPath(spec), "x.mov");
}

TEST(FileSpecs, OneFolderHasOneId) {
    ScratchFolder folder;
    const std::int32_t id = FolderIdOf(folder.path().string());
    // Asking again must give the same number, since ids are compared to tell whether two files
    // share a folder.
    EXPECT_EQ(FolderIdOf(folder.path().string()), id);
    EXPECT_EQ(std::int32_t{SpecFor((folder / "x").string()).parID}, id);
    std::string back;
    // The id leads back to the very path it was given for. The test stops if it does not, as the
    // text would then mean nothing.
    ASSERT_TRUE(FolderOfId(id, back));
    EXPECT_EQ(back, folder.path().string());
    // 0 is used where no folder is named, so it must not lead to one.
    EXPECT_FALSE(FolderOfId(0, back));
}

}  // namespace
