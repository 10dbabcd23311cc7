// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/files/file_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "file_test_support.h"
#include "quicktime/files/finder_info.h"
#include "support/scratch_folder.h"

namespace {

// Reads, writes, moves and cuts real files through numbered open files, each with a mark that says
// where the next read or write begins. Every test starts from a ten-byte file of digits, so a
// byte's value is also its position, and opens it through a spec to get its number. Counts go in
// as the amount wanted and come back as the amount done, even when the call reports an error. A
// number is good only until it is closed. The last test follows a settings file from creation to
// reading it back.
class FileAccess : public ::testing::Test {
  protected:
    // A file holding "0123456789".
    void SetUp() override {
        path_ = (folder_ / "data.bin").string();
        WriteWholeFile(path_, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
        spec_ = SpecFor(path_);
    }
    // A failed open marks the test as failed but does not stop it. The number returned is then 0,
    // which the calls refuse.
    std::int16_t Open(std::int8_t permission) {
        std::int16_t ref = 0;
        EXPECT_EQ(FSpOpenDF(&spec_, permission, &ref), noErr);
        return ref;
    }

    ScratchFolder folder_;
    std::string path_;
    FileSpec spec_;
};

TEST_F(FileAccess, ReadsFromTheMarkAndSaysWhenTheFileEnds) {
    const std::int16_t ref = Open(fsRdPerm);
    char buffer[16] = {};
    long count = 4;
    EXPECT_EQ(FSRead(ref, &count, buffer), noErr);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Ten bytes are asked for with six left after the first read. The call reports the end of the
    // file but still delivers the six and sets the count to 6.
    count = 10;
    EXPECT_EQ(FSRead(ref, &count, buffer), eofErr);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    long mark = -1;
    EXPECT_EQ(GetFPos(ref, &mark), noErr);
    EXPECT_EQ(mark, 10);
    EXPECT_EQ(FSClose(ref), noErr);
}

// One move of the mark, with the error it must give and the place where the mark must then be.
struct PositionCase {
    const char* name;
    std::int16_t mode;
    long offset;
    OSErr result;
    long markAfter;  // from a mark of 4
};

// The base fixture is already a gtest Test, so only the parameter interface is added to it.
class FilePositions : public FileAccess, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(FilePositions, MoveTheMarkOrSayWhyNot) {
    const PositionCase& c = GetParam();
    const std::int16_t ref = Open(fsRdPerm);
    // Starting from 4, and not from 0, tells a move relative to the mark from one relative to the
    // start.
    ASSERT_EQ(SetFPos(ref, fsFromStart, 4), noErr);
    EXPECT_EQ(SetFPos(ref, c.mode, c.offset), c.result);
    long mark = -1;
    EXPECT_EQ(GetFPos(ref, &mark), noErr);
    EXPECT_EQ(mark, c.markAfter);
    EXPECT_EQ(FSClose(ref), noErr);
}

// The file is 10 bytes long and the mark stands at 4. From the end, -3 gives 7; from the mark, 2
// gives 6. Position 11 is past the end and stops at 10 with an error, while 4 - 5 = -1 is refused
// and leaves the mark at 4. fsAtMark ignores its offset of 99.
INSTANTIATE_TEST_SUITE_P(
    Modes, FilePositions,
    ::testing::Values(PositionCase{"FromStart", fsFromStart, 7, noErr, 7},
                      PositionCase{"FromEnd", fsFromLEOF, -3, noErr, 7},
                      PositionCase{"FromMark", fsFromMark, 2, noErr, 6},
                      PositionCase{"AtMarkStays", fsAtMark, 99, noErr, 4},
                      PositionCase{"ToTheEnd", fsFromStart, 10, noErr, 10},
                      PositionCase{"PastTheEndStopsAtIt", fsFromStart, 11, eofErr, 10},
                      PositionCase{"BeforeTheStartStays", fsFromMark, -5, posErr, 4},
                      PositionCase{"UnknownMode", 9, 0, paramErr, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileAccess, WritesSetTheEndOfFileAndCutIt) {
    const std::int16_t ref = Open(fsRdWrPerm);
    // Four bytes written from position 8 replace the last two digits and add two more bytes, so
    // the file grows from 10 to 12.
    ASSERT_EQ(SetFPos(ref, fsFromStart, 8), noErr);
    long count = 4;
    EXPECT_EQ(FSWrite(ref, &count, "ABCD"), noErr);
    EXPECT_EQ(count, 4);
    long eof = 0;
    EXPECT_EQ(GetEOF(ref, &eof), noErr);
    EXPECT_EQ(eof, 12);
    // The cut at 5 removes the letters and half of the digits. The mark stood at 12 after the
    // write and would otherwise lie beyond the file.
    EXPECT_EQ(SetEOF(ref, 5), noErr);
    long mark = 0;
    EXPECT_EQ(GetFPos(ref, &mark), noErr);
    EXPECT_EQ(mark, 5) << "a mark past the new end moves to it";
    EXPECT_EQ(SetEOF(ref, -1), paramErr);
    EXPECT_EQ(FSClose(ref), noErr);
    const auto bytes = ReadWholeFile(path_);
    // Reading the file by other means confirms the cut on disk, and that the refused negative
    // length changed nothing.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "01234");
}

TEST_F(FileAccess, AFileOpenedForReadingRefusesWrites) {
    const std::int16_t ref = Open(fsRdPerm);
    long count = 1;
    EXPECT_EQ(FSWrite(ref, &count, "x"), wrPermErr);
    // The count comes back as 0, so a caller that looks only at the count also sees that nothing
    // was written.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(SetEOF(ref, 0), wrPermErr);
    EXPECT_EQ(FSClose(ref), noErr);
    EXPECT_EQ(ReadWholeFile(path_).size(), 10u);
}

TEST_F(FileAccess, AReadOnlyFileRefusesReadWriteAndOpensForReading) {
    FileSpec readOnly = spec_;
    ::chmod(path_.c_str(), 0444);
    // Permission bits do not stop root, so the test needs another file when it runs as root, and
    // is skipped if there is none.
    if (::geteuid() == 0) {
        // Root may write any plain file; a read-only attribute of the
        // kernel refuses even root.
        const char* kernelFile = "/sys/kernel/mm/transparent_hugepage/hpage_pmd_size";
        if (::access(kernelFile, R_OK) != 0) GTEST_SKIP() << "no file that refuses root";
        readOnly = SpecFor(kernelFile);
    }
    std::int16_t ref = 0;
    EXPECT_EQ(FSpOpenDF(&readOnly, fsRdWrPerm, &ref), permErr);
    // Current permission settles for reading when writing is not allowed. The refused write below
    // shows which access was given.
    EXPECT_EQ(FSpOpenDF(&readOnly, fsCurPerm, &ref), noErr);
    long count = 1;
    EXPECT_EQ(FSWrite(ref, &count, "x"), wrPermErr);
    EXPECT_EQ(FSClose(ref), noErr);
}

TEST_F(FileAccess, OpeningWhatIsNotAPlainFileIsRefused) {
    std::int16_t ref = 0;
    const FileSpec missing = SpecFor((folder_ / "missing").string());
    EXPECT_EQ(FSpOpenDF(&missing, fsRdPerm, &ref), fnfErr);
    // A folder exists, so the answer differs from the one for a missing file.
    const FileSpec folderSpec = SpecFor(folder_.path().string());
    EXPECT_EQ(FSpOpenDF(&folderSpec, fsRdPerm, &ref), notAFileErr);
    // A named pipe would block an open for reading until a writer came.
    const std::string fifo = (folder_ / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const FileSpec fifoSpec = SpecFor(fifo);
    EXPECT_EQ(FSpOpenDF(&fifoSpec, fsRdPerm, &ref), notAFileErr);
    // 7 is not a permission the call knows, and it is refused even though the file itself could be
    // opened.
    EXPECT_EQ(FSpOpenDF(&spec_, 7, &ref), paramErr);
    EXPECT_EQ(FSpOpenDF(nullptr, fsRdPerm, &ref), paramErr);
}

TEST_F(FileAccess, ClosedAndUnknownNumbersAreRefused) {
    const std::int16_t ref = Open(fsRdPerm);
    EXPECT_EQ(FSClose(ref), noErr);
    // Closing takes the number out of use, so a second close is an error and not a silent success.
    EXPECT_EQ(FSClose(ref), rfNumErr);
    long count = 1;
    char c;
    EXPECT_EQ(FSRead(ref, &count, &c), rfNumErr);
    // Negative numbers and 0 are not given to open files, so they are refused in the same way as a
    // closed number.
    EXPECT_EQ(SetFPos(-3, fsFromStart, 0), rfNumErr);
    long eof;
    EXPECT_EQ(GetEOF(0, &eof), rfNumErr);
}

TEST_F(FileAccess, EachOpenHasItsOwnNumberAndMark) {
    const std::int16_t a = Open(fsRdPerm);
    const std::int16_t b = Open(fsRdPerm);
    EXPECT_NE(a, b);
    EXPECT_GT(a, 0);
    // Moving one mark to 6 must leave the other at the start, so the second number still reads the
    // digit 0.
    ASSERT_EQ(SetFPos(a, fsFromStart, 6), noErr);
    char c = 0;
    long count = 1;
    ASSERT_EQ(FSRead(b, &count, &c), noErr);
    EXPECT_EQ(c, '0');
    EXPECT_EQ(FSClose(a), noErr);
    EXPECT_EQ(FSClose(b), noErr);
}

// The settings file sequence of the hinting command: delete, create, open,
// write the block, set the end of file to what was written, close; then
// read it back whole.
TEST_F(FileAccess, ASettingsFileRoundTrip) {
    // The folder is new and the file is not there yet, so the result of the delete is ignored.
    const FileSpec settings = SpecFor((folder_ / "HintPrefs.rtm").string());
    (void)FSpDelete(&settings);
    ASSERT_EQ(FSpCreate(&settings, FOUR_CC("RTM "), FOUR_CC("Pref"), smSystemScript), noErr);
    std::int16_t ref = 0;
    ASSERT_EQ(FSpOpenDF(&settings, fsRdWrPerm, &ref), noErr);
    const std::vector<std::uint8_t> block(300, 0xA5);
    ASSERT_EQ(SetFPos(ref, fsFromStart, 0), noErr);
    long count = static_cast<long>(block.size());
    ASSERT_EQ(FSWrite(ref, &count, block.data()), noErr);
    // The count now holds what was written, so the mark and the end of the file are set from it
    // and not from the size of the block. A shorter block over an older, longer file would leave
    // no tail behind.
    ASSERT_EQ(SetFPos(ref, fsFromStart, count), noErr);
    ASSERT_EQ(SetEOF(ref, count), noErr);
    ASSERT_EQ(FSClose(ref), noErr);

    // Opening the file afresh puts the mark at the start and shows that the data outlived the
    // first close.
    ASSERT_EQ(FSpOpenDF(&settings, fsRdWrPerm, &ref), noErr);
    long eof = 0;
    ASSERT_EQ(GetEOF(ref, &eof), noErr);
    std::vector<std::uint8_t> back(static_cast<std::size_t>(eof));
    count = eof;
    // Asking for exactly what is left gives noErr. The end is reported only when more is asked for
    // than remains.
    EXPECT_EQ(FSRead(ref, &count, back.data()), noErr);
    EXPECT_EQ(back, block);
    EXPECT_EQ(FSClose(ref), noErr);
}

}  // namespace
