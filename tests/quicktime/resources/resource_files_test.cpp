// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/resources/resource_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "quicktime/files/file_specs.h"
#include "quicktime/movie/movie_types.h"
#include "quicktime/resources/built_in_resources.h"
#include "support/scratch_folder.h"

namespace {

// Checks that the running executable opens as a resource file holding what RegisterBuiltInResource
// was given, and that other files do not. The fixture registers a picture and a string list,
// points exe_ at the test binary and clears the registrations afterwards. Its tests open exe_,
// look resources up through the current resource file and close it again, which also brings back
// the file that was current before.
FileSpec SpecFor(const std::string& path) {
    FileSpec spec;
    (void)NativePathNameToFSSpec(path.c_str(), &spec, 0);
    return spec;
}

// The link /proc/self/exe leads to the running binary. readlink writes no ending zero, so the
// length comes from n; a failure gives an empty string.
std::string OwnExecutable() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// The first byte is the length and the text follows it: 2, 'o', 'k' gives "ok", and a length of 0
// gives an empty string.
std::string Text(const unsigned char* counted) {
    return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]);
}

// The executable with the resources the program's resources library
// registers: a picture and the string list of the progress operations.
class OwnResources : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterBuiltInResource(FOUR_CC("PICT"), 128, {1, 2, 3, 4, 5});
        // Entry 3 is empty, so an empty answer is tested for an entry that exists as well as for
        // indexes that do not.
        RegisterBuiltInResource(FOUR_CC("STR#"), 1001,
                                MakeStringListResource({"Flattening", "Inserting", "", "Pasting"}));
        exe_ = SpecFor(OwnExecutable());
    }
    void TearDown() override { ClearBuiltInResources(); }
    FileSpec exe_;
};

TEST_F(OwnResources, TheExecutableOpensAndBecomesCurrent) {
    const std::int16_t before = CurResFile();
    const std::int16_t ref = FSpOpenResFile(&exe_, fsRdWrPerm);
    ASSERT_NE(ref, -1) << ResError();
    EXPECT_EQ(ResError(), noErr);
    EXPECT_EQ(CurResFile(), ref);
    EXPECT_EQ(FSpOpenResFile(&exe_, fsRdWrPerm), ref) << "opened again: the same number";

    Handle picture = GetResource(FOUR_CC("PICT"), 128);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(GetHandleSize(picture), 5);
    EXPECT_EQ((*picture)[4], 5);
    EXPECT_EQ(GetResource(FOUR_CC("PICT"), 128), picture) << "held: the same handle";
    ReleaseResource(picture);
    EXPECT_FALSE(IsHandleValid(picture));
    // Read anew after the release and deliberately left held, so that the check after CloseResFile
    // has a live handle to lose.
    Handle again = GetResource(FOUR_CC("PICT"), 128);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetResource(FOUR_CC("PICT"), 129), nullptr);
    EXPECT_EQ(ResError(), resNotFound);

    CloseResFile(ref);
    EXPECT_FALSE(IsHandleValid(again)) << "closing releases what was read";
    EXPECT_EQ(CurResFile(), before);
    EXPECT_EQ(GetResource(FOUR_CC("PICT"), 128), nullptr);
}

TEST_F(OwnResources, SelectingTheCurrentFileDecidesWhatIsFound) {
    const std::int16_t ref = FSpOpenResFile(&exe_, fsRdWrPerm);
    ASSERT_NE(ref, -1);
    // The executable stays open here, yet its picture is not found: a lookup needs the file to be
    // current, not just open.
    UseResFile(0);
    EXPECT_EQ(CurResFile(), 0);
    EXPECT_EQ(GetResource(FOUR_CC("PICT"), 128), nullptr);
    UseResFile(ref);
    EXPECT_EQ(ResError(), noErr);
    EXPECT_NE(Get1Resource(FOUR_CC("PICT"), 128), nullptr);
    UseResFile(31000);
    EXPECT_EQ(ResError(), resFNotFound);
    EXPECT_EQ(CurResFile(), ref) << "an unknown number changes nothing";
    CloseResFile(ref);
}

// List is the resource number and index counts from 1. For the four entries of list 1001, indexes
// 0 and 5 lie just outside either end; list 1002 is not registered at all.
struct IndexCase {
    std::int16_t list;
    std::int16_t index;
    const char* text;
};

class StringLists : public OwnResources, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(StringLists, GiveTheEntryOrNothing) {
    const std::int16_t ref = FSpOpenResFile(&exe_, fsRdWrPerm);
    ASSERT_NE(ref, -1);
    unsigned char text[256];
    // If GetIndString left the buffer untouched, it would read as a length of 85 followed by 85
    // letters U, so the cases that expect an empty string would fail.
    std::memset(text, 0x55, sizeof(text));
    GetIndString(text, GetParam().list, GetParam().index);
    EXPECT_EQ(Text(text), GetParam().text);
    CloseResFile(ref);
}

INSTANTIATE_TEST_SUITE_P(Entries, StringLists,
                         ::testing::Values(IndexCase{1001, 1, "Flattening"},
                                           IndexCase{1001, 4, "Pasting"}, IndexCase{1001, 3, ""},
                                           IndexCase{1001, 5, ""}, IndexCase{1001, 0, ""},
                                           IndexCase{1002, 1, ""}));

TEST_F(OwnResources, AStringListCutShortGivesNothingPastItsEnd) {
    // The first two bytes promise three entries. Entry 1 is whole, with length 2 and "ok"; entry 2
    // claims 200 bytes but only one follows, so it must come back empty.
    RegisterBuiltInResource(FOUR_CC("STR#"), 7, {0, 3, 2, 'o', 'k', 200, 'x'});
    const std::int16_t ref = FSpOpenResFile(&exe_, fsRdWrPerm);
    unsigned char text[256];
    GetIndString(text, 7, 1);
    EXPECT_EQ(Text(text), "ok");
    GetIndString(text, 7, 2);
    EXPECT_EQ(Text(text), "");
    CloseResFile(ref);
}

TEST(ResourceFiles, OtherFilesHaveNone) {
    ScratchFolder folder;
    const std::string path = (folder / "movie.mov").string();
    WriteWholeFile(path, {0, 0, 0, 8, 'f', 'r', 'e', 'e'});
    const FileSpec other = SpecFor(path);
    EXPECT_EQ(FSpOpenResFile(&other, fsRdWrPerm), -1);
    EXPECT_EQ(ResError(), resFNotFound);
    // A file that is there but has no resources gives resFNotFound, as above; a path with no file
    // behind it gives fnfErr.
    const FileSpec missing = SpecFor((folder / "missing").string());
    EXPECT_EQ(FSpOpenResFile(&missing, fsRdWrPerm), -1);
    EXPECT_EQ(ResError(), fnfErr);
}

TEST(ResourceFiles, TheExecutableWithNothingRegisteredHasNone) {
    ClearBuiltInResources();
    const FileSpec exe = SpecFor(OwnExecutable());
    // The same path opens in the fixture's tests, so it is the registrations that decide, not the
    // file.
    EXPECT_EQ(FSpOpenResFile(&exe, fsRdWrPerm), -1);
    EXPECT_EQ(ResError(), resFNotFound);
}

}  // namespace
