// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The atom-tree dump of a small movie we write is compared with a golden
// text, so a change of the bytes we write shows which atom changed.
#include "quicktime/atoms/atom_dump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "movie/movie_test_support.h"
#include "quicktime/atoms/movie_reader.h"
#include "support/scratch_folder.h"

namespace {

const std::filesystem::path kGolden =
    std::filesystem::path(KAZMO_MOVIE_GOLDEN_DIR) / "raw_movie.atoms.txt";

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AtomDump : public testing::Test {
  protected:
    // Three 4x2 'raw ' frames, saved as Save As does.
    std::vector<std::uint8_t> SmallMovieFile() {
        Movie movie = MakeRawMovie(4, 2, 3, 10);
        EXPECT_EQ(SaveMovieAs(movie, folder / "small.mov"), noErr);
        DisposeMovie(movie);
        return ReadWholeFile(folder / "small.mov");
    }

    FixedMovieFileClock clock;
    ScratchFolder folder;
};

TEST_F(AtomDump, OfASmallMovieMatchesItsGoldenText) {
    const std::string dump = DumpAtomTree(MemoryDataSource(SmallMovieFile()));
    EXPECT_EQ(dump, ReadText(kGolden)) << "the dump now reads:\n" << dump;
}

// A movie header with four bytes past its fields is read all the same, and
// both the reader and the dump say so.
TEST_F(AtomDump, AFixedLayoutAtomWithBytesPastItsFieldsIsReadAndNoted) {
    std::vector<std::uint8_t> bytes = SmallMovieFile();
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t moov = text.find("moov") - 4, mvhd = text.find("mvhd") - 4;
    ASSERT_LT(moov, mvhd);
    auto grow = [&](std::size_t at) {
        std::uint32_t size =
            (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
        size += 4;
        for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(size >> (24 - 8 * i));
    };
    const std::uint32_t mvhdSize = (bytes[mvhd + 2] << 8) | bytes[mvhd + 3];
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(mvhd + mvhdSize), 4, 0);
    grow(moov);
    grow(mvhd);

    std::unique_ptr<MovieObject> movie;
    MovieReadReport report;
    ASSERT_EQ(ReadMovie(std::make_shared<MemoryDataSource>(bytes), movie, &report), noErr)
        << report.what;
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_EQ(report.notes[0], "'mvhd' at " + std::to_string(mvhd) + " (+4 bytes past its fields)");
    EXPECT_EQ(movie->timeScale, 10);
    const std::string dump = DumpAtomTree(MemoryDataSource(bytes));
    EXPECT_NE(dump.find("(+4 bytes past its fields)"), std::string::npos) << dump;
    // Nothing else is noted in a file we wrote.
    MovieReadReport clean;
    ASSERT_EQ(ReadMovie(std::make_shared<MemoryDataSource>(SmallMovieFile()), movie, &clean),
              noErr);
    EXPECT_TRUE(clean.notes.empty());
}

}  // namespace
