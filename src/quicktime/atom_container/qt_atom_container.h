// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quicktime/base/four_char_code.h"
#include "quicktime/base/service_status.h"
#include "quicktime/memory/handles.h"

// QT atom containers: the settings blocks export components give and take.
// A block is 10 zero bytes and a 16-bit lock count, then one root atom
// ('sean', id 1). Each atom has a 20-byte header (size, type, id, 16-bit
// reserved, 16-bit child count, 32-bit reserved) and holds either children
// or data; sizes include the header and every descendant; all values are
// big-endian.

using QTAtomContainer = Handle;
using QTAtomType = OSType;
using QTAtomID = std::int32_t;

inline constexpr QTAtomType kQTAtomContainerRoot = FOUR_CC("sean");
// A block that is not an atom container, or whose atoms do not add up.
inline constexpr OSErr kAtomContainerDamagedErr = paramErr;

struct QTAtomNode {
    QTAtomType type = 0;
    QTAtomID id = 1;
    std::vector<std::uint8_t> data;  // a leaf's bytes (empty for a parent)
    std::vector<QTAtomNode> children;

    // The first child of that type and id; null when absent.
    const QTAtomNode* Child(QTAtomType childType, QTAtomID childId = 1) const;
    QTAtomNode& AddChild(QTAtomType childType, QTAtomID childId = 1);
    // A leaf child holding a big-endian 32-bit value.
    void AddU32(QTAtomType childType, std::uint32_t value, QTAtomID childId = 1);
    // The 32-bit value of a leaf child; false when absent or not 4 bytes.
    bool U32Of(QTAtomType childType, std::uint32_t& value, QTAtomID childId = 1) const;
};

// Limits a block from outside must keep.
inline constexpr int kMaxAtomDepth = 16;
inline constexpr std::size_t kMaxAtomCount = 4096;

// Parses a whole block into `root` (the 'sean' atom). The block must be
// exactly one container: the header, then one root atom filling the rest.
// Every size is checked against what remains before anything is kept;
// nesting deeper than kMaxAtomDepth or more than kMaxAtomCount atoms is
// refused. On any fault the answer is kAtomContainerDamagedErr and `root`
// is unchanged.
[[nodiscard]] OSErr ParseQTAtomContainer(const std::uint8_t* bytes, std::size_t size,
                                         QTAtomNode& root);

// The block for a tree whose root is `root` (its type is written as 'sean'
// and its id as 1 whatever they hold).
std::vector<std::uint8_t> SerializeQTAtomContainer(const QTAtomNode& root);

// The same through handles: a new handle holding the block (null when
// memory runs out), and the parse of a handle's block (-50 for a null or
// released handle).
QTAtomContainer NewQTAtomContainerFrom(const QTAtomNode& root);
[[nodiscard]] OSErr ParseQTAtomContainerHandle(QTAtomContainer container, QTAtomNode& root);
// Releases a container made by an exporter.
[[nodiscard]] OSErr QTDisposeAtomContainer(QTAtomContainer container);
