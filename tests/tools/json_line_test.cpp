// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON lines of kvdconvert's events: any file name written so that a
// strict reader takes it and the name comes back byte for byte.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "json_line.h"

namespace {

// Checks the writing and the reading of JSON lines against exact text. A table of byte strings is
// quoted, compared, and read back as the value of a one-field object. The plain tests then take
// whole lines: fields written in order, escapes spelled in other ways, and input that must be
// refused.
struct QuotedCase {
    const char* name;
    std::string text;
    std::string quoted;
};

class JsonQuotedText : public testing::TestWithParam<QuotedCase> {};

TEST_P(JsonQuotedText, IsEscapedAndReadsBack) {
    EXPECT_EQ(JsonQuoted(GetParam().text), GetParam().quoted);
    std::map<std::string, std::string> fields;
    // The reader is given the table's text, not JsonQuoted's result, so a wrong writer cannot hide
    // a wrong reader.
    ASSERT_TRUE(ReadJsonObject("{\"clip\":" + GetParam().quoted + "}", fields));
    EXPECT_EQ(fields["clip"], GetParam().text);
}

const QuotedCase kQuoted[] = {
    {"Plain", "walk.kvd", "\"walk.kvd\""},
    {"QuoteAndBackslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
    {"LineEndsAndTab", "a\nb\rc\td", "\"a\\nb\\rc\\td\""},
    {"OtherControls", std::string("a\x01\x1f\x7f", 4), "\"a\\u0001\\u001f\\u007f\""},
    {"Nul", std::string("a\0b", 3), "\"a\\u0000b\""},
    {"Utf8", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa5",
     "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xa5\""},
    {"ByteThatIsNoUtf8", "a\xff.kvd", "\"a\\udcff.kvd\""},
    {"CutSequence", "a\xe2\x82", "\"a\\udce2\\udc82\""},
    {"OverlongSlash", "\xc0\xaf", "\"\\udcc0\\udcaf\""},
    {"EncodedSurrogate", "\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
    {"BeyondUnicode", "\xf4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
};

INSTANTIATE_TEST_SUITE_P(Names, JsonQuotedText, testing::ValuesIn(kQuoted),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonObjectLine, WritesFieldsInOrderAndNumbersBare) {
    const std::string line =
        JsonObject({{"event", "progress"}, {"fraction", "0.250", true}, {"clip", "a.kvd"}});
    EXPECT_EQ(line, "{\"event\":\"progress\",\"fraction\":0.250,\"clip\":\"a.kvd\"}");
    std::map<std::string, std::string> fields;
    ASSERT_TRUE(ReadJsonObject(line, fields));
    EXPECT_EQ(fields, (std::map<std::string, std::string>{
                          {"event", "progress"}, {"fraction", "0.250"}, {"clip", "a.kvd"}}));
}

TEST(JsonObjectLine, ReadsEscapesOtherWritersUse) {
    std::map<std::string, std::string> fields;
    ASSERT_TRUE(
        ReadJsonObject(" { \"a\" : \"\\u00e9\\/\\ud83c\\udfa5\" , \"b\":\"\\b\\f\" } ", fields));
    EXPECT_EQ(fields["a"], "\xc3\xa9/\xf0\x9f\x8e\xa5");
    EXPECT_EQ(fields["b"], "\b\f");
}

TEST(JsonObjectLine, RefusesWhatIsNoFlatObject) {
    for (const char* line :
         {"", "{", "[]", "{\"a\":\"b\"", "{\"a\":\"b\"} x", "{\"a\" \"b\"}", "{\"a\":\"\\q\"}",
          "{\"a\":\"\\u12\"}", "{\"a\":\"\\ud800\"}", "{\"a\":\"\\udfff\"}", "{\"a\":\"x\ny\"}",
          "{\"a\":}", "{\"a\":{\"b\":1}}"}) {
        std::map<std::string, std::string> fields;
        EXPECT_FALSE(ReadJsonObject(line, fields)) << line;
    }
}

}  // namespace
