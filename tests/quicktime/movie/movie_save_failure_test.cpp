// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Save (update in place) when the disk fills up: the file keeps a movie that
// every reader opens, and a later Save, once there is room again, works.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "movie/movie_test_support.h"
#include "quicktime/movie/movie_edits.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "support/scratch_folder.h"

namespace {

// Files may not grow past `bytes` while it lives: writes beyond fail as they
// do on a full disk (EFBIG instead of ENOSPC).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::uint64_t bytes) {
        previousSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        ::signal(SIGXFSZ, previousSignal_);
    }

  private:
    rlimit previous_{};
    sighandler_t previousSignal_;
};

struct SaveFailureCase {
    const char* name;
    std::int32_t flattenFlags;  // how the file was written first
    bool newMaterial;           // the Save also appends sample bytes
    std::uint64_t room;         // bytes the file may grow by during the failing Save
};

class MovieSaveFailureTest : public testing::TestWithParam<SaveFailureCase> {
  protected:
    FixedMovieFileClock clock;
    ScratchFolder folder;
};

TEST_P(MovieSaveFailureTest, AFullDiskLeavesAReadableFileAndALaterSaveWorks) {
    const SaveFailureCase& c = GetParam();
    const std::filesystem::path path = folder / "m.mov";
    Movie source = MakeRawMovie(16, 8, 4, 10);
    FileSpec spec;
    SetFileSpecPath(spec, path.string());
    Movie flat = FlattenMovieData(source, c.flattenFlags, &spec, 0, -1,
                                  static_cast<std::int32_t>(0x90000000u));
    ASSERT_EQ(GetMoviesError(), noErr);
    DisposeMovie(flat);
    const std::vector<std::uint8_t> before = ReadWholeFile(path);

    std::int16_t ref = 0;
    Movie opened = OpenMovie(path, fsRdWrPerm, &ref);
    ASSERT_NE(opened, nullptr);
    // A large user data item: the new movie atom no longer fits in the old one's place.
    std::vector<std::uint8_t> note(4096, 'n');
    ASSERT_EQ(AddUserDataBytes(GetMovieUserData(opened), note.data(),
                               static_cast<long>(note.size()), FOUR_CC("note")),
              noErr);
    if (c.newMaterial) {
        ASSERT_EQ(InsertMovieSegment(source, opened, 0, 4, 4), noErr);
    }

    OSErr failed;
    {
        FileSizeLimit limit(before.size() + c.room);
        failed = UpdateMovieResource(opened, ref, -1, nullptr);
    }
    EXPECT_NE(failed, noErr);
    EXPECT_EQ(CountTopLevelAtoms(path, FOUR_CC("moov")), 1);
    if (!c.newMaterial) {
        EXPECT_EQ(ReadWholeFile(path), before);
    }
    auto streams = ProbeStreams(path);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["nb_read_frames"], "4");

    // Room again: the same Save now succeeds and writes the new state.
    ASSERT_EQ(UpdateMovieResource(opened, ref, -1, nullptr), noErr);
    EXPECT_EQ(CountTopLevelAtoms(path, FOUR_CC("moov")), 1);
    streams = ProbeStreams(path);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]["nb_read_frames"], c.newMaterial ? "8" : "4");
    DisposeMovie(opened);
    DisposeMovie(source);
    EXPECT_EQ(CloseMovieFile(ref), noErr);

    Movie again = OpenMovie(path, fsRdPerm, &ref);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(CountUserDataType(GetMovieUserData(again), FOUR_CC("note")), 1);
    DisposeMovie(again);
    EXPECT_EQ(CloseMovieFile(ref), noErr);
}

// Room for the new media data (2 KiB of frames) but not for the movie atom
// after it; or no room at all.
const SaveFailureCase kSaveFailureCases[] = {
    {"FastStartMovieAtomToTheEnd", 0x41, false, 100},
    {"MovieAtomLastGrowsInPlace", 0x01, false, 100},
    {"NewMediaDataFitsMovieAtomDoesNot", 0x41, true, 2048},
    {"NewMediaDataDoesNotFit", 0x41, true, 100},
};

INSTANTIATE_TEST_SUITE_P(FullDisk, MovieSaveFailureTest, testing::ValuesIn(kSaveFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
