// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/file_dialogs/standard_file.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <set>

#include "quicktime/files/file_specs.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "quicktime/movie/raw_video.h"
#include "support/gui_application.h"
#include "support/scratch_folder.h"
#include "win/prompter.h"

// The engine's file dialogs, answered by a prompter that browses a folder
// as a person would: it asks the filter about each entry, shows the preview
// of the file it chooses, and answers.

namespace {

// Runs the open and save dialogs without a screen, with a scripted prompter in the place of the
// person. A test fills in the folder to browse and the path to choose, calls a dialog function,
// and then compares the reply with what the prompter wrote down during the call. An empty path
// stands for cancelling. The prompter is registered globally, so the fixture sets it before each
// test and takes it away afterwards. A small two-frame movie whose poster is its second frame
// tells a poster preview from a preview of the first frame.
class BrowsingPrompter : public Prompter {
  public:
    int AskMessageBox(const MessageBoxQuestion&) override { return 0; }
    OpenFileReply AskOpenFile(const OpenFileQuestion& question) override {
        types = question.fileTypes;
        // An entry is shown unless a filter exists and answers true for it. Names go into a set
        // because a directory is listed in no fixed order.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (!question.hideEntry || !question.hideEntry(entry.path().string()))
                shown.insert(entry.path().filename().string());
        // Both callbacks are optional and are used before the reply is made, as a dialog would
        // show a preview while the person is still choosing. The flags keep what the callbacks
        // returned.
        if (question.preview) previewed = question.preview(choose, preview, 40, 40);
        if (question.describe) described = question.describe(choose, 40, 40, facts);
        return OpenFileReply{!choose.empty(), choose};
    }
    // Keeps the texts it was asked with. The replacing flag comes from the test and not from a
    // look at the disk.
    SaveFileReply AskSaveFile(const SaveFileQuestion& question) override {
        prompt = question.prompt;
        proposed = question.proposedName;
        return SaveFileReply{!choose.empty(), choose, replacing};
    }
    ExportReply AskExport(const ExportQuestion&) override { return {}; }
    ExporterSettingsReply AskExporterSettings(const ExporterSettingsQuestion&) override {
        return {};
    }

    // The test sets the folder, the chosen path and the replacing flag. The other fields are
    // results and are not cleared between calls, so a second dialog adds to the names shown by the
    // first.
    std::filesystem::path folder;
    std::string choose;
    bool replacing = false;
    std::vector<std::uint32_t> types;
    std::set<std::string> shown;
    QImage preview;
    bool previewed = false;
    FilePreview facts;
    bool described = false;
    std::string prompt, proposed;
};

// A movie file of two frames, red then blue, whose poster is the blue one.
void WriteMovie(const std::filesystem::path& path) {
    Movie movie = NewMovie(newMovieActive);
    // Track sizes are 16.16 fixed-point numbers, so 8 pixels are written as 8 << 16.
    Track track = NewMovieTrack(movie, 8 << 16, 4 << 16, 0);
    Media media = NewTrackMedia(track, VideoMediaType, 600);
    long description = 0;
    // A failed ASSERT here returns from this helper only and the calling test goes on, though it
    // is marked as failed.
    ASSERT_EQ(AddMediaSampleDescription(media, MakeRawVideoDescription(8, 4), &description), noErr);
    for (int i = 0; i < 2; ++i) {
        std::vector<std::uint8_t> bytes(RawVideoFrameBytes(8, 4), 0);
        // Pixels are triples of red, green and blue. The first frame sets byte 0 of each triple
        // and the second sets byte 2, which gives pure red and then pure blue.
        for (std::size_t p = 0; p + 2 < bytes.size(); p += 3) bytes[p + (i == 0 ? 0 : 2)] = 255;
        // 60 units at the media's 600 a second make each frame last 0.1 s.
        ASSERT_EQ(AddMediaSample(media, bytes.data(), static_cast<std::uint32_t>(bytes.size()), 60,
                                 description, 0, nullptr),
                  noErr);
    }
    // Samples added to the media do not play until they are inserted into the track. The rate
    // fixed1 keeps their normal speed.
    ASSERT_EQ(InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), fixed1), noErr);
    // Time 60 is where the second frame starts, which makes the blue frame the poster.
    SetMoviePosterTime(movie, 60);
    FileSpec spec;
    // The file does not exist yet, so fnfErr is the right answer here. The spec is filled in all
    // the same and is used to create the file.
    ASSERT_EQ(NativePathNameToFSSpec(path.c_str(), &spec, 0), fnfErr);
    FlattenMovieData(movie, flattenAddMovieToDataFork, &spec, FOUR_CC("TVOD"), 0,
                     createMovieFileDeleteCurFile | createMovieFileDontCreateMovie);
    // FlattenMovieData returns no error code, so its outcome is read here.
    ASSERT_EQ(GetMoviesError(), noErr);
    DisposeMovie(movie);
}

// A copy of what the filter was told about one entry, kept so that the test can check it after the
// dialog has returned.
struct SeenEntry {
    std::string name;
    std::int32_t folderId;
    bool folder;
    OSType type;
};
// Global because the filter is a plain function with no argument for a context. A test that reads
// it must clear it first.
std::vector<SeenEntry> seen;
bool HideTextFiles(CInfoPBRec* entry) {
    // The name is a counted string: its first byte is the length and the characters follow, with
    // no reliance on a closing zero.
    seen.push_back({std::string(reinterpret_cast<char*>(entry->ioNamePtr + 1), entry->ioNamePtr[0]),
                    entry->ioDirID, (entry->ioFlAttrib & kioFlAttribDirMask) != 0, entry->fdType});
    const std::string name = seen.back().name;
    // True hides the entry. The length check keeps the subtraction from wrapping below zero, and
    // it means that a file named just .txt is shown.
    return name.size() > 4 && name.substr(name.size() - 4) == ".txt";
}

class StandardFile : public ::testing::Test {
  protected:
    void SetUp() override {
        EnsureGuiApplication();
        prompter.folder = scratch.path();
        SetStandardFilePrompter(&prompter);
    }
    // The registered pointer refers to a member of this fixture, so it must be withdrawn before
    // the fixture is destroyed.
    void TearDown() override { SetStandardFilePrompter(nullptr); }
    ScratchFolder scratch;
    BrowsingPrompter prompter;
};

TEST_F(StandardFile, OpenAsksTheFilterPerEntryAndPreviewsTheMoviesPosterFrame) {
    WriteMovie(scratch / "clip.mov");
    WriteWholeFile(scratch / "notes.txt", {'h', 'i'});
    std::filesystem::create_directory(scratch / "inner");
    prompter.choose = (scratch / "clip.mov").string();
    seen.clear();
    const OSType types[] = {FOUR_CC("MooV"), FOUR_CC("qtif")};
    StandardFileReply reply;
    StandardGetFilePreview(HideTextFiles, 2, types, &reply);
    ASSERT_TRUE(reply.sfGood);
    EXPECT_EQ(reply.sfType, FOUR_CC("MooV"));
    EXPECT_EQ(FileSpecPath(reply.sfFile), prompter.choose);
    // The check macros take their arguments by reference, which cannot bind to a packed field, so
    // a copy is compared.
    const std::int32_t parent = reply.sfFile.parID;  // a packed field: read by value
    EXPECT_EQ(parent, FolderIdOf(scratch.path().string())) << "the folder's real id";
    EXPECT_EQ(prompter.types, (std::vector<std::uint32_t>{FOUR_CC("MooV"), FOUR_CC("qtif")}));
    EXPECT_EQ(prompter.shown, (std::set<std::string>{"clip.mov", "inner"}));
    // Three entries were offered to the filter although only two were shown: the hidden text file
    // was asked about as well.
    ASSERT_EQ(seen.size(), 3u);
    for (const SeenEntry& entry : seen) {
        EXPECT_EQ(entry.folderId, FolderIdOf(scratch.path().string())) << entry.name;
        EXPECT_EQ(entry.folder, entry.name == "inner") << entry.name;
        if (entry.name == "clip.mov") {
            EXPECT_EQ(entry.type, FOUR_CC("MooV"));
        }
    }
    ASSERT_TRUE(prompter.previewed);
    ASSERT_FALSE(prompter.preview.isNull());
    EXPECT_LE(prompter.preview.width(), 40);
    // The middle of the picture is sampled and compared with loose limits, so scaling to the
    // preview size does not matter, while red and blue stay far apart.
    const QRgb middle =
        prompter.preview.pixel(prompter.preview.width() / 2, prompter.preview.height() / 2);
    EXPECT_GT(qBlue(middle), 200) << "the poster frame, not the first one";
    EXPECT_LT(qRed(middle), 60);
    // What the dialog says under the picture: 8 x 4 pixels, two frames of
    // 60/600 s, so 0.2 s at 10 frames a second.
    ASSERT_TRUE(prompter.described);
    EXPECT_FALSE(prompter.facts.picture.isNull());
    EXPECT_EQ(prompter.facts.width, 8);
    EXPECT_EQ(prompter.facts.height, 4);
    EXPECT_DOUBLE_EQ(prompter.facts.durationSeconds, 0.2);
    EXPECT_DOUBLE_EQ(prompter.facts.frameRate, 10.0);

    // A FileSpec made from the reply's folder and a bare name lands beside it.
    FileSpec beside;
    // The first byte is the length, 13 for HintPrefs.rtm. The hex escape ends there because H is
    // not a hex digit.
    const unsigned char name[] = "\x0dHintPrefs.rtm";
    EXPECT_EQ(FSMakeFSSpec(reply.sfFile.vRefNum, reply.sfFile.parID, name, &beside), fnfErr);
    EXPECT_EQ(FileSpecPath(beside), (scratch / "HintPrefs.rtm").string());
}

TEST_F(StandardFile, OpenWithoutPreviewAndCancelling) {
    WriteWholeFile(scratch / "notes.txt", {'h', 'i'});
    prompter.choose = (scratch / "notes.txt").string();
    StandardFileReply reply;
    // A count of -1 with no list asks for files of every type, which reaches the prompter as an
    // empty list.
    StandardGetFile(nullptr, -1, nullptr, &reply);
    EXPECT_TRUE(reply.sfGood);
    EXPECT_FALSE(prompter.previewed);
    EXPECT_TRUE(prompter.types.empty());
    // With nothing chosen the prompter cancels. The reply is reused and still says good from the
    // call before, so the check shows that cancelling overwrites it.
    prompter.choose.clear();
    StandardGetFile(nullptr, 0, nullptr, &reply);
    EXPECT_FALSE(reply.sfGood);
    SetStandardFilePrompter(nullptr);
    // A path is chosen again, so the refusal cannot come from an empty choice.
    prompter.choose = (scratch / "notes.txt").string();
    StandardGetFile(nullptr, 0, nullptr, &reply);
    EXPECT_FALSE(reply.sfGood) << "no prompter: cancelled";
}

TEST_F(StandardFile, SavePutsThePromptAndNameAndAnswersReplacing) {
    // The file is saved in a folder other than the one being browsed, so the folder id in the
    // reply has to come from the answer.
    std::filesystem::create_directory(scratch / "out");
    prompter.choose = (scratch / "out" / "movie.mov").string();
    prompter.replacing = true;
    StandardFileReply reply;
    // The length bytes are 14 for the prompt and 12 for the name. They must not show up in the
    // texts that the prompter receives.
    StandardPutFile(reinterpret_cast<const unsigned char*>("\x0eSave Movie as:"),
                    reinterpret_cast<const unsigned char*>("\x0cuntitled.mov"), &reply);
    EXPECT_EQ(prompter.prompt, "Save Movie as:");
    EXPECT_EQ(prompter.proposed, "untitled.mov");
    ASSERT_TRUE(reply.sfGood);
    EXPECT_TRUE(reply.sfReplacing);
    const std::int32_t parent = reply.sfFile.parID;  // a packed field: read by value
    EXPECT_EQ(parent, FolderIdOf((scratch / "out").string()));
    EXPECT_EQ(FileSpecPath(reply.sfFile), prompter.choose);
}

}  // namespace
