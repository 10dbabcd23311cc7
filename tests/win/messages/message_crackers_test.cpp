// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "win/message_crackers.h"

#include <gtest/gtest.h>

#include "win/win_styles.h"

// The crackers read back what their packers and the window layer's input
// put into wParam and lParam, signs included.

namespace {

// The name becomes the end of the test's name, so it must be unique in the suite and hold only
// letters and digits.
struct PointCase {
    const char* name;
    POINT point;
};

class PointParams : public ::testing::TestWithParam<PointCase> {};

// Each coordinate travels in 16 bits: -5 is packed as 0xFFFB and would come back as 65531 if the
// word were read unsigned.
TEST_P(PointParams, ReadBackWithTheirSigns) {
    const POINT point = GetParam().point;
    const POINT back = PointFromLParam(PointToLParam(point));
    EXPECT_EQ(back.x, point.x);
    EXPECT_EQ(back.y, point.y);
}

// 32767 and -32768 are the ends of a signed word; a coordinate beyond them cannot survive the
// round trip.
INSTANTIATE_TEST_SUITE_P(Points, PointParams,
                         ::testing::Values(PointCase{"Origin", {0, 0}},
                                           PointCase{"Positive", {640, 480}},
                                           PointCase{"LeftOfAndAboveTheScreen", {-5, -1}},
                                           PointCase{"LargestWords", {32767, -32768}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* name;
    KeyParams key;
};

class KeyFlags : public ::testing::TestWithParam<KeyCase> {};

// The virtual key goes in wParam, so it is handed to CrackKey beside the packed lParam, which
// carries the three flags.
TEST_P(KeyFlags, ReadBackAsPacked) {
    const KeyParams key = GetParam().key;
    const KeyParams back = CrackKey(key.virtualKey, KeyToLParam(key));
    EXPECT_EQ(back.virtualKey, key.virtualKey);
    EXPECT_EQ(back.altDown, key.altDown);
    EXPECT_EQ(back.wasDown, key.wasDown);
    EXPECT_EQ(back.released, key.released);
    // The low word of a key message's lParam is its repeat count.
    EXPECT_EQ(LOWORD(KeyToLParam(key)), 1) << "one stroke";
}

// The flags stand in the order altDown, wasDown, released. A release has wasDown set too, since a
// key must be down before it can come up.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyFlags,
    ::testing::Values(KeyCase{"FirstPress", {static_cast<UINT>(VK_SPACE), false, false, false}},
                      KeyCase{"Repeat", {static_cast<UINT>(VK_SPACE), false, true, false}},
                      KeyCase{"Release", {static_cast<UINT>(VK_SPACE), false, true, true}},
                      KeyCase{"AltF4", {static_cast<UINT>(VK_F4), true, false, false}},
                      KeyCase{"AltReleased", {static_cast<UINT>(VK_MENU), true, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// HTERROR is -2 and HTTRANSPARENT is -1, so the low word must be sign-extended; unsigned, -2 would
// read as 65534. The mouse message in the high word shows that the sign does not spill over into
// it.
TEST(MessageCrackers, HitCodesKeepTheirSign) {
    for (LRESULT hit : {HTERROR, HTTRANSPARENT, HTNOWHERE, HTCLIENT, HTCAPTION, HTBOTTOMRIGHT}) {
        const HitParams back = CrackHit(HitToLParam(hit, WM_LBUTTONDOWN));
        EXPECT_EQ(back.hitTest, hit);
        EXPECT_EQ(back.mouseMessage, WM_LBUTTONDOWN);
    }
}

TEST(MessageCrackers, CommandsSizesAndDefaultIds) {
    // The id 40002 is above 32767, so a signed reading of the low word would turn it into -25534.
    // The 1 in the high word marks an accelerator.
    const CommandParams command = CrackCommand(MAKEWPARAM(40002, 1), 0);
    EXPECT_EQ(command.id, 40002u);
    EXPECT_EQ(command.notification, 1u) << "from an accelerator";
    EXPECT_EQ(command.control, nullptr);

    const SizeParams size = CrackSize(SIZE_MAXIMIZED, MAKELPARAM(1024, 700));
    EXPECT_EQ(size.type, SIZE_MAXIMIZED);
    EXPECT_EQ(size.width, 1024);
    EXPECT_EQ(size.height, 700);

    // The answer must carry a mark besides the id; otherwise an id of 0 could not be told from the
    // plain 0 that means no default button.
    EXPECT_TRUE(CrackDefaultId(DefaultIdAnswer(0)).found) << "an id of 0 is still an id";
    EXPECT_EQ(CrackDefaultId(DefaultIdAnswer(IDCANCEL)).id, static_cast<UINT>(IDCANCEL));
    EXPECT_FALSE(CrackDefaultId(0).found);

    // The high word only tells whether the window is minimised. Testing the whole wParam would
    // take WA_INACTIVE with a 1 there for an activation.
    EXPECT_TRUE(IsActivating(MAKEWPARAM(WA_CLICKACTIVE, 1))) << "minimised, still activated";
    EXPECT_FALSE(IsActivating(MAKEWPARAM(WA_INACTIVE, 1)));
    // Windows uses the low four bits of a system command itself, so they have to be masked off
    // before comparing.
    EXPECT_EQ(SystemCommandOf(SC_CLOSE | 0x2), SC_CLOSE);
}

TEST(MessageCrackers, ParentNotifyNamesAChildOnlyForItsCreationOrDestruction) {
    // The address only supplies a non-null value to compare; it is never used as a window.
    int anything = 0;
    const auto handle = reinterpret_cast<LPARAM>(&anything);
    EXPECT_EQ(CrackParentNotify(WM_DESTROY, handle).child, reinterpret_cast<HWND>(handle));
    // A press gives the point in lParam, not a window.
    const ParentNotifyParams press = CrackParentNotify(WM_LBUTTONDOWN, MAKELPARAM(10, 20));
    EXPECT_EQ(press.event, WM_LBUTTONDOWN);
    EXPECT_EQ(press.child, nullptr);
}

}  // namespace
