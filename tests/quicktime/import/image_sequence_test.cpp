// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/import/image_sequence.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/scratch_folder.h"

namespace {

// Checks which files ImageSequenceFrom gathers when one file of a folder is chosen. Each
// SequenceCase lists the files to create, the one chosen and the run expected back; the
// parameterized test builds them in a fresh scratch folder and compares full paths in order. Two
// separate tests cover digits in a folder's name and the limit on the number of files.
struct SequenceCase {
    const char* name;
    std::vector<std::string> present;  // files in the folder
    std::string chosen;
    std::vector<std::string> expected;
};

class ImageSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(ImageSequences, FollowTheNumbersOfTheChosenFile) {
    const SequenceCase& c = GetParam();
    ScratchFolder folder;
    for (const std::string& name : c.present) {
        // A trailing slash in a case's list asks for a folder instead of a file, so that a folder
        // can hold the next number's name.
        if (name.back() == '/')
            ::mkdir((folder / name).c_str(), 0700);
        else
            WriteWholeFile(folder / name, {1});
    }
    std::vector<std::string> expected;
    for (const std::string& name : c.expected) expected.push_back((folder / name).string());
    // The limit of 100 is far above the files in each case, so the naming rules alone end the run.
    EXPECT_EQ(ImageSequenceFrom((folder / c.chosen).string(), 100), expected);
}

// The next name is built from the number without zeros: img_09 leads to img_10, while temp_1 looks
// for temp_2 and does not accept temp_02.
INSTANTIATE_TEST_SUITE_P(
    Rules, ImageSequences,
    ::testing::Values(
        SequenceCase{"AnUnbrokenRun",
                     {"temp_1.bmp", "temp_2.bmp", "temp_3.bmp"},
                     "temp_1.bmp",
                     {"temp_1.bmp", "temp_2.bmp", "temp_3.bmp"}},
        SequenceCase{"AGapStopsIt",
                     {"temp_1.bmp", "temp_2.bmp", "temp_4.bmp"},
                     "temp_1.bmp",
                     {"temp_1.bmp", "temp_2.bmp"}},
        SequenceCase{"LeadingZerosAreNotFollowed",
                     {"temp_1.bmp", "temp_02.bmp", "temp_3.bmp"},
                     "temp_1.bmp",
                     {"temp_1.bmp"}},
        SequenceCase{"AChosenNumberWithZerosCountsOnWithout",
                     {"img_09.bmp", "img_10.bmp", "img_11.bmp"},
                     "img_09.bmp",
                     {"img_09.bmp", "img_10.bmp", "img_11.bmp"}},
        SequenceCase{"OtherPrefixesAndExtensionsAreIgnored",
                     {"temp_1.bmp", "tmp_2.bmp", "temp_2.png", "Temp_2.bmp", "temp_2.BMP"},
                     "temp_1.bmp",
                     {"temp_1.bmp"}},
        SequenceCase{"StartsWhereTheChoiceIs",
                     {"temp_1.bmp", "temp_2.bmp", "temp_3.bmp"},
                     "temp_2.bmp",
                     {"temp_2.bmp", "temp_3.bmp"}},
        SequenceCase{"NumbersPastNine",
                     {"f9.png", "f10.png", "f11.png"},
                     "f9.png",
                     {"f9.png", "f10.png", "f11.png"}},
        SequenceCase{
            "ANameWithoutANumberIsOne", {"still.bmp", "still1.bmp"}, "still.bmp", {"still.bmp"}},
        SequenceCase{"WithoutAnExtension", {"frame7", "frame8"}, "frame7", {"frame7", "frame8"}},
        SequenceCase{"AFolderOfTheNextNumberStopsIt", {"s1.bmp", "s2.bmp/"}, "s1.bmp", {"s1.bmp"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageSequences, AFolderNameWithDigitsIsNotANumber) {
    ScratchFolder folder;
    ::mkdir((folder / "take2").c_str(), 0700);
    WriteWholeFile(folder / "take2" / "shot.bmp", {1});
    // This is the name that would come next if the digits of the folder "take2" were counted, so
    // its presence makes the test meaningful.
    WriteWholeFile(folder / "take3", {1});
    const std::string chosen = (folder / "take2" / "shot.bmp").string();
    EXPECT_EQ(ImageSequenceFrom(chosen, 100), std::vector<std::string>{chosen});
}

TEST(ImageSequences, StopAtTheLimit) {
    ScratchFolder folder;
    // Five files without a gap, p1 to p5, so only the limit can end the run at three.
    for (int i = 1; i <= 5; ++i) WriteWholeFile(folder / ("p" + std::to_string(i)), {1});
    EXPECT_EQ(ImageSequenceFrom((folder / "p1").string(), 3).size(), 3u);
}

}  // namespace
