// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/packet_times.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t N = PacketTime::kNone;

struct TimesCase {
    const char* name;
    std::vector<PacketTime> packets;
    std::vector<std::int64_t> decode, duration, presentation;
    std::int64_t firstPresentation;
};

class PacketTimes : public ::testing::TestWithParam<TimesCase> {};

TEST_P(PacketTimes, BecomeSampleTimes) {
    const TimesCase& c = GetParam();
    const SampleTimes t = SampleTimesOf(c.packets, 10);
    EXPECT_EQ(t.decode, c.decode);
    EXPECT_EQ(t.duration, c.duration);
    EXPECT_EQ(t.presentation, c.presentation);
    EXPECT_EQ(t.firstPresentation, c.firstPresentation);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PacketTimes,
    ::testing::Values(
        // A transport stream: I P B B with both times, starting late.
        TimesCase{"BothTimesKept",
                  {{1010, 1000, 0}, {1040, 1010, 0}, {1020, 1020, 0}, {1030, 1030, 0}},
                  {0, 10, 20, 30},
                  {10, 10, 10, 20},
                  {10, 30, 0, 0},
                  10},
        // Matroska: presentation times only; decode times are made from
        // them in order, early enough that nothing shows before it decodes.
        TimesCase{"DecodeTimesMadeFromPresentation",
                  {{0, N, 10}, {30, N, 10}, {10, N, 10}, {20, N, 10}},
                  {0, 10, 20, 30},
                  {10, 10, 10, 20},
                  {10, 30, 0, 0},
                  10},
        // Decode times that go back are not trusted.
        TimesCase{"DecodeTimesGoingBack",
                  {{0, 0, 0}, {20, 20, 0}, {10, 10, 0}},
                  {0, 10, 20},
                  {10, 10, 20},
                  {10, 20, 0},
                  10},
        // No times at all: one frame's default duration each.
        TimesCase{
            "NoTimes", {{N, N, 0}, {N, N, 0}, {N, N, 0}}, {0, 10, 20}, {10, 10, 10}, {0, 0, 0}, 0},
        // The last picture shown is not the last decoded: the last sample
        // lasts until it has had its turn.
        TimesCase{"LastSampleCoversTheLastPictureShown",
                  {{0, 0, 0}, {30, 10, 0}, {20, 20, 0}},
                  {0, 10, 20},
                  {10, 10, 20},
                  {0, 20, 0},
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
