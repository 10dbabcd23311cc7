// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "shell/counted_string.h"

namespace {

// Converts text to counted strings and back, where the first byte holds the length and the
// characters follow it, so 255 is the most that fits. Reading by that length byte checks the
// stored characters without relying on a terminator. A null pointer gives null in both directions.
std::string Characters(const unsigned char* counted) {
    return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]);
}

struct CountedCase {
    const char* name;
    // A std::string can hold the embedded zero of the last row; c_str() then hands over all five
    // characters, of which only "ab" may be kept.
    std::string text;
    std::string kept;
};

class ToCounted : public ::testing::TestWithParam<CountedCase> {};

TEST_P(ToCounted, KeepsTheCharactersBeforeAZeroAndAtMost255) {
    const CountedString counted = ToCountedString(GetParam().text.c_str());
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(Characters(counted.get()), GetParam().kept);
    // And back, with its terminator.
    EXPECT_EQ(std::string(FromCountedString(counted.get()).get()), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ToCounted,
    ::testing::Values(CountedCase{"Empty", "", ""},
                      CountedCase{"Short", "Save Movie as:", "Save Movie as:"},
                      CountedCase{"Exactly255", std::string(255, 'a'), std::string(255, 'a')},
                      CountedCase{"LongerIsCut", std::string(300, 'b'), std::string(255, 'b')},
                      CountedCase{"StopsAtAZero", std::string("ab\0cd", 5), "ab"}),
    [](const ::testing::TestParamInfo<CountedCase>& info) { return std::string(info.param.name); });

TEST(CountedStrings, NoneGivesNone) {
    EXPECT_EQ(ToCountedString(nullptr), nullptr);
    EXPECT_EQ(FromCountedString(nullptr), nullptr);
}

}  // namespace
