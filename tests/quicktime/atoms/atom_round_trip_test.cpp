// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Each atom family: written, read back, and its declared size equal to the
// bytes written.
#include <gtest/gtest.h>

#include "quicktime/atoms/atom.h"
#include "quicktime/atoms/data_info_atom.h"
#include "quicktime/atoms/edit_list_atom.h"
#include "quicktime/atoms/file_type_atom.h"
#include "quicktime/atoms/handler_atom.h"
#include "quicktime/atoms/header_atoms.h"
#include "quicktime/atoms/sample_description_atom.h"
#include "quicktime/atoms/sample_position_atoms.h"
#include "quicktime/atoms/time_to_sample_atom.h"
#include "quicktime/atoms/track_reference_atom.h"
#include "quicktime/atoms/user_data_atom.h"
#include "quicktime/movie/raw_video.h"

namespace {

// Reads back the single atom `w` holds: its type must be `type`, its size
// the bytes written; gives a reader over the payload (of the inner atom
// when `inner` is set).
ByteReader Single(const AtomWriter& w, FourCharCode type, FourCharCode inner = 0) {
    // The reader gets a pointer to the writer's buffer, so a caller keeps `w` alive and unchanged
    // for as long as it uses the returned payload.
    ByteReader file(w.bytes().data(), w.size(), 0);
    AtomHeader h;
    ByteReader payload;
    // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void. After a failure the helper goes on and still returns a payload.
    EXPECT_TRUE(NextAtom(file, h, payload));
    EXPECT_EQ(h.type, type);
    EXPECT_EQ(h.size, w.size());
    EXPECT_TRUE(file.atEnd());
    if (inner) {
        // A copy, because the next call overwrites `payload` with the inner atom's content while
        // `outer` is still needed to show that nothing follows that atom.
        ByteReader outer = payload;
        EXPECT_TRUE(NextAtom(outer, h, payload));
        EXPECT_EQ(h.type, inner);
        EXPECT_TRUE(outer.atEnd());
    }
    return payload;
}

TEST(AtomRoundTrip, FileType) {
    AtomWriter w;
    WriteFileTypeAtom(w, FileTypeAtom{});
    ByteReader r = Single(w, FOUR_CC("ftyp"));
    FileTypeAtom back;
    ASSERT_TRUE(ReadFileTypeAtom(r, back));
    EXPECT_EQ(back.majorBrand, FOUR_CC("qt  "));
    EXPECT_EQ(back.compatibleBrands, std::vector<FourCharCode>{FOUR_CC("qt  ")});
}

TEST(AtomRoundTrip, MovieHeaderInBothVersions) {
    // The second duration, 2^33, does not fit 32 bits and forces the version 1 layout; 1234 stays
    // in version 0.
    for (std::uint64_t duration : {std::uint64_t(1234), std::uint64_t(1) << 33}) {
        MovieHeaderAtom a;
        // Above the signed 32-bit maximum but within the unsigned one, so a reader treating times
        // as signed would fail the comparison below.
        a.creationTime = 3'700'000'000u;
        a.modificationTime = 3'700'000'001u;
        a.timeScale = 15;
        a.duration = duration;
        a.preferredVolume = 0xFF;
        a.posterTime = 7;
        a.nextTrackId = 3;
        AtomWriter w;
        WriteMovieHeaderAtom(w, a);
        // Version 1 widens creation time, modification time and duration from 4 to 8 bytes each:
        // 108 + 3 * 4 = 120.
        EXPECT_EQ(w.size(), duration > 0xFFFFFFFFu ? 120u : 108u);
        ByteReader r = Single(w, FOUR_CC("mvhd"));
        MovieHeaderAtom b;
        ASSERT_TRUE(ReadMovieHeaderAtom(r, b));
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(b.duration, duration);
        EXPECT_EQ(b.timeScale, 15u);
        EXPECT_EQ(b.preferredVolume, 0xFF);
        EXPECT_EQ(b.posterTime, 7);
        EXPECT_EQ(b.nextTrackId, 3u);
        EXPECT_EQ(b.creationTime, a.creationTime);
    }
}

TEST(AtomRoundTrip, TrackAndMediaHeaders) {
    TrackHeaderAtom t;
    t.flags = 3;
    t.trackId = 2;
    t.duration = 99;
    t.volume = 0x100;
    // Width and height are 16.16 fixed point, so 160 pixels are stored as 160 * 65536.
    t.width = 160 << 16;
    t.height = 120 << 16;
    AtomWriter w;
    WriteTrackHeaderAtom(w, t);
    EXPECT_EQ(w.size(), 92u);
    ByteReader r = Single(w, FOUR_CC("tkhd"));
    TrackHeaderAtom tb;
    ASSERT_TRUE(ReadTrackHeaderAtom(r, tb));
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(tb.flags, 3u);
    EXPECT_EQ(tb.trackId, 2u);
    EXPECT_EQ(tb.width, 160 << 16);
    EXPECT_EQ(tb.volume, 0x100);

    MediaHeaderAtom m;
    m.timeScale = 90000;
    m.duration = 180000;
    m.language = 0x55C4;
    AtomWriter mw;
    WriteMediaHeaderAtom(mw, m);
    ByteReader mr = Single(mw, FOUR_CC("mdhd"));
    MediaHeaderAtom mb;
    ASSERT_TRUE(ReadMediaHeaderAtom(mr, mb));
    EXPECT_EQ(mb.timeScale, 90000u);
    EXPECT_EQ(mb.duration, 180000u);
    EXPECT_EQ(mb.language, 0x55C4);
}

TEST(AtomRoundTrip, EditListWithEmptySegmentsAndWideValues) {
    // A media time of -1 marks an empty segment, which shows nothing for its duration. It must
    // come back as -1 from both the 32-bit and the 64-bit field. The rate 0x10000 is 1.0 in 16.16
    // fixed point.
    std::vector<EditListEntry> entries{{100, -1, 0x10000}, {200, 5, 0x10000}};
    for (bool wide : {false, true}) {
        // The list is kept between passes, so the second one writes three entries. The 2^34
        // duration needs 64-bit fields, and the two small entries must survive that layout too.
        if (wide) entries.push_back({std::uint64_t(1) << 34, 7, 0x8000});
        AtomWriter w;
        WriteEditsAtom(w, entries);
        ByteReader r = Single(w, FOUR_CC("edts"), FOUR_CC("elst"));
        std::vector<EditListEntry> back;
        ASSERT_TRUE(ReadEditListAtom(r, back));
        ASSERT_EQ(back.size(), entries.size());
        for (std::size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].duration, entries[i].duration);
            EXPECT_EQ(back[i].mediaTime, entries[i].mediaTime);
            EXPECT_EQ(back[i].mediaRate, entries[i].mediaRate);
        }
    }
}

TEST(AtomRoundTrip, HandlerNamesCountedOrEndedWithZero) {
    AtomWriter w;
    WriteHandlerAtom(w, HandlerAtom{FOUR_CC("mhlr"), FOUR_CC("vide"), 0, "Video"});
    ByteReader r = Single(w, FOUR_CC("hdlr"));
    HandlerAtom back;
    ASSERT_TRUE(ReadHandlerAtom(r, back));
    EXPECT_EQ(back.subtype, FOUR_CC("vide"));
    EXPECT_EQ(back.name, "Video");

    // MPEG-4 style: type 0 and a zero-terminated name.
    AtomWriter m;
    {
        // The inner braces matter: the scope has to end before the atom is read, since its size is
        // only known once the payload is written.
        AtomScope s(m, FOUR_CC("hdlr"));
        // Version and flags, then the component type left at 0, 4 bytes each.
        m.Zeros(8);
        m.Code(FOUR_CC("soun"));
        // Manufacturer, flags and flags mask, 4 bytes each. The name follows directly, with no
        // count byte before it.
        m.Zeros(12);
        for (char c : std::string("SoundHandler")) m.U8(static_cast<std::uint8_t>(c));
        m.U8(0);
    }
    ByteReader mr = Single(m, FOUR_CC("hdlr"));
    // `back` still holds "Video" from the first half, so the reader must replace the name, not add
    // to it.
    ASSERT_TRUE(ReadHandlerAtom(mr, back));
    EXPECT_EQ(back.name, "SoundHandler");
}

TEST(AtomRoundTrip, DataInfoIsOneSelfReference) {
    AtomWriter w;
    WriteSelfDataInfoAtom(w);
    // No inner type is given, because the reader under test takes the payload of 'dinf' and finds
    // the reference list inside it.
    ByteReader r = Single(w, FOUR_CC("dinf"));
    std::vector<DataReferenceEntry> entries;
    ASSERT_TRUE(ReadDataInfoAtom(r, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].selfContained());
}

TEST(AtomRoundTrip, SampleDescriptionKeepsTheEntryBytes) {
    SampleDescription raw = MakeRawVideoDescription(160, 120);
    AtomWriter w;
    WriteSampleDescriptionAtom(w, {raw.bytes});
    ByteReader r = Single(w, FOUR_CC("stsd"));
    std::vector<std::vector<std::uint8_t>> back;
    ASSERT_TRUE(ReadSampleDescriptionAtom(r, back));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], raw.bytes);
    // Decoded from the bytes that were read back, so the fields below have gone through the
    // written atom.
    SampleDescription d = SampleDescriptionFromBytes(back[0], true);
    EXPECT_EQ(d.format, FOUR_CC("raw "));
    EXPECT_EQ(d.width, 160);
    EXPECT_EQ(d.height, 120);
    EXPECT_EQ(d.depth, 24);
}

TEST(AtomRoundTrip, TimeToSampleAndCompositionOffsets) {
    std::vector<SampleRun> runs;
    // Only neighbouring equal values share a run: this gives (3, 1), (1, 2), (1, 1). The last 1
    // does not join the first run, since that would change the sample order.
    for (int v : {1, 1, 1, 2, 1}) AppendRun(runs, v);
    ASSERT_EQ(runs.size(), 3u);
    AtomWriter w;
    WriteTimeToSampleAtom(w, runs);
    ByteReader r = Single(w, FOUR_CC("stts"));
    std::vector<SampleRun> back;
    ASSERT_TRUE(ReadTimeToSampleAtom(r, back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].count, 3u);
    EXPECT_EQ(back[1].value, 2);

    std::vector<SampleRun> offsets{{2, 512}, {1, -512}};
    AtomWriter c;
    WriteCompositionOffsetAtom(c, offsets);
    ByteReader cr = Single(c, FOUR_CC("ctts"));
    // `back` still holds the three runs read above. Were the new ones appended, back[1].value
    // would be 2 and not -512.
    ASSERT_TRUE(ReadCompositionOffsetAtom(cr, back));
    EXPECT_EQ(back[1].value, -512);
}

TEST(AtomRoundTrip, SamplePositions) {
    AtomWriter sync;
    WriteSyncSampleAtom(sync, {1, 5, 9});
    ByteReader sr = Single(sync, FOUR_CC("stss"));
    std::vector<std::uint32_t> numbers;
    ASSERT_TRUE(ReadSyncSampleAtom(sr, numbers));
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{1, 5, 9}));

    AtomWriter chunks;
    // Chunks 1 to 3 hold 10 samples each with description 1; from chunk 4 on each holds 3 with
    // description 2. An entry applies until the next one's first chunk.
    WriteSampleToChunkAtom(chunks, {{1, 10, 1}, {4, 3, 2}});
    ByteReader cr = Single(chunks, FOUR_CC("stsc"));
    std::vector<SampleToChunkEntry> entries;
    ASSERT_TRUE(ReadSampleToChunkAtom(cr, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].firstChunk, 4u);
    EXPECT_EQ(entries[1].descriptionIndex, 2u);

    // The two forms of the atom: one size shared by all samples and no table, or a size of 0
    // followed by one entry per sample.
    for (SampleSizes sizes : {SampleSizes{57600, 3, {}}, SampleSizes{0, 3, {1, 2, 3}}}) {
        AtomWriter w;
        WriteSampleSizeAtom(w, sizes);
        ByteReader r = Single(w, FOUR_CC("stsz"));
        SampleSizes back;
        ASSERT_TRUE(ReadSampleSizeAtom(r, 1u << 30, back));
        EXPECT_EQ(back.count, 3u);
        EXPECT_EQ(back.SizeOf(2), sizes.SizeOf(2));
    }

    for (bool wide : {false, true}) {
        // 5 * 2^32 has only zeros in its low 32 bits, so an offset cut to 32 bits would come back
        // as 0.
        std::vector<std::uint64_t> offsets{48, wide ? (std::uint64_t(5) << 32) : 1000};
        AtomWriter w;
        WriteChunkOffsetAtom(w, wide, offsets);
        ByteReader r = Single(w, wide ? FOUR_CC("co64") : FOUR_CC("stco"));
        std::vector<std::uint64_t> back;
        // The payload does not say how wide its offsets are; only the atom type does, so `wide`
        // must match the type checked above.
        ASSERT_TRUE(ReadChunkOffsetAtom(r, wide, back));
        EXPECT_EQ(back, offsets);
    }
}

TEST(AtomRoundTrip, UserDataWithAndWithoutTerminator) {
    UserDataList list;
    list.Add(FOUR_CC("WLOC"), {0, 100, 0, 200});
    list.Add(FOUR_CC("play"), {1});
    AtomWriter w;
    WriteUserDataAtom(w, list);
    ByteReader r = Single(w, FOUR_CC("udta"));
    UserDataList back;
    ASSERT_TRUE(ReadUserDataAtom(r, back));
    EXPECT_EQ(back, list);

    AtomWriter t;
    {
        AtomScope udta(t, FOUR_CC("udta"));
        // Scopes close in reverse order, 'play' before 'udta', so the item ends up inside its
        // parent: 8 + 9 = 17 bytes.
        AtomScope play(t, FOUR_CC("play"));
        t.U8(1);
    }
    t.U32(0);  // a terminator after the item, inside udta: patch the size
    // The scope closed 'udta' at 17 bytes, before the 4-byte terminator was added. Without setting
    // the size at offset 0 to 21, the terminator would lie outside the atom and the size check in
    // Single would fail.
    t.Patch32(0, static_cast<std::uint32_t>(t.size()));
    ByteReader tr = Single(t, FOUR_CC("udta"));
    UserDataList withEnd;
    ASSERT_TRUE(ReadUserDataAtom(tr, withEnd));
    EXPECT_EQ(withEnd.Count(FOUR_CC("play")), 1);
}

TEST(AtomRoundTrip, TrackReferences) {
    std::vector<TrackReference> refs{{FOUR_CC("hint"), {1}}, {FOUR_CC("chap"), {}}};
    AtomWriter w;
    WriteTrackReferenceAtom(w, refs);
    ByteReader r = Single(w, FOUR_CC("tref"));
    std::vector<TrackReference> back;
    ASSERT_TRUE(ReadTrackReferenceAtom(r, back));
    ASSERT_EQ(back.size(), 1u);  // the empty one is not written
    EXPECT_EQ(back[0], refs[0]);
}

}  // namespace
