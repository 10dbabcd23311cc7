// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atom_container/qt_atom_container.h"

#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/byte_reader.h"

namespace {

// Converts between the flat big-endian bytes of a settings block and a tree of QTAtomNode values.
// Parsing recurses with a reader cut to exactly one atom, so a child cannot read into its sibling;
// writing recurses over the same layout and fills in sizes last. The tree owns its bytes, so the
// block may be released once parsed.
constexpr std::size_t kContainerHeader = 12;  // 10 zero bytes, lock count
constexpr std::size_t kAtomHeader = 20;

// One instance is shared by the whole recursion, so the atom limit holds for the block and not per
// parent.
struct ParseState {
    std::size_t atoms = 0;
};

// Reads one atom that fills `reader` exactly.
bool ParseAtom(ByteReader& reader, int depth, ParseState& state, QTAtomNode& out) {
    // The root is at depth 0, so an atom at depth 16 still passes and one at 17 is refused.
    if (depth > kMaxAtomDepth || ++state.atoms > kMaxAtomCount) return false;
    const std::uint32_t size = reader.U32();
    out.type = reader.Code();
    out.id = reader.S32();
    reader.U16();  // reserved
    const std::uint16_t childCount = reader.U16();
    reader.U32();  // reserved
    // The size is compared with the header first because the unsigned subtraction would wrap. A
    // leaf with 4 data bytes has size 24, and 24 - 20 must equal the 4 bytes left.
    if (!reader.ok() || size < kAtomHeader || size - kAtomHeader != reader.remaining()) {
        return false;
    }
    if (childCount == 0) {
        out.data = reader.Bytes(reader.remaining());
        return reader.ok();
    }
    // Checked before the resize, so a large count in a small block is refused without allocating
    // nodes for it.
    if (!reader.Fits(childCount, kAtomHeader, "atom children")) return false;
    out.children.resize(childCount);
    for (QTAtomNode& child : out.children) {
        // The size is read from a copy because the child's reader must still begin at its own
        // header.
        ByteReader peek = reader;
        const std::uint32_t childSize = peek.U32();
        if (!peek.ok() || childSize < kAtomHeader || childSize > reader.remaining()) return false;
        ByteReader sub = reader.Sub(childSize);
        if (!ParseAtom(sub, depth + 1, state, child)) return false;
    }
    // Bytes left over after the last counted child make the atom invalid.
    return reader.ok() && reader.atEnd();
}

// Type and id come as arguments so that the root can be written with fixed ones. Data of a node
// that has children is not written.
void WriteAtom(AtomWriter& writer, const QTAtomNode& node, QTAtomType type, QTAtomID id) {
    const std::size_t start = writer.size();
    writer.U32(0);
    writer.Code(type);
    writer.U32(static_cast<std::uint32_t>(id));
    writer.U16(0);
    writer.U16(static_cast<std::uint16_t>(node.children.size()));
    writer.U32(0);
    if (node.children.empty()) {
        writer.Bytes(node.data);
    } else {
        for (const QTAtomNode& child : node.children)
            WriteAtom(writer, child, child.type, child.id);
    }
    // The size is known only after the descendants are written: a parent of one 4-byte leaf gets
    // 20 + 24 = 44.
    writer.Patch32(start, static_cast<std::uint32_t>(writer.size() - start));
}

}  // namespace

const QTAtomNode* QTAtomNode::Child(QTAtomType childType, QTAtomID childId) const {
    for (const QTAtomNode& child : children) {
        if (child.type == childType && child.id == childId) return &child;
    }
    return nullptr;
}

// Duplicates are not checked. The reference lasts only until the next child is added to this node,
// which may move the vector's elements.
QTAtomNode& QTAtomNode::AddChild(QTAtomType childType, QTAtomID childId) {
    QTAtomNode& child = children.emplace_back();
    child.type = childType;
    child.id = childId;
    return child;
}

void QTAtomNode::AddU32(QTAtomType childType, std::uint32_t value, QTAtomID childId) {
    QTAtomNode& child = AddChild(childType, childId);
    child.data = {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                  static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

bool QTAtomNode::U32Of(QTAtomType childType, std::uint32_t& value, QTAtomID childId) const {
    const QTAtomNode* child = Child(childType, childId);
    // On failure `value` keeps what the caller put there.
    if (!child || child->data.size() != 4 || !child->children.empty()) return false;
    value = (std::uint32_t(child->data[0]) << 24) | (std::uint32_t(child->data[1]) << 16) |
            (std::uint32_t(child->data[2]) << 8) | child->data[3];
    return true;
}

OSErr ParseQTAtomContainer(const std::uint8_t* bytes, std::size_t size, QTAtomNode& root) {
    if (!bytes || size < kContainerHeader + kAtomHeader) return kAtomContainerDamagedErr;
    // The lock count is part of these 12 bytes, so a block with a nonzero count is refused too.
    for (std::size_t i = 0; i < kContainerHeader; ++i) {
        if (bytes[i] != 0) return kAtomContainerDamagedErr;
    }
    ByteReader reader(bytes + kContainerHeader, size - kContainerHeader, kContainerHeader);
    // Parsed into a local and moved out after the last check, which keeps `root` unchanged on
    // failure.
    QTAtomNode parsed;
    ParseState state;
    if (!ParseAtom(reader, 0, state, parsed)) return kAtomContainerDamagedErr;
    if (parsed.type != kQTAtomContainerRoot || parsed.id != 1) return kAtomContainerDamagedErr;
    root = std::move(parsed);
    return noErr;
}

std::vector<std::uint8_t> SerializeQTAtomContainer(const QTAtomNode& root) {
    AtomWriter writer;
    writer.Zeros(kContainerHeader);
    WriteAtom(writer, root, kQTAtomContainerRoot, 1);
    return writer.Take();
}

QTAtomContainer NewQTAtomContainerFrom(const QTAtomNode& root) {
    const std::vector<std::uint8_t> bytes = SerializeQTAtomContainer(root);
    Handle handle = nullptr;
    // PtrToHand copies the bytes into a new handle, which then belongs to the caller.
    if (PtrToHand(bytes.data(), &handle, static_cast<Size>(bytes.size())) != noErr) return nullptr;
    return handle;
}

OSErr ParseQTAtomContainerHandle(QTAtomContainer container, QTAtomNode& root) {
    if (!container || !IsHandleValid(container)) return paramErr;
    const Size size = GetHandleSize(container);
    return ParseQTAtomContainer(reinterpret_cast<const std::uint8_t*>(*container),
                                static_cast<std::size_t>(size), root);
}

OSErr QTDisposeAtomContainer(QTAtomContainer container) {
    if (!container || !IsHandleValid(container)) return paramErr;
    DisposeHandle(container);
    // MemError reports the latest memory call, so nothing may come between it and the disposal.
    return MemError();
}
