// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "win/qt/file_type_filter.h"

#include <string>
#include <vector>

namespace {

// Checks the Qt name filter strings that NameFiltersOfTypes builds from a list of four-character
// type codes. Rows of FilterCase pair the input codes with the exact strings expected, in order,
// and one parameterized test compares them. Code packs a literal with its first character in the
// highest byte, so "MooV" becomes 0x4D6F6F56; its array size of 5 counts the terminating null, so
// "KVD " needs its trailing space to compile.
constexpr FileTypeCode Code(const char (&text)[5]) {
    return (FileTypeCode(static_cast<unsigned char>(text[0])) << 24) |
           (FileTypeCode(static_cast<unsigned char>(text[1])) << 16) |
           (FileTypeCode(static_cast<unsigned char>(text[2])) << 8) |
           FileTypeCode(static_cast<unsigned char>(text[3]));
}

struct FilterCase {
    // Becomes the suffix of the generated test's name, so it must be unique among the rows and
    // hold only letters, digits or underscores.
    const char* name;
    std::vector<FileTypeCode> types;
    std::vector<std::string> filters;
};

class NameFiltersTest : public testing::TestWithParam<FilterCase> {};

TEST_P(NameFiltersTest, ListsTheTypesThenEveryFile) {
    EXPECT_EQ(NameFiltersOfTypes(GetParam().types), GetParam().filters);
}

// The combined "Supported files" line is expected only where two or more different known types
// remain: MooV with qtif gets one, while MooV given twice, or the unknown abcd beside PNGf, counts
// as a single type and gets none.
INSTANTIATE_TEST_SUITE_P(
    Types, NameFiltersTest,
    testing::Values(
        FilterCase{"NoTypesListEveryFile", {}, {"All files (*)"}},
        FilterCase{"MoviesAndQuickTimeImages",
                   {Code("MooV"), Code("qtif")},
                   {"Supported files (*.mov *.qt *.qtif *.qti)", "Movies (*.mov *.qt)",
                    "QuickTime images (*.qtif *.qti)", "All files (*)"}},
        FilterCase{
            "ClipsAlone", {Code("KVD ")}, {"Kazmo Video Data clips (*.kvd)", "All files (*)"}},
        FilterCase{
            "EveryImageType",
            {Code("BMPf"), Code("PNGf"), Code("JPEG"), Code("GIFf"), Code("TIFF"), Code("PICT")},
            {"Supported files (*.bmp *.png *.jpg *.jpeg *.jpe *.gif *.tif *.tiff *.pict "
             "*.pct *.pic)",
             "BMP images (*.bmp)", "PNG images (*.png)", "JPEG images (*.jpg *.jpeg *.jpe)",
             "GIF images (*.gif)", "TIFF images (*.tif *.tiff)", "PICT images (*.pict *.pct *.pic)",
             "All files (*)"}},
        FilterCase{"RepeatedTypeListedOnce",
                   {Code("MooV"), Code("MooV")},
                   {"Movies (*.mov *.qt)", "All files (*)"}},
        FilterCase{"UnknownTypeIsPassedOver",
                   {Code("abcd"), Code("PNGf")},
                   {"PNG images (*.png)", "All files (*)"}}),
    [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

}  // namespace
