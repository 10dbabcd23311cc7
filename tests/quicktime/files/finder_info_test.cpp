// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/files/finder_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "file_test_support.h"
#include "quicktime/files/content_recognizers.h"
#include "quicktime/files/file_type.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// Checks how a file gets its four-character type: from a recorded value, from its content, or from
// a recogniser registered at run time. The tests write small files into a scratch folder and ask
// RecognizeFileType, which goes by name and bytes, or TypeOf, which goes through FSpGetFInfo,
// where a record comes first. Atom and Join build the movie bytes. The attribute switch, the
// registered recogniser and the asked log all outlive a single test, so the fixtures put them
// back.
OSType TypeOf(const std::string& path) {
    FileSpec spec = SpecFor(path);
    FInfo info;
    EXPECT_EQ(FSpGetFInfo(&spec, &info), noErr) << path;
    return info.fdType;
}

// Both places a recorded type can live: the file's attributes and, where a
// file system has none, the process's own table.
class FinderInfo : public ::testing::TestWithParam<bool> {
  protected:
    // True keeps records in the file's attributes, false in the process's table; the same test
    // body must pass with both.
    void SetUp() override { SetFinderInfoAttributesEnabled(GetParam()); }
    // The switch is not tied to the fixture, so later tests would inherit the process table
    // without this.
    void TearDown() override { SetFinderInfoAttributesEnabled(true); }
    ScratchFolder folder_;
};

TEST_P(FinderInfo, CreateRecordsTheTypeAndCreator) {
    const FileSpec spec = SpecFor((folder_ / "HintPrefs.rtm").string());
    ASSERT_EQ(FSpCreate(&spec, FOUR_CC("RTM "), FOUR_CC("Pref"), smSystemScript), noErr);
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CC("Pref"));
    EXPECT_EQ(info.fdCreator, FOUR_CC("RTM "));
    // The same arguments that just worked must now fail, because the file exists.
    EXPECT_EQ(FSpCreate(&spec, FOUR_CC("RTM "), FOUR_CC("Pref"), smSystemScript), dupFNErr);

    // Recorded types win over content; a new file of the old name starts
    // without the old record.
    ASSERT_EQ(FSpDelete(&spec), noErr);
    // A second delete shows that the first one really removed the file.
    EXPECT_EQ(FSpDelete(&spec), fnfErr);
    // This writes the file without FSpCreate, so nothing records a type for it. A 'Pref' answer on
    // the next line would mean that the old record had survived the delete.
    WriteWholeFile(FileSpecPath(spec), {'G', 'I', 'F', '8', '9', 'a', 0, 0});
    EXPECT_EQ(TypeOf(FileSpecPath(spec)), FOUR_CC("GIFf"));
    // The content stays GIF and only the record says 'MooV', so the answer below can come from
    // nowhere but the record. The creator in info is still the one read earlier.
    info.fdType = FOUR_CC("MooV");
    ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    EXPECT_EQ(TypeOf(FileSpecPath(spec)), FOUR_CC("MooV"));
}

INSTANTIATE_TEST_SUITE_P(Records, FinderInfo, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "InAttributes" : "InTheProcess");
});

TEST(FileCatalog, CreateAndDeleteSayWhyTheyCannot) {
    ScratchFolder folder;
    const FileSpec inMissingFolder = SpecFor((folder / "no" / "file").string());
    // The folder "no" is never made, and a missing parent has its own status, apart from that of a
    // missing file.
    EXPECT_EQ(FSpCreate(&inMissingFolder, 0, 0, 0), dirNFErr);
    const std::string sub = (folder / "sub").string();
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    WriteWholeFile(sub + "/inside", {1});
    const FileSpec subSpec = SpecFor(sub);
    // A folder that still holds a file is busy. The same call succeeds below once the file inside
    // has gone, so the order of these deletes matters.
    EXPECT_EQ(FSpDelete(&subSpec), fBsyErr);
    const FileSpec inside = SpecFor(sub + "/inside");
    EXPECT_EQ(FSpDelete(&inside), noErr);
    EXPECT_EQ(FSpDelete(&subSpec), noErr);
    FInfo info;
    // The spec outlives both the file and its folder, and the answer is still that the file is not
    // found.
    EXPECT_EQ(FSpGetFInfo(&inside, &info), fnfErr);
    EXPECT_EQ(FSpCreate(nullptr, 0, 0, 0), paramErr);
}

// Builds one atom: a big-endian 32-bit size, four type characters, then the payload. The size is
// written as given and never checked against the payload, so a case can lie about it. An honest
// size is 8 plus the payload, as in 20 for the 12 bytes of the first 'ftyp' below.
std::vector<std::uint8_t> Atom(const char* type, std::uint32_t size,
                               std::vector<std::uint8_t> payload = {}) {
    // The high byte goes first: 4000 becomes 0, 0, 15, 160.
    std::vector<std::uint8_t> out = {std::uint8_t(size >> 24), std::uint8_t(size >> 16),
                                     std::uint8_t(size >> 8), std::uint8_t(size)};
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(type[i]));
    for (std::uint8_t b : payload) out.push_back(b);
    return out;
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One file to recognise. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits or underscores.
struct ContentCase {
    const char* name;
    const char* fileName;
    std::vector<std::uint8_t> bytes;
    OSType expected;
};

class ContentTypes : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ContentTypes, AreRecognised) {
    const ContentCase& c = GetParam();
    ScratchFolder folder;
    const std::string path = (folder / c.fileName).string();
    WriteWholeFile(path, c.bytes);
    // No type is recorded for this file, so the direct question and the one through FSpGetFInfo
    // must agree. Comparing as text makes a failure readable.
    EXPECT_EQ(FourCharCodeText(RecognizeFileType(path)), FourCharCodeText(c.expected));
    EXPECT_EQ(FourCharCodeText(TypeOf(path)), FourCharCodeText(c.expected));
}

// Two cases share the name a.mov and differ only in content, so the brand must decide.
// AtomTooSmall claims 4 bytes, less than its own 8-byte header, so the valid 'mdat' after it must
// not rescue the file. AtomBeyondTheFile claims 4000 bytes in a file of 8.
INSTANTIATE_TEST_SUITE_P(
    Files, ContentTypes,
    ::testing::Values(
        ContentCase{"QuickTimeBrand", "a.mov",
                    Join({Atom("ftyp", 20, {'q', 't', ' ', ' ', 0, 0, 2, 0, 'q', 't', ' ', ' '}),
                          Atom("moov", 8)}),
                    FOUR_CC("MooV")},
        ContentCase{"Mpeg4Brand", "a.mov",
                    Join({Atom("ftyp", 16, {'i', 's', 'o', 'm', 0, 0, 2, 0}), Atom("mdat", 8)}),
                    FOUR_CC("mpg4")},
        ContentCase{"WideThenMediaData", "x",
                    Join({Atom("wide", 8), Atom("mdat", 12, {1, 2, 3, 4})}), FOUR_CC("MooV")},
        ContentCase{"MovieAtomOnly", "x", Atom("moov", 8), FOUR_CC("MooV")},
        ContentCase{"FreeAtomsAlone", "x", Atom("free", 8), FOUR_CC("????")},
        ContentCase{"AtomBeyondTheFile", "x", Atom("moov", 4000), FOUR_CC("????")},
        ContentCase{"AtomTooSmall", "x", Join({Atom("moov", 4), Atom("mdat", 8)}), FOUR_CC("????")},
        ContentCase{"UnknownAtom", "x", Atom("abcd", 8), FOUR_CC("????")},
        ContentCase{"Png", "p", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0}, FOUR_CC("PNGf")},
        ContentCase{"Jpeg", "j", {0xFF, 0xD8, 0xFF, 0xE0}, FOUR_CC("JPEG")},
        ContentCase{"Gif", "g", {'G', 'I', 'F', '8', '7', 'a'}, FOUR_CC("GIFf")},
        ContentCase{"TiffIntel", "t", {'I', 'I', '*', 0, 8, 0, 0, 0}, FOUR_CC("TIFF")},
        ContentCase{"TiffMotorola", "t", {'M', 'M', 0, '*', 0, 0, 0, 8}, FOUR_CC("TIFF")},
        ContentCase{"Bitmap",
                    "b.bmp",
                    {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0},
                    FOUR_CC("BMPf")},
        ContentCase{"JustBM", "b.bmp", {'B', 'M', 'x'}, FOUR_CC("????")},
        ContentCase{"Empty", "e", {}, FOUR_CC("????")}),
    [](const auto& info) { return std::string(info.param.name); });

// What a registered recogniser was given, and the type it answers for a
// file whose name starts with "mine".
struct Asked {
    std::string name;
    // The number of bytes handed over, which is less than the file's size when the file is long.
    std::size_t headSize = 0;
    int calls = 0;
};
// A recogniser is a plain function with no context argument, so what it saw has to be kept in a
// global.
Asked asked;

OSType RecognizeMine(std::string_view fileName, const std::uint8_t*, std::size_t headSize) {
    // The old count is read before the assignment replaces the record, so calls keeps growing
    // while the name and size are those of the latest call.
    asked = {std::string(fileName), headSize, asked.calls + 1};
    // Zero declines the file and leaves it to the checks that follow.
    return fileName.starts_with("mine") ? FOUR_CC("MINE") : 0;
}

class RegisteredContent : public ::testing::Test {
  protected:
    void SetUp() override { asked = {}; }
    // Also runs after a test that has already unregistered the function, so removing it twice must
    // do no harm.
    void TearDown() override { UnregisterContentRecognizer(RecognizeMine); }
    ScratchFolder folder_;
};

TEST_F(RegisteredContent, IsAskedWithTheNameAndTheFilesFirstBytes) {
    const std::string path = (folder_ / "mine.dat").string();
    // Bytes of 7 match no known format, and 2000 of them are enough to fill the head that a
    // recogniser is given.
    WriteWholeFile(path, std::vector<std::uint8_t>(2000, 7));
    EXPECT_EQ(FourCharCodeText(RecognizeFileType(path)), "????") << "nothing registered yet";
    EXPECT_EQ(asked.calls, 0);

    RegisterContentRecognizer(RecognizeMine);
    RegisterContentRecognizer(RecognizeMine);
    EXPECT_EQ(FourCharCodeText(RecognizeFileType(path)), "MINE");
    EXPECT_EQ(asked.calls, 1) << "registered twice, asked once";
    EXPECT_EQ(asked.name, "mine.dat");
    EXPECT_EQ(asked.headSize, kContentHeadBytes);
    EXPECT_EQ(FourCharCodeText(TypeOf(path)), "MINE");

    const std::string shortFile = (folder_ / "mine.short").string();
    WriteWholeFile(shortFile, {1, 2, 3});
    EXPECT_EQ(FourCharCodeText(RecognizeFileType(shortFile)), "MINE");
    // A file shorter than the head is passed at its real length, without padding.
    EXPECT_EQ(asked.headSize, 3u);

    UnregisterContentRecognizer(RecognizeMine);
    // One removal undoes both registrations above, so the function was held only once.
    EXPECT_EQ(FourCharCodeText(RecognizeFileType(path)), "????");
}

TEST_F(RegisteredContent, ComesAfterImagesAndBeforeMovies) {
    RegisterContentRecognizer(RecognizeMine);
    const std::string image = (folder_ / "mine.png").string();
    WriteWholeFile(image, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0});
    // The name starts with "mine", yet the PNG signature settles the type first.
    EXPECT_EQ(FourCharCodeText(RecognizeFileType(image)), "PNGf");
    const std::string movie = (folder_ / "mine.mov").string();
    WriteWholeFile(movie, Atom("moov", 8));
    EXPECT_EQ(FourCharCodeText(RecognizeFileType(movie)), "MINE");
    const std::string other = (folder_ / "other.mov").string();
    WriteWholeFile(other, Atom("moov", 8));
    // The recogniser declines this name, so the movie check still gets its turn.
    EXPECT_EQ(FourCharCodeText(RecognizeFileType(other)), "MooV");
}

// Movies written by an independent muxer.
TEST(ContentTypesOfRealFiles, MoviesFromFfmpeg) {
    ScratchFolder folder;
    struct {
        const char* name;
        OSType expected;
    } files[] = {{"x.mov", FOUR_CC("MooV")}, {"x.mp4", FOUR_CC("mpg4")}};
    for (const auto& f : files) {
        const std::string path = (folder / f.name).string();
        // No output format is given, so ffmpeg chooses the container from the extension, and the
        // brand in the file follows from that.
        const ProcessResult made =
            RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=32x24:rate=5",
                                  "-t", "1", "-c:v", "mpeg4", path});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        EXPECT_EQ(FourCharCodeText(RecognizeFileType(path)), FourCharCodeText(f.expected))
            << f.name;
    }
}

}  // namespace
