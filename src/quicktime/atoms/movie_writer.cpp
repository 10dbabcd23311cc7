// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/movie_writer.h"

#include <algorithm>

#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/data_info_atom.h"
#include "quicktime/atoms/edit_list_atom.h"
#include "quicktime/atoms/handler_atom.h"
#include "quicktime/atoms/header_atoms.h"
#include "quicktime/atoms/sample_description_atom.h"
#include "quicktime/atoms/sample_position_atoms.h"
#include "quicktime/atoms/time_to_sample_atom.h"
#include "quicktime/atoms/track_reference_atom.h"
#include "quicktime/atoms/user_data_atom.h"

namespace {

// Turns a movie in memory into the bytes of one 'moov' atom. BuildMovieAtom gathers the duration,
// next track ID and written IDs, writes the movie header, then hands each track to WriteTrack,
// which passes its media to WriteMedia and that its samples to WriteSampleTable. All append to one
// AtomWriter, so call order is file order, and the block of an AtomScope marks what lies inside
// its atom. Extra atoms held as raw bytes are copied unchanged at the end of their level.
std::string DefaultHandlerName(OSType type) {
    switch (type) {
        case FOUR_CC("vide"):
            return "Kazmo Video Media Handler";
        case FOUR_CC("soun"):
            return "Kazmo Sound Media Handler";
        case FOUR_CC("hint"):
            return "Kazmo Hint Media Handler";
        default:
            return "Kazmo Media Handler";
    }
}

// The media information header a media of this type gets when none was read.
void WriteDefaultMediaInfoHeader(AtomWriter& w, OSType type) {
    if (type == FOUR_CC("vide")) {
        AtomScope vmhd(w, FOUR_CC("vmhd"));
        WriteVersionFlags(w, 0, 1);
        w.U16(0x40);  // graphics mode: dither copy
        for (int i = 0; i < 3; ++i) w.U16(0x8000);
    } else if (type == FOUR_CC("soun")) {
        AtomScope smhd(w, FOUR_CC("smhd"));
        WriteVersionFlags(w, 0, 0);
        w.U16(0);  // balance
        w.U16(0);
    } else {
        AtomScope gmhd(w, FOUR_CC("gmhd"));
        // gmin nests inside gmhd: both scopes end with this block, and locals are destroyed in
        // reverse order.
        AtomScope gmin(w, FOUR_CC("gmin"));
        WriteVersionFlags(w, 0, 0);
        w.U16(0x40);
        for (int i = 0; i < 3; ++i) w.U16(0x8000);
        w.U16(0);  // balance
        w.U16(0);
    }
}

std::uint32_t OrNow(std::uint32_t t, std::uint32_t now) { return t ? t : now; }

// Derives the sample atoms in one pass over the table. `offsets` needs an entry per sample,
// relative to `base`. Chunks are worked out from the relative values, so another base changes the
// stored chunk offsets but not the atom's length.
void WriteSampleTable(AtomWriter& w, const SampleTable& table,
                      const std::vector<std::uint64_t>& offsets, std::uint64_t base, bool wide) {
    AtomScope stbl(w, FOUR_CC("stbl"));
    std::vector<std::vector<std::uint8_t>> entries;
    for (const auto& d : table.descriptions()) entries.push_back(d.bytes);
    WriteSampleDescriptionAtom(w, entries);

    std::vector<SampleRun> durations, compositions;
    std::vector<std::uint32_t> syncNumbers;
    bool anyComposition = false, allSync = true;
    SampleSizes sizes;
    sizes.count = static_cast<std::uint32_t>(table.count());
    bool constant = table.count() > 0;
    std::vector<SampleToChunkEntry> chunkRuns;
    std::vector<std::uint64_t> chunkOffsets;
    std::uint32_t inChunk = 0;
    std::uint16_t chunkDescription = 0;
    // Ends the open chunk, if there is one. Its offset was pushed when it began, so the size of
    // chunkOffsets is its number, counted from 1. A run is added only when the sample count or
    // description differs from the last run: chunks of 2, 2 and 1 samples with description 1 give
    // {1, 2, 1} and {3, 1, 1}.
    auto closeChunk = [&] {
        if (inChunk == 0) return;
        std::uint32_t chunkNumber = static_cast<std::uint32_t>(chunkOffsets.size());
        if (chunkRuns.empty() || chunkRuns.back().samplesPerChunk != inChunk ||
            chunkRuns.back().descriptionIndex != chunkDescription)
            chunkRuns.push_back(SampleToChunkEntry{chunkNumber, inChunk, chunkDescription});
        inChunk = 0;
    };
    for (std::size_t i = 0; i < table.count(); ++i) {
        const Sample& s = table[i];
        AppendRun(durations, table.Duration(i));
        AppendRun(compositions, s.compositionOffset);
        anyComposition |= s.compositionOffset != 0;
        if (table.IsSync(i))
            syncNumbers.push_back(static_cast<std::uint32_t>(i + 1));
        else
            allSync = false;
        // A table of sizes only once they differ: a sound track's are one.
        if (constant && s.size != table[0].size) {
            constant = false;
            // Fills in the samples already passed, which all had the first size; sample i is added
            // just below. Sizes 10, 10, 20 switch at i = 2: {10, 10}, then 20.
            sizes.sizes.assign(i, table[0].size);
        }
        if (!constant) sizes.sizes.push_back(s.size);
        // A sample joins the open chunk when it starts where the previous one ends and shares its
        // description. Testing inChunk first keeps offsets[i - 1] from being read at i = 0. With
        // 10-byte samples at 100, 110 and 500, the third opens a new chunk.
        bool continues = inChunk > 0 && s.descriptionIndex == chunkDescription &&
                         offsets[i - 1] + table[i - 1].size == offsets[i];
        if (!continues) {
            // Must come before the new offset and description are stored, since closeChunk reads
            // both.
            closeChunk();
            chunkOffsets.push_back(base + offsets[i]);
            chunkDescription = s.descriptionIndex;
        }
        ++inChunk;
    }
    closeChunk();
    // A constantSize of 0 tells a reader that a table of sizes follows, so samples that are all
    // empty need a table of zeros. Without samples `constant` starts false and table[0] is not
    // touched.
    if (constant && table[0].size > 0)
        sizes.constantSize = table[0].size;
    else if (constant)
        sizes.sizes.assign(table.count(), 0);
    WriteTimeToSampleAtom(w, durations);
    if (anyComposition) WriteCompositionOffsetAtom(w, compositions);
    // A missing 'stss' means that every sample is a sync sample; if no sample is one, the atom is
    // written with a count of 0.
    if (!allSync) WriteSyncSampleAtom(w, syncNumbers);
    WriteSampleToChunkAtom(w, chunkRuns);
    WriteSampleSizeAtom(w, sizes);
    WriteChunkOffsetAtom(w, wide, chunkOffsets);
}

void WriteMedia(AtomWriter& w, const MediaObject& media, const std::vector<std::uint64_t>& offsets,
                std::uint64_t base, bool wide, std::uint32_t now) {
    AtomScope mdia(w, FOUR_CC("mdia"));
    MediaHeaderAtom mdhd;
    mdhd.creationTime = OrNow(media.creationTime, now);
    mdhd.modificationTime = now;
    mdhd.timeScale = static_cast<std::uint32_t>(media.timeScale);
    mdhd.duration = static_cast<std::uint64_t>(media.samples.duration());
    mdhd.language = media.language;
    mdhd.quality = media.quality;
    WriteMediaHeaderAtom(w, mdhd);
    WriteHandlerAtom(w, HandlerAtom{FOUR_CC("mhlr"), media.mediaType, 0,
                                    media.handlerName.empty() ? DefaultHandlerName(media.mediaType)
                                                              : media.handlerName});
    {
        AtomScope minf(w, FOUR_CC("minf"));
        if (!media.mediaInfoHeader.bytes.empty())
            w.Bytes(media.mediaInfoHeader.bytes);
        else
            WriteDefaultMediaInfoHeader(w, media.mediaType);
        WriteHandlerAtom(
            w, HandlerAtom{FOUR_CC("dhlr"), FOUR_CC("alis"), 0, "Kazmo Alias Data Handler"});
        // Holds the self reference that index 1, set in each entry by WriteSampleDescriptionAtom,
        // points to.
        WriteSelfDataInfoAtom(w);
        WriteSampleTable(w, media.samples, offsets, base, wide);
        for (const RawAtom& a : media.extraMinfAtoms) w.Bytes(a.bytes);
    }
    for (const RawAtom& a : media.extraMdiaAtoms) w.Bytes(a.bytes);
}

void WriteTrack(AtomWriter& w, const MovieObject& movie, const TrackObject& track,
                const std::vector<std::uint32_t>& writtenIds,
                const std::vector<std::uint64_t>& offsets, std::uint64_t base, bool wide,
                std::uint32_t now) {
    AtomScope trak(w, FOUR_CC("trak"));
    TrackHeaderAtom tkhd;
    tkhd.flags = track.flags;
    tkhd.creationTime = OrNow(track.creationTime, now);
    tkhd.modificationTime = now;
    tkhd.trackId = track.id;
    tkhd.duration = static_cast<std::uint64_t>(TrackDuration(track));
    tkhd.layer = track.layer;
    tkhd.alternateGroup = track.alternateGroup;
    tkhd.volume = track.volume;
    std::copy(track.matrix.begin(), track.matrix.end(), tkhd.matrix.begin());
    tkhd.width = track.width;
    tkhd.height = track.height;
    WriteTrackHeaderAtom(w, tkhd);
    // Without an edit list a track plays its whole media from the start, so no atom is needed for
    // that case.
    if (!track.edits.empty()) {
        std::vector<EditListEntry> entries;
        for (const Edit& e : track.edits.edits())
            entries.push_back(
                EditListEntry{static_cast<std::uint64_t>(e.duration), e.mediaTime, e.mediaRate});
        WriteEditsAtom(w, entries);
    }
    // References only to tracks that are written.
    std::vector<TrackReference> refs;
    for (const auto& ref : track.references) {
        // With tracks 1 and 3 written, a reference to {2, 3} becomes {3}. One left with no IDs is
        // still passed on.
        TrackReference kept{ref.type, {}};
        for (auto id : ref.trackIds)
            if (std::find(writtenIds.begin(), writtenIds.end(), id) != writtenIds.end())
                kept.trackIds.push_back(id);
        refs.push_back(std::move(kept));
    }
    WriteTrackReferenceAtom(w, refs);
    if (track.media) WriteMedia(w, *track.media, offsets, base, wide, now);
    WriteUserDataAtom(w, track.userData.list);
    for (const RawAtom& a : track.extraAtoms) w.Bytes(a.bytes);
    (void)movie;
}

}  // namespace

// `sampleOffsets` is indexed in step with `tracks` without a check, so it needs an entry for every
// track, even one without media. `wideOffsets` must be set once an offset plus `offsetBase`
// reaches 2^32.
std::vector<std::uint8_t> BuildMovieAtom(
    const MovieObject& movie, const std::vector<const TrackObject*>& tracks,
    const std::vector<std::vector<std::uint64_t>>& sampleOffsets, bool wideOffsets,
    std::uint32_t now, std::uint64_t offsetBase) {
    AtomWriter w;
    {
        // The enclosing block closes this scope before w.Take() hands over the bytes.
        AtomScope moov(w, FOUR_CC("moov"));
        MovieHeaderAtom mvhd;
        mvhd.creationTime = OrNow(movie.creationTime, now);
        mvhd.modificationTime = now;
        mvhd.timeScale = static_cast<std::uint32_t>(movie.timeScale);
        TimeValue64 duration = 0;
        std::uint32_t nextId = movie.nextTrackId;
        std::vector<std::uint32_t> ids;
        // IDs are gathered before any track is written, since a reference may name a later track.
        // The next ID is raised past those in use: IDs 1 and 5 with a nextTrackId of 3 give 6.
        for (const TrackObject* t : tracks) {
            duration = std::max(duration, TrackDuration(*t));
            nextId = std::max(nextId, t->id + 1);
            ids.push_back(t->id);
        }
        mvhd.duration = static_cast<std::uint64_t>(duration);
        mvhd.preferredRate = movie.preferredRate;
        mvhd.preferredVolume = movie.preferredVolume;
        std::copy(movie.matrix.begin(), movie.matrix.end(), mvhd.matrix.begin());
        // The box's position is kept in the movie's matrix.
        mvhd.matrix[6] = std::int32_t(movie.box.left) * 0x10000;
        // The offsets are 16.16 fixed point: a top of 10 is stored as 0x000A0000. They are set
        // after the matrix copy, which would overwrite them.
        mvhd.matrix[7] = std::int32_t(movie.box.top) * 0x10000;
        // The header fields hold 32 bits while the movie keeps 64-bit times: negative values
        // become 0 and large ones stop at 0x7FFFFFFF.
        auto clamp32 = [](TimeValue64 v) {
            return static_cast<std::int32_t>(std::clamp<TimeValue64>(v, 0, 0x7FFFFFFF));
        };
        mvhd.previewTime = clamp32(movie.previewTime);
        mvhd.previewDuration = clamp32(movie.previewDuration);
        mvhd.posterTime = clamp32(movie.posterTime);
        mvhd.selectionTime = clamp32(movie.selectionTime);
        mvhd.selectionDuration = clamp32(movie.selectionDuration);
        mvhd.currentTime = clamp32(movie.currentTime);
        mvhd.nextTrackId = nextId;
        WriteMovieHeaderAtom(w, mvhd);
        for (std::size_t i = 0; i < tracks.size(); ++i)
            WriteTrack(w, movie, *tracks[i], ids, sampleOffsets[i], offsetBase, wideOffsets, now);
        WriteUserDataAtom(w, movie.userData.list);
        for (const RawAtom& a : movie.extraAtoms) w.Bytes(a.bytes);
    }
    return w.Take();
}
