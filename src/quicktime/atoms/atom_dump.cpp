// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/atom_dump.h"

#include <vector>

#include "quicktime/atoms/atom.h"
#include "quicktime/atoms/atom_description.h"
#include "quicktime/atoms/edit_list_atom.h"
#include "quicktime/atoms/file_type_atom.h"
#include "quicktime/atoms/fragment_atoms.h"
#include "quicktime/atoms/handler_atom.h"
#include "quicktime/atoms/header_atoms.h"
#include "quicktime/atoms/movie_reader.h"
#include "quicktime/atoms/sample_description_atom.h"
#include "quicktime/atoms/sample_position_atoms.h"
#include "quicktime/atoms/time_to_sample_atom.h"
#include "quicktime/atoms/top_level_atoms.h"

namespace {

// Decides which payloads are read as a run of child atoms. A type listed here gets its children
// dumped one level deeper; a type not listed stays a single line, even if its payload holds atoms,
// as 'stsd' does.
bool IsContainer(FourCharCode type) {
    switch (type) {
        case FOUR_CC("moov"):
        case FOUR_CC("trak"):
        case FOUR_CC("mdia"):
        case FOUR_CC("minf"):
        case FOUR_CC("stbl"):
        case FOUR_CC("edts"):
        case FOUR_CC("dinf"):
        case FOUR_CC("mvex"):
        case FOUR_CC("moof"):
        case FOUR_CC("traf"):
        case FOUR_CC("gmhd"):
            return true;
        default:
            return false;
    }
}

// Each known leaf atom's describer, beside its reader in the atom's file.
constexpr struct {
    FourCharCode type;
    AtomDescriber describe;
} kDescribers[] = {
    {FOUR_CC("ftyp"), DescribeFileTypeAtom},
    {FOUR_CC("mvhd"), DescribeMovieHeaderAtom},
    {FOUR_CC("tkhd"), DescribeTrackHeaderAtom},
    {FOUR_CC("mdhd"), DescribeMediaHeaderAtom},
    {FOUR_CC("hdlr"), DescribeHandlerAtom},
    {FOUR_CC("elst"), DescribeEditListAtom},
    {FOUR_CC("stsd"), DescribeSampleDescriptionAtom},
    {FOUR_CC("stts"), DescribeTimeToSampleAtom},
    {FOUR_CC("ctts"), DescribeCompositionOffsetAtom},
    {FOUR_CC("stss"), DescribeSyncSampleAtom},
    {FOUR_CC("stsc"), DescribeSampleToChunkAtom},
    {FOUR_CC("stsz"), DescribeSampleSizeAtom},
    {FOUR_CC("stco"), DescribeChunkOffsetAtom},
    {FOUR_CC("co64"), DescribeWideChunkOffsetAtom},
    {FOUR_CC("trex"), DescribeTrackExtendsAtom},
    {FOUR_CC("tfhd"), DescribeTrackFragmentHeaderAtom},
    {FOUR_CC("tfdt"), DescribeTrackFragmentDecodeTimeAtom},
    {FOUR_CC("trun"), DescribeTrackRunAtom},
};

// The fields of a known leaf atom; empty for others.
std::string Fields(FourCharCode type, ByteReader r) {
    // The reader came in by value, so a describer moves only this copy and the caller can still
    // walk the same payload from its start. A type without an entry falls through to the empty
    // string.
    for (const auto& d : kDescribers) {
        if (d.type != type) continue;
        AtomFields fields;
        // The fields are kept in front of the damage note. Those past the fault show as zeros or
        // defaults, since a failed reader gives zeros.
        if (!d.describe(r, fields)) return fields.text() + " (damaged: " + r.failure() + ")";
        return fields.text() + BytesPastFields(r);
    }
    return {};
}

// Lists the atoms of one parent and calls itself for containers, with two spaces of indent a
// level. Each child has its own reader, so damage inside a child is reported at the end of that
// child's listing while this loop goes on to the next sibling.
void DumpChildren(ByteReader& parent, int depth, std::string& out) {
    AtomHeader h;
    ByteReader payload;
    while (NextAtom(parent, h, payload)) {
        // The code comes back in quotes, as 'trak', and substr(1, 4) takes the four characters
        // between them.
        out += std::string(2 * depth, ' ') + QuotedCode(h.type).substr(1, 4) + " " +
               std::to_string(h.size) + Fields(h.type, payload) + "\n";
        if (IsContainer(h.type)) DumpChildren(payload, depth + 1, out);
    }
    // The loop ends both at the parent's end and on a fault; only ok() tells them apart.
    if (!parent.ok())
        out += std::string(2 * depth, ' ') + "(damaged at " +
               std::to_string(parent.failureOffset()) + ": " + parent.failure() + ")\n";
}

}  // namespace

std::string BytesPastFields(const ByteReader& afterFields) {
    // A failed reader gets no note, because Fields reports the damage itself.
    if (!afterFields.ok() || afterFields.remaining() == 0) return {};
    return " (+" + std::to_string(afterFields.remaining()) + " bytes past its fields)";
}

// Walks the top-level atoms straight from the file and loads a payload into memory only when it
// has children or fields to show. From there on Fields and DumpChildren work on that buffer alone.
std::string DumpAtomTree(const DataSource& file) {
    std::string out;
    TopLevelAtoms atoms([&](std::uint64_t at, std::uint8_t* buffer,
                            std::size_t n) { return file.Read(at, buffer, n) == noErr; },
                        file.Size());
    TopLevelAtom a;
    std::vector<std::uint8_t> bytes;
    while (atoms.Next(a)) {
        const AtomHeader& h = a.header;
        out += QuotedCode(h.type).substr(1, 4) + " " + std::to_string(h.size) +
               (a.cutOff ? " (cut off at the end of the file)" : "");
        // Of the leaf atoms at top level only 'ftyp' is loaded, so an 'mdat' of any size costs one
        // line of text. The size limit must be tested before the resize below, as the size comes
        // from the file.
        const bool read = (IsContainer(h.type) || h.type == FOUR_CC("ftyp")) &&
                          a.payloadSize() <= kMaxMovieAtomSize;
        if (!read) {
            out += "\n";
            continue;
        }
        // The buffer is reused for each loaded atom, so readers over it hold only until the next
        // pass of the loop.
        bytes.resize(static_cast<std::size_t>(a.payloadSize()));
        if (file.Read(a.payloadOffset(), bytes.data(), bytes.size()) != noErr) {
            out += " (unreadable)\n";
            continue;
        }
        // Passing the payload's file offset makes the "damaged at" positions below count from the
        // start of the file, not of the buffer.
        ByteReader payload(bytes.data(), bytes.size(), a.payloadOffset());
        out += Fields(h.type, payload) + "\n";
        if (IsContainer(h.type)) DumpChildren(payload, 1, out);
    }
    if (!atoms.ok())
        out +=
            "(damaged at " + std::to_string(atoms.problemOffset()) + ": " + atoms.problem() + ")\n";
    return out;
}
