// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atom_container/qt_atom_container.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns small atom trees into bytes, parses them back, and checks that damaged blocks are refused
// without touching the caller's tree. The tree built here is the shared input, and the damage
// table patches its bytes at fixed offsets: container header at 0, root at 12, first child at 32.
// A change to the tree therefore means checking those offsets and the expected size again. A
// second builder makes chains of atoms, one inside the other, to try the nesting limit.
QTAtomNode SampleTree() {
    QTAtomNode root;
    root.type = kQTAtomContainerRoot;
    root.AddU32(FOUR_CC("pkts"), 1450);
    QTAtomNode& tracks = root.AddChild(FOUR_CC("trks"));
    tracks.AddU32(FOUR_CC("trak"), 1, 1);
    tracks.AddU32(FOUR_CC("trak"), 0, 2);
    return root;
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v >> 24);
    b[at + 1] = std::uint8_t(v >> 16);
    b[at + 2] = std::uint8_t(v >> 8);
    b[at + 3] = std::uint8_t(v);
}

TEST(QTAtomContainer, RoundTripKeepsTypesIdsAndDataWithSizesThatAddUp) {
    const std::vector<std::uint8_t> bytes = SerializeQTAtomContainer(SampleTree());
    // Container header, root, a leaf of 4, a parent with two leaves of 4.
    ASSERT_EQ(bytes.size(), 12u + 20 + 24 + 20 + 24 + 24);
    // The block is 124 bytes, so the root's size is 112 and fits the last byte of its big-endian
    // field. A root of 256 bytes or more could not be checked through this one byte.
    EXPECT_EQ(bytes[12 + 3], bytes.size() - 12);  // root size
    QTAtomNode root;
    ASSERT_EQ(ParseQTAtomContainer(bytes.data(), bytes.size(), root), noErr);
    std::uint32_t value = 0;
    ASSERT_TRUE(root.U32Of(FOUR_CC("pkts"), value));
    EXPECT_EQ(value, 1450u);
    const QTAtomNode* tracks = root.Child(FOUR_CC("trks"));
    ASSERT_NE(tracks, nullptr);
    // `value` still holds 1450 here, so the 0 below shows that the lookup wrote to it and picked
    // id 2, not id 1.
    ASSERT_TRUE(tracks->U32Of(FOUR_CC("trak"), value, 2));
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(SerializeQTAtomContainer(root), bytes);
}

TEST(QTAtomContainer, HandlesCarryTheSameBlock) {
    QTAtomContainer handle = NewQTAtomContainerFrom(SampleTree());
    ASSERT_NE(handle, nullptr);
    QTAtomNode root;
    ASSERT_EQ(ParseQTAtomContainerHandle(handle, root), noErr);
    EXPECT_NE(root.Child(FOUR_CC("trks")), nullptr);
    EXPECT_EQ(QTDisposeAtomContainer(handle), noErr);
    EXPECT_EQ(ParseQTAtomContainerHandle(handle, root), paramErr);
}

struct DamagedCase {
    // Becomes part of the gtest test name, so it must be unique in the table and made of letters
    // and digits.
    const char* name;
    void (*damage)(std::vector<std::uint8_t>&);
};

class DamagedBlock : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedBlock, IsRefusedAndTheTreeStaysAsItWas) {
    std::vector<std::uint8_t> bytes = SerializeQTAtomContainer(SampleTree());
    GetParam().damage(bytes);
    QTAtomNode root;
    // A recognizable tree, unlike anything in the block, so that a parser filling `root` before it
    // has checked everything would show.
    root.type = FOUR_CC("keep");
    root.AddU32(FOUR_CC("old "), 7);
    EXPECT_EQ(ParseQTAtomContainer(bytes.data(), bytes.size(), root), kAtomContainerDamagedErr);
    EXPECT_EQ(root.type, FOUR_CC("keep"));
    ASSERT_EQ(root.children.size(), 1u);
}

std::vector<std::uint8_t> Nested(int depth) {
    QTAtomNode root;
    root.type = kQTAtomContainerRoot;
    QTAtomNode* node = &root;
    // `node` moves down to the child just added, so `depth` counts the atoms below the root.
    for (int i = 0; i < depth; ++i) node = &node->AddChild(FOUR_CC("nest"));
    node->data = {1};
    return SerializeQTAtomContainer(root);
}

const DamagedCase kDamaged[] = {
    {"Empty", [](std::vector<std::uint8_t>& b) { b.clear(); }},
    {"OnlyTheHeader", [](std::vector<std::uint8_t>& b) { b.resize(12); }},
    {"Truncated", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 3); }},
    {"TrailingBytes", [](std::vector<std::uint8_t>& b) { b.push_back(0); }},
    {"HeaderNotZero", [](std::vector<std::uint8_t>& b) { b[3] = 1; }},
    {"RootOfAnotherType", [](std::vector<std::uint8_t>& b) { Put32(b, 16, FOUR_CC("moov")); }},
    {"RootSizeBeyondTheBlock", [](std::vector<std::uint8_t>& b) { Put32(b, 12, 0x7FFFFFF0); }},
    {"ChildSizeBelowItsHeader", [](std::vector<std::uint8_t>& b) { Put32(b, 32, 8); }},
    {"ChildSizeBeyondItsParent", [](std::vector<std::uint8_t>& b) { Put32(b, 32, 0x10000); }},
    {"MoreChildrenThanBytes",
     [](std::vector<std::uint8_t>& b) {
         // The root's child count becomes 65535, though its 112 bytes hold two children.
         b[12 + 14] = 0xFF;
         b[12 + 15] = 0xFF;
     }},
    {"NestedTooDeep", [](std::vector<std::uint8_t>& b) { b = Nested(kMaxAtomDepth + 2); }},
    {"NotAContainerAtAll",
     [](std::vector<std::uint8_t>& b) {
         const std::string text = "<settings packet=1450/>......................";
         b.assign(text.begin(), text.end());
     }},
};

INSTANTIATE_TEST_SUITE_P(QTAtomContainer, DamagedBlock, testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QTAtomContainer, NestingUpToTheLimitIsRead) {
    const std::vector<std::uint8_t> bytes = Nested(kMaxAtomDepth);
    QTAtomNode root;
    EXPECT_EQ(ParseQTAtomContainer(bytes.data(), bytes.size(), root), noErr);
}

}  // namespace
