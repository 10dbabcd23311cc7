// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Annex B start codes to length-prefixed NAL units, the rewrite every H.264
// packet of a transport stream or an AVI file goes through.
#include "quicktime/demux/annex_b.h"

#include <gtest/gtest.h>

namespace {

TEST(AnnexB, EachUnitFollowsItsLengthWithoutStartCodesOrTrailingZeros) {
    struct Row {
        const char* name;
        std::vector<std::uint8_t> in;
        std::vector<std::uint8_t> out;
    };
    const Row rows[] = {
        {"ThreeByteStartCode", {0, 0, 1, 0x65, 7}, {0, 0, 0, 2, 0x65, 7}},
        {"FourByteStartCodesAndTwoUnits",
         {0, 0, 0, 1, 0x67, 1, 0, 0, 0, 1, 0x68, 2},
         {0, 0, 0, 2, 0x67, 1, 0, 0, 0, 2, 0x68, 2}},
        {"BytesBeforeTheFirstStartCodeAreDropped", {9, 1, 0, 0, 1, 5}, {0, 0, 0, 1, 5}},
        {"TrailingZerosEndTheUnit", {0, 0, 1, 5, 1, 0, 0}, {0, 0, 0, 2, 5, 1}},
        // Ones inside a unit that are not start codes.
        {"OnesInsideAUnit", {0, 0, 1, 1, 0, 1, 1, 1}, {0, 0, 0, 5, 1, 0, 1, 1, 1}},
        {"StartCodeAtTheVeryEnd", {0, 0, 1, 6, 0, 0, 1}, {0, 0, 0, 1, 6}},
        {"NoStartCode", {1, 1, 0, 0}, {}},
        {"EmptyUnitsAreLeftOut", {0, 0, 1, 0, 0, 1, 8}, {0, 0, 0, 1, 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::uint8_t> out;
        AppendLengthPrefixed(row.in.data(), row.in.size(), out);
        EXPECT_EQ(out, row.out);
    }
}

}  // namespace
