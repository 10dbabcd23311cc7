/*
 * Walks a file's atoms and builds a text line for each one it reaches. DumpAtomTree steps through
 * the top level and loads a payload into memory only for containers and 'ftyp' within the size
 * limit. DumpChildren recurses over that buffer, and Fields decodes the leaf atoms it knows. The
 * readers passed down point into the one buffer owned by DumpAtomTree, so it must not be resized
 * until the recursion returns. Damage is written into the text at the place where it was met.
 */
#include "quicktime/atoms/atom_dump.h"

#include <cstdio>
#include <vector>

#include "quicktime/atoms/atom.h"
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

// Takes the bytes from the highest down and turns unprintable ones into dots, so 0x00000001 gives
// '....' in quotes. The result has six characters whatever the input, which the substr(1, 4) calls
// below rely on to strip the quotes.
std::string Code(FourCharCode c) {
    std::string s = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char ch = static_cast<char>((c >> shift) & 0xFF);
        s += ch >= 0x20 && ch < 0x7F ? ch : '.';
    }
    return s + "'";
}

// Divides by 2 to the power of fractionBits and keeps four significant digits: 0x18000 with 16
// bits gives 1.5, and 0x0100 with 8 bits gives 1. A whole part of five digits turns to exponent
// form, so 16384.0 prints as 1.638e+04.
std::string Fixed16(std::int64_t v, int fractionBits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", double(v) / double(1ll << fractionBits));
    return text;
}

// Lists types whose payload is walked as child atoms from its first byte. A type with fields of
// its own before its children does not belong here, since DumpChildren would take those fields for
// an atom header.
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

// The fields of a known leaf atom; empty for others.
std::string Fields(FourCharCode type, ByteReader r) {
    // The reader came in by value, so decoding here leaves the caller's payload at its start, and
    // DumpChildren can still walk it afterwards.
    std::string f;
    auto add = [&](const std::string& name, const std::string& value) {
        f += " " + name + " " + value;
    };
    // Two converters keep the sign right: n prints large 64-bit unsigned values without turning
    // them negative, and s keeps values such as a media time of -1 readable.
    auto n = [](std::uint64_t v) { return std::to_string(v); };
    auto s = [](std::int64_t v) { return std::to_string(v); };
    // The fields are added even when a reader fails, so the line shows what was decoded before the
    // damage note that ends it.
    bool ok = true;
    switch (type) {
        case FOUR_CC("ftyp"): {
            FileTypeAtom a;
            ok = ReadFileTypeAtom(r, a);
            add("brand", Code(a.majorBrand));
            add("minor", n(a.minorVersion));
            std::string brands;
            for (FourCharCode b : a.compatibleBrands)
                brands += (brands.empty() ? "" : ",") + Code(b);
            add("compatible", brands);
            break;
        }
        case FOUR_CC("mvhd"): {
            MovieHeaderAtom a;
            ok = ReadMovieHeaderAtom(r, a);
            add("created", n(a.creationTime));
            add("modified", n(a.modificationTime));
            add("scale", n(a.timeScale));
            add("duration", n(a.duration));
            add("rate", Fixed16(a.preferredRate, 16));
            add("volume", Fixed16(a.preferredVolume, 8));
            add("poster", s(a.posterTime));
            add("selection", s(a.selectionTime) + "+" + s(a.selectionDuration));
            add("next-track", n(a.nextTrackId));
            break;
        }
        case FOUR_CC("tkhd"): {
            TrackHeaderAtom a;
            ok = ReadTrackHeaderAtom(r, a);
            add("id", n(a.trackId));
            add("flags", n(a.flags));
            add("created", n(a.creationTime));
            add("duration", n(a.duration));
            add("layer", s(a.layer));
            add("volume", Fixed16(a.volume, 8));
            add("size", Fixed16(a.width, 16) + "x" + Fixed16(a.height, 16));
            break;
        }
        case FOUR_CC("mdhd"): {
            MediaHeaderAtom a;
            ok = ReadMediaHeaderAtom(r, a);
            add("created", n(a.creationTime));
            add("scale", n(a.timeScale));
            add("duration", n(a.duration));
            add("language", n(a.language));
            break;
        }
        case FOUR_CC("hdlr"): {
            HandlerAtom a;
            ok = ReadHandlerAtom(r, a);
            add("type", Code(a.componentType));
            add("subtype", Code(a.subtype));
            add("name", "\"" + a.name + "\"");
            break;
        }
        case FOUR_CC("elst"): {
            std::vector<EditListEntry> e;
            ok = ReadEditListAtom(r, e);
            add("entries", n(e.size()));
            // An entry of 600 units starting at media time 0 at normal speed prints as [600 from 0
            // at 1]; an empty segment shows "from -1".
            for (const EditListEntry& x : e)
                f += " [" + n(x.duration) + " from " + s(x.mediaTime) + " at " +
                     Fixed16(x.mediaRate, 16) + "]";
            break;
        }
        case FOUR_CC("stsd"): {
            std::vector<std::vector<std::uint8_t>> e;
            ok = ReadSampleDescriptionAtom(r, e);
            add("entries", n(e.size()));
            // The code sits in bytes 4 to 7 of an entry. An entry shorter than 8 bytes is still
            // counted above but gets no code here.
            for (const auto& x : e)
                if (x.size() >= 8) f += " " + Code(ByteReader(x.data() + 4, 4, 0).Code());
            break;
        }
        case FOUR_CC("stts"):
        case FOUR_CC("ctts"): {
            std::vector<SampleRun> runs;
            // Both tables decode into the same runs of count and value, so only the choice of
            // reader depends on the type.
            ok = type == FOUR_CC("stts") ? ReadTimeToSampleAtom(r, runs)
                                         : ReadCompositionOffsetAtom(r, runs);
            add("runs", n(runs.size()));
            // Long tables are cut to keep the dump at one line an atom: six runs print as four and
            // " ...", while the count above still says 6.
            for (std::size_t i = 0; i < runs.size() && i < 4; ++i)
                f += " [" + n(runs[i].count) + " x " + s(runs[i].value) + "]";
            if (runs.size() > 4) f += " ...";
            break;
        }
        case FOUR_CC("stss"): {
            std::vector<std::uint32_t> e;
            ok = ReadSyncSampleAtom(r, e);
            add("sync-samples", n(e.size()));
            break;
        }
        case FOUR_CC("stsc"): {
            std::vector<SampleToChunkEntry> e;
            ok = ReadSampleToChunkAtom(r, e);
            add("entries", n(e.size()));
            for (std::size_t i = 0; i < e.size() && i < 4; ++i)
                f += " [chunk " + n(e[i].firstChunk) + ": " + n(e[i].samplesPerChunk) + " of " +
                     n(e[i].descriptionIndex) + "]";
            if (e.size() > 4) f += " ...";
            break;
        }
        case FOUR_CC("stsz"): {
            SampleSizes z;
            ok = ReadSampleSizeAtom(r, UINT64_MAX, z);
            add("samples", n(z.count));
            // A zero constant size means the sizes are stored sample by sample, which prints as
            // "each".
            add("size", z.constantSize ? n(z.constantSize) : std::string("each"));
            break;
        }
        case FOUR_CC("stco"):
        case FOUR_CC("co64"): {
            std::vector<std::uint64_t> e;
            // The flag tells the reader that 'co64' holds 64-bit offsets where 'stco' holds 32-bit
            // ones; both end up in the same 64-bit vector.
            ok = ReadChunkOffsetAtom(r, type == FOUR_CC("co64"), e);
            add("chunks", n(e.size()));
            if (!e.empty()) add("first", n(e.front()));
            break;
        }
        case FOUR_CC("trex"): {
            TrackExtendsAtom a;
            ok = ReadTrackExtendsAtom(r, a);
            add("track", n(a.trackId));
            add("duration", n(a.duration));
            add("size", n(a.size));
            break;
        }
        case FOUR_CC("tfhd"): {
            TrackFragmentHeaderAtom a;
            ok = ReadTrackFragmentHeaderAtom(r, a);
            add("track", n(a.trackId));
            break;
        }
        case FOUR_CC("tfdt"): {
            std::uint64_t t = 0;
            ok = ReadTrackFragmentDecodeTimeAtom(r, t);
            add("decode-time", n(t));
            break;
        }
        case FOUR_CC("trun"): {
            TrackRunAtom a;
            ok = ReadTrackRunAtom(r, a);
            add("samples", n(a.count));
            // Printed only when stored, so an absent offset is not mistaken for a stored 0.
            if (a.hasDataOffset) add("data-offset", s(a.dataOffset));
            break;
        }
        // Containers and unknown types leave here, before the closing check. Nothing was read from
        // them, so that check would report their whole payload as bytes past the fields.
        default:
            return f;
    }
    if (!ok) return f + " (damaged: " + r.failure() + ")";
    return f + BytesPastFields(r);
}

// Prints the atoms left in parent, two spaces of indent a level. Each child has its own reader, so
// damage inside a child ends only that child's listing and its siblings still follow.
void DumpChildren(ByteReader& parent, int depth, std::string& out) {
    AtomHeader h;
    ByteReader payload;
    while (NextAtom(parent, h, payload)) {
        out += std::string(2 * depth, ' ') + Code(h.type).substr(1, 4) + " " +
               std::to_string(h.size) + Fields(h.type, payload) + "\n";
        if (IsContainer(h.type)) DumpChildren(payload, depth + 1, out);
    }
    // The loop ends in the same way at the end of the parent and at a fault; only ok() tells them
    // apart.
    if (!parent.ok())
        out += std::string(2 * depth, ' ') + "(damaged at " +
               std::to_string(parent.failureOffset()) + ": " + parent.failure() + ")\n";
}

}  // namespace

std::string BytesPastFields(const ByteReader& afterFields) {
    // A failed reader gets no note, as Fields has already described its damage.
    if (!afterFields.ok() || afterFields.remaining() == 0) return {};
    return " (+" + std::to_string(afterFields.remaining()) + " bytes past its fields)";
}

std::string DumpAtomTree(const DataSource& file) {
    std::string out;
    // The walker wants a read function that answers true or false, so the lambda turns the
    // source's error code into that.
    TopLevelAtoms atoms([&](std::uint64_t at, std::uint8_t* buffer,
                            std::size_t n) { return file.Read(at, buffer, n) == noErr; },
                        file.Size());
    TopLevelAtom a;
    std::vector<std::uint8_t> bytes;
    while (atoms.Next(a)) {
        const AtomHeader& h = a.header;
        out += Code(h.type).substr(1, 4) + " " + std::to_string(h.size) +
               (a.cutOff ? " (cut off at the end of the file)" : "");
        // The size limit is tested before the buffer grows, so a huge declared size causes no
        // allocation. Other top-level atoms, such as media data, get a line with type and size
        // only.
        const bool read = (IsContainer(h.type) || h.type == FOUR_CC("ftyp")) &&
                          a.payloadSize() <= kMaxMovieAtomSize;
        if (!read) {
            out += "\n";
            continue;
        }
        bytes.resize(static_cast<std::size_t>(a.payloadSize()));
        // A failed read costs only this atom's details; the walk goes on with the next one.
        if (file.Read(a.payloadOffset(), bytes.data(), bytes.size()) != noErr) {
            out += " (unreadable)\n";
            continue;
        }
        // Starting the reader at the payload's file offset makes the damage positions below it
        // count from the start of the file, not of the buffer.
        ByteReader payload(bytes.data(), bytes.size(), a.payloadOffset());
        out += Fields(h.type, payload) + "\n";
        if (IsContainer(h.type)) DumpChildren(payload, 1, out);
    }
    if (!atoms.ok())
        out +=
            "(damaged at " + std::to_string(atoms.problemOffset()) + ": " + atoms.problem() + ")\n";
    return out;
}
