// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/toolbox/dialog_template.h"

#include "quicktime/atoms/byte_reader.h"

namespace {

// Converts a dialog description to the stored template bytes and back. Writing appends the fields
// in order; reading takes them in the same order from one ByteReader, whose state is checked
// before what was read is accepted, and gives none at the first mismatch. The constant caps how
// many items a template may declare when read.
constexpr std::size_t kMostItems = 256;

// High byte first; a coordinate of -2 is 0xFFFE and is written as FF FE.
void PutU16(std::vector<std::uint8_t>& out, std::int16_t value) {
    out.push_back(static_cast<std::uint8_t>((static_cast<std::uint16_t>(value) >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) & 0xFF));
}

void PutRect(std::vector<std::uint8_t>& out, const Rect& r) {
    PutU16(out, r.top);
    PutU16(out, r.left);
    PutU16(out, r.bottom);
    PutU16(out, r.right);
}

// The length is one byte, so a longer text is cut: 300 characters are stored as the count 255 and
// the first 255 of them.
void PutCounted(std::vector<std::uint8_t>& out, const std::string& text) {
    const std::size_t length = std::min<std::size_t>(text.size(), 255);
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

Rect GetRect(ByteReader& in) {
    Rect r;
    r.top = in.S16();
    r.left = in.S16();
    r.bottom = in.S16();
    r.right = in.S16();
    return r;
}

std::string GetCounted(ByteReader& in) {
    const std::uint8_t length = in.U8();
    const std::vector<std::uint8_t> bytes = in.Bytes(length);
    return std::string(bytes.begin(), bytes.end());
}

// The disable flag is masked off first: 132 is 128 + 4, a disabled push button, and passes; 5
// matches no case and fails.
bool KnownKind(std::int16_t kind) {
    switch (kind & ~itemDisable) {
        case userItem:
        case ctrlItem + btnCtrl:
        case ctrlItem + resCtrl:
        case statText:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::vector<std::uint8_t> WriteDialogTemplate(const DialogDescription& description) {
    std::vector<std::uint8_t> out;
    PutRect(out, description.bounds);
    PutCounted(out, description.title);
    PutU16(out, static_cast<std::int16_t>(description.items.size()));
    for (const DialogItemDescription& item : description.items) {
        out.push_back(static_cast<std::uint8_t>(item.kind));
        PutRect(out, item.box);
        PutCounted(out, item.text);
    }
    return out;
}

std::optional<DialogDescription> ReadDialogTemplate(const std::vector<std::uint8_t>& bytes) {
    ByteReader in(bytes.data(), bytes.size(), 0);
    DialogDescription description;
    description.bounds = GetRect(in);
    description.title = GetCounted(in);
    const std::uint16_t count = in.U16();
    // The smallest item takes 10 bytes: kind 1, box 8, text length 1. Testing the count against
    // that turns away an impossible one before the loop; 3 items need at least 30 bytes.
    if (!in.ok() || count > kMostItems || !in.Fits(count, 10, "dialog items")) return std::nullopt;
    for (std::uint16_t i = 0; i < count; ++i) {
        DialogItemDescription item;
        item.kind = in.U8();
        item.box = GetRect(in);
        item.text = GetCounted(in);
        if (!in.ok() || !KnownKind(item.kind) || EmptyRect(&item.box)) return std::nullopt;
        description.items.push_back(std::move(item));
    }
    if (!in.ok() || !in.atEnd() || EmptyRect(&description.bounds)) return std::nullopt;
    return description;
}
