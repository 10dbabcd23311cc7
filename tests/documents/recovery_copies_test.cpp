// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery copies of movies with unsaved changes, as the program writes them
// when a signal ends it, and the next start's message about them.

#include <filesystem>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "documents/edit_commands.h"
#include "documents/recovery_copies.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/movie/movies.h"
#include "shell/command_numbers.h"
#include "shell/window_lookups.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 20;

class RecoveryCopies : public DocumentTest {
  protected:
    fs::path Recovered() const { return stateHome() / "kazmo-clip-converter" / "recovered"; }
    std::vector<std::string> RecoveredMovies() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& e : fs::directory_iterator(Recovered(), error))
            if (e.path().extension() == ".mov") names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

// Each changed movie goes, whole, into a file of its own in the state
// folder (two of one name each into theirs); the user's file and the
// unchanged movies are left as they are; the next start names each copy
// once.
TEST_F(RecoveryCopies, EveryChangedMovieIsCopiedAndTheNextStartSaysWhere) {
    const auto walk = MakeMovie("walk.mov", kFrames);
    const auto twin = folder.path() / "twin";
    fs::create_directory(twin);
    const auto walkTwin = twin / "walk.mov";
    fs::copy_file(walk, walkTwin);
    const auto still = MakeMovie("still.mov", kFrames, "testsrc2");
    const std::vector<char> walkBytes = FileBytes(walk);
    const std::vector<std::string> frames = DecodedFrames(walk);
    Start();
    HWND first = OpenFile(walk);
    HWND second = OpenFile(walkTwin);
    HWND unchanged = OpenFile(still);
    ASSERT_TRUE(first && second && unchanged);
    CutFrames(first, 5, 5);
    CutFrames(second, 0, 10);
    ASSERT_TRUE(Record(first)->isDirty && Record(second)->isDirty);

    EXPECT_EQ(WriteRecoveryCopies(), 2);
    ASSERT_EQ(RecoveredMovies(), (std::vector<std::string>{"walk 2.mov", "walk.mov"}));
    EXPECT_EQ(FileBytes(walk), walkBytes) << "the user's file is never written";
    // Which window went first depends on the z-order: each copy holds one
    // of the two edits, whole.
    std::vector<std::vector<std::string>> copies = {DecodedFrames(Recovered() / "walk.mov"),
                                                    DecodedFrames(Recovered() / "walk 2.mov")};
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b) { return a.size() < b.size(); });
    EXPECT_EQ(copies[0], Slice(frames, 10, 10));
    EXPECT_EQ(copies[1], Joined(Slice(frames, 0, 5), Slice(frames, 10, 10)));

    const std::size_t before = prompter.asked().size();
    prompter.ExpectMessageBox(IDOK);
    ReportRecoveredMovies();
    ASSERT_EQ(prompter.asked().size(), before + 1);
    EXPECT_EQ(prompter.asked().back().kind, QuestionKind::kMessageBox);
    const std::string said = prompter.asked().back().text;
    for (const char* path : {"walk.mov", "walk 2.mov"})
        EXPECT_NE(said.find((Recovered() / path).string()), std::string::npos) << said;
    EXPECT_EQ(said.find("still"), std::string::npos) << said;
    // Said once: a later start asks nothing, and the copies stay.
    ReportRecoveredMovies();
    EXPECT_EQ(prompter.asked().size(), before + 1);
    EXPECT_EQ(RecoveredMovies().size(), 2u);
}

TEST_F(RecoveryCopies, WithNothingChangedNothingIsWrittenNorSaid) {
    const auto walk = MakeMovie("walk.mov", kFrames);
    Start();
    ASSERT_NE(OpenFile(walk), nullptr);
    EXPECT_EQ(WriteRecoveryCopies(), 0);
    EXPECT_FALSE(fs::exists(Recovered()));
    const std::size_t before = prompter.asked().size();
    ReportRecoveredMovies();
    EXPECT_EQ(prompter.asked().size(), before);
}

// Without XDG_STATE_HOME (or with a relative one) the copies go under
// ~/.local/state.
TEST(RecoveryFolder, FollowsTheStateHomeConvention) {
    struct Case {
        const char* state;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/s", "/h", "/s/kazmo-clip-converter/recovered/"},
        {"/s/", "/h", "/s/kazmo-clip-converter/recovered/"},
        {nullptr, "/h", "/h/.local/state/kazmo-clip-converter/recovered/"},
        {"relative", "/h", "/h/.local/state/kazmo-clip-converter/recovered/"},
        {nullptr, nullptr, ""},
    };
    ScopedEnvironment environment;
    for (const Case& c : cases) {
        environment.Set("XDG_STATE_HOME", c.state);
        environment.Set("HOME", c.home);
        EXPECT_EQ(RecoveryFolder(), c.expected) << (c.state ? c.state : "(unset)");
    }
}
