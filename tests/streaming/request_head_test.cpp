// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming/request_head.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives JudgeRequestHead the bytes a connection has delivered so far, with a limit of 64, and
// compares the verdict: incomplete, complete or refused. Each row of the table runs as a test of
// its own.
struct HeadCase {
    const char* name;
    std::string received;
    RequestHead expected;
};

class RequestHeads : public testing::TestWithParam<HeadCase> {};

// The server hears a connection out only while it may still be a request.
TEST_P(RequestHeads, AreJudgedOnWhatCameSoFar) {
    EXPECT_EQ(JudgeRequestHead(GetParam().received, 64), GetParam().expected);
}

// Around the limit, "G" and 63 more bytes make 64 and are still incomplete, while 65 are refused;
// 71 and the four line-end bytes are complete all the same, since a finished block outweighs the
// limit. ANul needs its explicit length, or the string would end at the null.
const HeadCase kHeadCases[] = {
    {"Nothing", "", RequestHead::kIncomplete},
    {"HalfALine", "OPTIONS rtsp://h/x RTSP/1.0\r\nCSeq", RequestHead::kIncomplete},
    {"AWholeHeaderBlock", "OPTIONS rtsp://h/x RTSP/1.0\r\nCSeq: 1\r\n\r\n", RequestHead::kComplete},
    {"BareLineFeeds", "OPTIONS * RTSP/1.0\nCSeq: 1\n\n", RequestHead::kComplete},
    {"ABodyAfterTheBlock", "SET_PARAMETER * RTSP/1.0\r\n\r\nbody", RequestHead::kComplete},
    {"ADigitFirst", "1OPTIONS * RTSP/1.0\r\n\r\n", RequestHead::kRefused},
    {"BinaryFirst", std::string("\x16\x03\x01", 3), RequestHead::kRefused},
    {"ANul", std::string("OPTIONS\0 * RTSP/1.0", 19), RequestHead::kRefused},
    {"AtTheLimit", "G" + std::string(63, 'x'), RequestHead::kIncomplete},
    {"PastTheLimit", "G" + std::string(64, 'x'), RequestHead::kRefused},
    {"WholeThoughPastTheLimit", "G" + std::string(70, 'x') + "\r\n\r\n", RequestHead::kComplete},
};

INSTANTIATE_TEST_SUITE_P(Cases, RequestHeads, testing::ValuesIn(kHeadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
