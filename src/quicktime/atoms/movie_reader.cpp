// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/movie_reader.h"

#include <algorithm>
#include <map>

#include "quicktime/atoms/atom.h"
#include "quicktime/atoms/atom_dump.h"
#include "quicktime/atoms/data_info_atom.h"
#include "quicktime/atoms/edit_list_atom.h"
#include "quicktime/atoms/file_type_atom.h"
#include "quicktime/atoms/fragment_atoms.h"
#include "quicktime/atoms/handler_atom.h"
#include "quicktime/atoms/header_atoms.h"
#include "quicktime/atoms/sample_description_atom.h"
#include "quicktime/atoms/sample_position_atoms.h"
#include "quicktime/atoms/time_to_sample_atom.h"
#include "quicktime/atoms/top_level_atoms.h"
#include "quicktime/atoms/track_reference_atom.h"
#include "quicktime/atoms/user_data_atom.h"

namespace {

// The data of a sample whose data reference we cannot follow (another file
// named by an alias or URL): reading it says so.
class UnresolvedDataSource final : public DataSource {
  public:
    // The movie still opens with such a track, because BuildSamples only attaches this source; the
    // error appears when sample bytes are asked for.
    OSErr Read(std::uint64_t, void*, std::size_t) const override { return couldNotResolveDataRef; }
    std::uint64_t Size() const override { return 0; }
};

// What one 'stbl' holds, before it becomes a sample table.
struct SampleTableAtoms {
    // Kept as bytes, because parsing an entry depends on the media type, which BuildSamples looks
    // up later.
    std::vector<std::vector<std::uint8_t>> descriptions;
    std::vector<SampleRun> durations;
    std::vector<SampleRun> compositionOffsets;
    // Tells a missing 'stss', where every sample is a sync sample, from an empty one, where none
    // is.
    bool hasSyncTable = false;
    std::vector<std::uint32_t> syncNumbers;
    // An entry holds from its firstChunk up to the chunk before the next entry's firstChunk; the
    // last entry holds to the end of chunkOffsets.
    std::vector<SampleToChunkEntry> chunkRuns;
    // Its count decides how many samples the media has; the other tables must cover that many.
    SampleSizes sizes;
    std::vector<std::uint64_t> chunkOffsets;
};

// Walks the time-to-sample, composition-offset, sync and size tables in
// step with the samples, in runs that no table changes inside: a sound
// track of one sample per audio frame costs a step per chunk.
class SampleRuns {
  public:
    struct Run {
        std::uint64_t count = 0;
        std::uint32_t size = 0;
        std::uint32_t duration = 0;
        std::int32_t composition = 0;
        bool sync = false;
    };

    explicit SampleRuns(const SampleTableAtoms& s)
        : s_(s),
          durationLeft_(s.durations.empty() ? 0 : s.durations[0].count),
          offsetLeft_(s.compositionOffsets.empty() ? 0 : s.compositionOffsets[0].count) {}

    // The number of the next sample, from 0.
    std::uint32_t sample() const { return sample_; }
    // Whether samples past the time-to-sample table were given its last duration.
    bool pastDurations() const { return pastDurations_; }

    // The run from the next sample on, at most `most` samples long, and
    // steps past it. Samples past the end of the time-to-sample table take
    // its last entry's duration, as other readers play them (a one-entry
    // table whose count was lost still says every frame's duration); false
    // when the table has no entry or that duration is 0.
    bool Next(std::uint64_t most, Run& run) {
        while (durationLeft_ == 0 && durationRun_ + 1 < s_.durations.size())
            durationLeft_ = s_.durations[++durationRun_].count;
        if (durationLeft_ == 0) {
            if (s_.durations.empty() || s_.durations.back().value == 0) return false;
            durationLeft_ = s_.sizes.count;  // no more than there are samples
            pastDurations_ = true;
        }
        while (offsetLeft_ == 0 && offsetRun_ + 1 < s_.compositionOffsets.size())
            offsetLeft_ = s_.compositionOffsets[++offsetRun_].count;
        std::uint64_t n = std::min<std::uint64_t>(most, durationLeft_);
        run.composition = 0;
        if (offsetLeft_ > 0) {
            n = std::min<std::uint64_t>(n, offsetLeft_);
            run.composition = static_cast<std::int32_t>(s_.compositionOffsets[offsetRun_].value);
        }
        run.sync = SyncRun(n);
        run.size = s_.sizes.SizeOf(sample_);
        if (!s_.sizes.constantSize) {
            std::uint64_t same = 1;
            while (same < n && s_.sizes.sizes[sample_ + same] == run.size) ++same;
            n = same;
        }
        run.duration = static_cast<std::uint32_t>(s_.durations[durationRun_].value);
        run.count = n;
        sample_ += static_cast<std::uint32_t>(n);
        durationLeft_ -= n;
        if (offsetLeft_ > 0) offsetLeft_ -= n;
        return true;
    }

  private:
    // Whether the next sample is a sync sample; shortens `n` so that the
    // run holds samples of one kind (a sync sample runs alone).
    bool SyncRun(std::uint64_t& n) {
        if (!s_.hasSyncTable) return true;
        const std::vector<std::uint32_t>& numbers = s_.syncNumbers;
        while (syncAt_ < numbers.size() && numbers[syncAt_] < sample_ + 1) ++syncAt_;
        if (syncAt_ < numbers.size() && numbers[syncAt_] == sample_ + 1) {
            n = 1;
            return true;
        }
        if (syncAt_ < numbers.size())
            n = std::min<std::uint64_t>(n, numbers[syncAt_] - (sample_ + 1ull));
        return false;
    }

    const SampleTableAtoms& s_;
    std::size_t durationRun_ = 0, durationLeft_;
    std::size_t offsetRun_ = 0, offsetLeft_;
    std::size_t syncAt_ = 0;
    std::uint32_t sample_ = 0;
    bool pastDurations_ = false;
};

// Where a fragment's track runs find their data when they do not say: the
// fragment's start, or where the previous track fragment's data ended.
struct FragmentPlace {
    std::uint64_t moofOffset = 0;
    bool firstTraf = true;
    std::uint64_t previousEnd = 0;
};

std::string FourCharText(FourCharCode type) {
    const char text[] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
    return text;
}

class Reader {
  public:
    // The size is asked of source_, since the parameter has been moved from by then. This relies
    // on source_ being declared before fileSize_, as members are initialized in declaration order.
    Reader(DataSourceRef source, MovieReadReport* report)
        : source_(std::move(source)), report_(report), fileSize_(source_->Size()) {}

    OSErr Run(std::unique_ptr<MovieObject>& out);
    std::uint64_t failureOffset() const { return failureOffset_; }
    const std::string& failureWhat() const { return failureWhat_; }

  private:
    OSErr Fail(std::uint64_t offset, const char* what) {
        failureOffset_ = offset;
        failureWhat_ = what;
        return invalidMovie;
    }
    OSErr Fail(const ByteReader& r) { return Fail(r.failureOffset(), r.failure()); }
    void Note(const std::string& note) {
        if (report_) report_->notes.push_back(note);
    }
    // Notes the last failure as damage that leaves out `what` and reads on.
    void NoteLeftOut(const std::string& what) {
        Note(what + " left out: " + failureWhat_ + " at " + std::to_string(failureOffset_));
    }
    void NoteUnknownVersion(const AtomHeader& h, std::uint8_t version) {
        if (version > 1)
            Note("'" + FourCharText(h.type) + "' at " + std::to_string(h.offset) + " of version " +
                 std::to_string(version) + ", read as version 0");
    }
    // The next child atom; one claiming more than its parent holds runs to
    // the parent's end, as other readers take it, and is noted.
    // A header that cannot be framed (a size below its header, too few
    // bytes for one) ends its parent's list, as other readers end it: the
    // atoms before it were read whole.
    bool NextChild(ByteReader& parent, AtomHeader& h, ByteReader& payload) {
        if (!parent.atEnd()) {
            const std::size_t left = parent.remaining();
            AtomHeader next;
            if (left < 8 ||
                ParseAtomHeader(parent.current(), std::min<std::size_t>(left, 16),
                                parent.fileOffset(), left, next) == AtomHeaderCheck::bad) {
                Note("atoms from " + std::to_string(parent.fileOffset()) +
                     " to the end of their parent left out: no atom header there");
                ++cutOff_;
                parent.Skip(left);
                return false;
            }
        }
        if (!NextAtomWithin(parent, h, payload)) return false;
        if (h.cutOff) {
            Note("'" + FourCharText(h.type) + "' at " + std::to_string(h.offset) +
                 " cut off at the end of its parent");
            ++cutOff_;
        }
        return true;
    }
    // Finds an atom of `type` among the children of `container` (left as it
    // is), where only a damaged size of the container can have put it: it
    // belongs beside the container, as other readers take it.
    bool FindSwallowed(const ByteReader& container, FourCharCode type, ByteReader& found) {
        ByteReader r = container;
        AtomHeader h;
        ByteReader child;
        while (NextAtomWithin(r, h, child))
            if (h.type == type) {
                Note("'" + FourCharText(type) + "' at " + std::to_string(h.offset) +
                     " inside the atom before it read as beside it");
                found = child;
                return true;
            }
        return false;
    }
    // Notes a fixed-layout atom whose reader left bytes unread.
    void NoteBytesPastFields(const AtomHeader& h, const ByteReader& afterFields) {
        const std::string past = BytesPastFields(afterFields);
        if (!past.empty())
            Note("'" + FourCharText(h.type) + "' at " + std::to_string(h.offset) + past);
    }

    OSErr FindAtoms(TopLevelAtom& moov, std::vector<TopLevelAtom>& fragments);
    OSErr ReadPayload(const TopLevelAtom& atom, std::vector<std::uint8_t>& payload);
    OSErr ReadFragments(MovieObject& movie, const std::vector<TopLevelAtom>& fragments);
    OSErr ReadFragment(ByteReader& moof, std::uint64_t moofOffset, MovieObject& movie,
                       const std::map<std::uint32_t, TrackExtendsAtom>& defaults);
    OSErr ReadTrackFragment(ByteReader& traf, const FragmentPlace& place, MovieObject& movie,
                            const std::map<std::uint32_t, TrackExtendsAtom>& defaults,
                            std::uint64_t& dataEnd);
    OSErr ReadFragmentHeader(ByteReader& c, const AtomHeader& h, const FragmentPlace& place,
                             MovieObject& movie, TrackFragmentHeaderAtom& tfhd, TrackObject*& track,
                             std::uint64_t& base);
    OSErr ReadTrackRun(const TrackRunAtom& run, std::uint64_t dataStart,
                       const TrackFragmentHeaderAtom& tfhd, const TrackExtendsAtom& trex,
                       TrackObject& track, std::uint64_t& dataEnd);
    void AddWholeMediaEdit(TrackObject& track, TimeScale movieScale);
    OSErr ReadMovieAtom(ByteReader& r, MovieObject& movie);
    OSErr ReadTrack(ByteReader& r, MovieObject& movie);
    // Sets `haveEdits` when an edit list was read; a damaged one clears it.
    void ReadEdits(ByteReader& edts, const AtomHeader& h, std::vector<EditListEntry>& edits,
                   bool& haveEdits);
    void TakeEdits(TrackObject& track, const std::vector<EditListEntry>& edits, bool haveEdits,
                   std::uint64_t trackOffset);
    void LeaveOutTrack(const MovieObject& movie, std::uint64_t trackOffset);
    void ReadUserData(ByteReader& r, const AtomHeader& h, UserDataList& list);
    bool EditsInRange(const std::vector<EditListEntry>& edits, std::uint64_t trackOffset);
    OSErr ReadMedia(ByteReader& r, TrackObject& track, std::vector<EditListEntry>* edits);
    OSErr ReadMediaInfo(ByteReader& r, MediaObject& media, SampleTableAtoms& stbl,
                        std::vector<DataReferenceEntry>& drefs);
    OSErr ReadSampleTableAtoms(ByteReader& r, MediaObject& media, SampleTableAtoms& stbl);
    void AddDescriptions(const SampleTableAtoms& stbl, const std::vector<DataReferenceEntry>& drefs,
                         MediaObject& media);
    OSErr BuildSamples(const SampleTableAtoms& stbl, const std::vector<DataReferenceEntry>& drefs,
                       MediaObject& media, std::uint64_t at);
    OSErr AppendChunk(SampleRuns& runs, const DataSourceRef& source, std::uint16_t desc,
                      std::uint64_t offset, std::uint64_t samples, MediaObject& media,
                      std::uint64_t at);

    DataSourceRef source_;
    MovieReadReport* report_;
    // The last failure: why the movie is refused, or what was left out.
    std::uint64_t failureOffset_ = 0;
    std::string failureWhat_;
    std::uint64_t fileSize_;
    DataSourceRef unresolved_ = std::make_shared<UnresolvedDataSource>();
    // Per media, the source of the samples of each description.
    std::map<const MediaObject*, std::vector<DataSourceRef>> descriptionSources_;
    // Tracks without an edit list: they play their whole media, known once
    // any fragments are read.
    std::vector<TrackObject*> withoutEdits_;
    // Media whose header gives a duration: they must have samples.
    std::vector<const MediaObject*> withDuration_;
    // Tracks left out for damage confined to them.
    int leftOut_ = 0;
    // Atoms cut off at the end of their parents.
    int cutOff_ = 0;
    // Fragments inside the movie atom, as a damaged size leaves them.
    std::vector<TopLevelAtom> swallowedFragments_;
    // A fragment named a track the movie does not have.
    bool unmatchedFragment_ = false;
};

OSErr Reader::FindAtoms(TopLevelAtom& moov, std::vector<TopLevelAtom>& fragments) {
    OSErr readErr = noErr;
    TopLevelAtoms atoms(
        [&](std::uint64_t at, std::uint8_t* out, std::size_t n) {
            readErr = source_->Read(at, out, n);
            return readErr == noErr;
        },
        fileSize_);
    bool found = false;
    TopLevelAtom a;
    while (atoms.Next(a)) {
        const AtomHeader& h = a.header;
        if (h.type == FOUR_CC("ftyp") && report_ && h.size <= 64 && a.payloadSize() >= 4) {
            std::uint8_t brand[4] = {};
            if (source_->Read(a.payloadOffset(), brand, 4) == noErr)
                report_->brand = ByteReader(brand, 4, 0).Code();
        }
        if (h.type == FOUR_CC("moov") && !found) {
            // Other readers take the first movie atom only; so do we. Cut
            // off, it is read as far as the file goes: what its cut-off
            // part held is left out below.
            if (a.cutOff)
                Note("'moov' at " + std::to_string(h.offset) + " cut off at the end of the file");
            moov = a;
            found = true;
        }
        // A fragment cut off at the end holds no sample we could read.
        if (h.type == FOUR_CC("moof") && !a.cutOff) fragments.push_back(a);
    }
    if (!atoms.ok()) {
        if (atoms.readFailed()) return readErr;
        // Past the movie atom a damaged atom only ends the fragments.
        if (!found) return Fail(atoms.problemOffset(), atoms.problem());
    }
    return found ? noErr : noMovieFound;
}

// The limit is checked before the buffer is resized, so a huge size in an atom header ends in
// memFullErr rather than a huge allocation.
OSErr Reader::ReadPayload(const TopLevelAtom& atom, std::vector<std::uint8_t>& payload) {
    if (atom.payloadSize() > kMaxMovieAtomSize) return memFullErr;
    payload.resize(static_cast<std::size_t>(atom.payloadSize()));
    return source_->Read(atom.payloadOffset(), payload.data(), payload.size());
}

OSErr Reader::Run(std::unique_ptr<MovieObject>& out) {
    TopLevelAtom moov;
    std::vector<TopLevelAtom> fragments;
    if (OSErr err = FindAtoms(moov, fragments); err != noErr) return err;
    std::vector<std::uint8_t> payload;
    if (OSErr err = ReadPayload(moov, payload); err != noErr) return err;
    auto movie = std::make_unique<MovieObject>();
    ByteReader r(payload.data(), payload.size(), moov.payloadOffset());
    if (OSErr err = ReadMovieAtom(r, *movie); err != noErr) return err;
    fragments.insert(fragments.begin(), swallowedFragments_.begin(), swallowedFragments_.end());
    if (OSErr err = ReadFragments(*movie, fragments); err != noErr) return err;
    for (TrackObject* t : withoutEdits_) AddWholeMediaEdit(*t, movie->timeScale);
    // A track whose samples we could not find must not pass for an empty
    // one: it is left out, and a movie left with no track is refused.
    auto& tracks = movie->tracks;
    for (auto t = tracks.begin(); t != tracks.end();) {
        const MediaObject* media = (*t)->media.get();
        if (media && media->samples.empty() &&
            std::find(withDuration_.begin(), withDuration_.end(), media) != withDuration_.end()) {
            (void)Fail(moov.header.offset, "track whose samples cannot be read");
            NoteLeftOut("track " + std::to_string((*t)->id));
            ++leftOut_;
            t = tracks.erase(t);
        } else {
            ++t;
        }
    }
    // Damage that left out every track leaves nothing to open.
    if (tracks.empty() && (leftOut_ > 0 || cutOff_ > 0)) {
        if (leftOut_ == 0) (void)Fail(moov.header.offset, "no track left whole");
        return invalidMovie;
    }
    out = std::move(movie);
    return noErr;
}

// Adds one edit that plays the media from time 0 at normal rate. Needs track.media, which
// ReadTrack guarantees for each track it keeps.
void Reader::AddWholeMediaEdit(TrackObject& track, TimeScale movieScale) {
    const MediaObject& media = *track.media;
    // To the end of the last sample shown, so that samples that composition
    // offsets move past the decode end are shown too.
    const TimeValue64 d = media.samples.PresentationEnd();
    // A track with nothing to show gets no edit, rather than one of zero length.
    if (d <= 0) return;
    // Converts to the movie's time scale, rounding up so the end of the last sample is not cut
    // off. With d = 1001 at 30000 per second and a movie scale of 600, (600600 + 29999) / 30000
    // gives 21, where the exact value is 20.02. The product is formed in 128 bits because a 64-bit
    // time multiplied by a 31-bit scale may not fit in 64.
    __int128 scaled = static_cast<__int128>(d) * movieScale + media.timeScale - 1;
    track.edits.Append(Edit{static_cast<TimeValue64>(scaled / media.timeScale), 0, fixed1});
}

OSErr Reader::ReadFragments(MovieObject& movie, const std::vector<TopLevelAtom>& fragments) {
    // 'mvex' marks a fragmented movie; its samples are read into the sample
    // tables, so the movie written from them is a plain one without it.
    auto mvex = std::find_if(movie.extraAtoms.begin(), movie.extraAtoms.end(),
                             [](const RawAtom& a) { return a.type == FOUR_CC("mvex"); });
    if (mvex == movie.extraAtoms.end()) return noErr;
    std::map<std::uint32_t, TrackExtendsAtom> defaults;
    {
        const std::vector<std::uint8_t>& bytes = mvex->bytes;
        ByteReader whole(bytes.data(), bytes.size(), 0);
        AtomHeader h;
        ByteReader payload, child;
        if (!NextAtom(whole, h, payload)) return Fail(whole);
        // A damaged track's defaults are left out: its fragments give their own.
        while (NextChild(payload, h, child)) {
            if (h.type != FOUR_CC("trex")) continue;
            TrackExtendsAtom trex;
            if (!ReadTrackExtendsAtom(child, trex)) {
                (void)Fail(child);
                NoteLeftOut("'trex' at " + std::to_string(h.offset));
                continue;
            }
            NoteBytesPastFields(h, child);
            defaults[trex.trackId] = trex;
        }
        if (!payload.ok()) {
            (void)Fail(payload);
            NoteLeftOut("the rest of the 'mvex'");
        }
    }
    movie.extraAtoms.erase(mvex);
    // Every track of a fragmented movie must find its samples.
    for (const auto& t : movie.tracks)
        if (t->media && t->media->samples.empty()) withDuration_.push_back(t->media.get());
    std::vector<std::uint8_t> payload;
    for (const TopLevelAtom& f : fragments) {
        if (OSErr err = ReadPayload(f, payload); err != noErr) return err;
        ByteReader moof(payload.data(), payload.size(), f.payloadOffset());
        if (OSErr err = ReadFragment(moof, f.header.offset, movie, defaults); err != noErr) {
            // The samples before the damage play, and the fragments after
            // it. A fragment naming a track that is not there is no damage
            // to read past: its samples may be anyone's.
            if (err != invalidMovie || unmatchedFragment_) return err;
            NoteLeftOut("the rest of the 'moof' at " + std::to_string(f.header.offset));
        }
    }
    return noErr;
}

OSErr Reader::ReadFragment(ByteReader& moof, std::uint64_t moofOffset, MovieObject& movie,
                           const std::map<std::uint32_t, TrackExtendsAtom>& defaults) {
    FragmentPlace place{moofOffset, true, moofOffset};
    AtomHeader h;
    ByteReader traf;
    while (NextChild(moof, h, traf)) {
        if (h.type != FOUR_CC("traf")) continue;
        std::uint64_t dataEnd = 0;
        if (OSErr err = ReadTrackFragment(traf, place, movie, defaults, dataEnd); err != noErr)
            return err;
        place.firstTraf = false;
        place.previousEnd = dataEnd;
    }
    return moof.ok() ? noErr : Fail(moof);
}

OSErr Reader::ReadTrackFragment(ByteReader& traf, const FragmentPlace& place, MovieObject& movie,
                                const std::map<std::uint32_t, TrackExtendsAtom>& defaults,
                                std::uint64_t& dataEnd) {
    TrackFragmentHeaderAtom tfhd;
    TrackObject* track = nullptr;
    std::uint64_t base = 0;
    bool firstRun = true;
    AtomHeader h;
    ByteReader c;
    while (NextChild(traf, h, c)) {
        if (h.type == FOUR_CC("tfhd")) {
            if (OSErr err = ReadFragmentHeader(c, h, place, movie, tfhd, track, base); err != noErr)
                return err;
            dataEnd = base;
        } else if (h.type == FOUR_CC("trun")) {
            if (!track) return Fail(h.offset, "track run before its fragment header");
            TrackRunAtom run;
            if (!ReadTrackRunAtom(c, run)) return Fail(c);
            NoteBytesPastFields(h, c);
            // A run without an offset of its own follows the one before;
            // the first starts at the base.
            std::uint64_t start = dataEnd;
            if (run.hasDataOffset)
                start = base + static_cast<std::uint64_t>(run.dataOffset);
            else if (firstRun)
                start = base;
            firstRun = false;
            auto found = defaults.find(tfhd.trackId);
            const TrackExtendsAtom trex =
                found != defaults.end() ? found->second : TrackExtendsAtom{};
            if (OSErr err = ReadTrackRun(run, start, tfhd, trex, *track, dataEnd); err != noErr)
                return err;
        }
    }
    return traf.ok() ? noErr : Fail(traf);
}

OSErr Reader::ReadFragmentHeader(ByteReader& c, const AtomHeader& h, const FragmentPlace& place,
                                 MovieObject& movie, TrackFragmentHeaderAtom& tfhd,
                                 TrackObject*& track, std::uint64_t& base) {
    if (!ReadTrackFragmentHeaderAtom(c, tfhd)) return Fail(c);
    NoteBytesPastFields(h, c);
    for (auto& t : movie.tracks)
        if (t->id == tfhd.trackId && t->media) track = t.get();
    // Other readers refuse such a file too: its fragments cannot be matched
    // with its tracks.
    if (!track) {
        unmatchedFragment_ = true;
        return Fail(h.offset, "fragment of an unknown track");
    }
    base = tfhd.hasBaseDataOffset                 ? tfhd.baseDataOffset
           : (tfhd.baseIsMoof || place.firstTraf) ? place.moofOffset
                                                  : place.previousEnd;
    return noErr;
}

// Each property of a sample comes from the run itself if stored there, otherwise from the fragment
// header, otherwise from 'trex'. `dataEnd` is written only when the whole run was appended.
OSErr Reader::ReadTrackRun(const TrackRunAtom& run, std::uint64_t dataStart,
                           const TrackFragmentHeaderAtom& tfhd, const TrackExtendsAtom& trex,
                           TrackObject& track, std::uint64_t& dataEnd) {
    MediaObject& media = *track.media;
    const std::uint32_t description =
        tfhd.hasDescriptionIndex ? tfhd.descriptionIndex : trex.descriptionIndex;
    // A media without a media information atom has no entry yet; the lookup then creates an empty
    // list, and the range check below refuses the run.
    const auto& sources = descriptionSources_[&media];
    if (description < 1 || description > sources.size())
        return Fail(dataStart, "fragment names a missing description");
    const DataSourceRef& source = sources[description - 1];
    const std::uint32_t duration = tfhd.hasDuration ? tfhd.duration : trex.duration;
    const std::uint32_t size = tfhd.hasSize ? tfhd.size : trex.size;
    const std::uint32_t flags = tfhd.hasFlags ? tfhd.flags : trex.flags;
    // Samples without bytes of their own in the run are bounded by the file,
    // as a constant-size sample table is.
    if (run.count > fileSize_) return Fail(dataStart, "trun count beyond the file");
    std::uint64_t offset = dataStart;
    const auto desc = static_cast<std::uint16_t>(description);
    // The index moves by the length of the run appended, not by one. With 30 samples, no
    // per-sample fields and special flags for the first, the passes append 1 and then 29 samples.
    for (std::uint64_t i = 0; i < run.count;) {
        const TrackRunAtom::Entry e =
            run.entries.empty() ? TrackRunAtom::Entry{} : run.entries[static_cast<std::size_t>(i)];
        const std::uint32_t d = run.hasDurations ? e.duration : duration;
        const std::uint32_t z = run.hasSizes ? e.size : size;
        std::uint32_t f = run.hasFlags ? e.flags : flags;
        // The first-sample flags override even flags stored with the sample itself.
        if (i == 0 && run.hasFirstFlags) f = run.firstFlags;
        const std::int32_t composition = run.hasOffsets ? e.compositionOffset : 0;
        // Without per-sample fields, all after the first are alike: one run.
        const std::uint64_t n =
            run.entries.empty() && !(i == 0 && run.hasFirstFlags) ? run.count - i : 1;
        // The flag bit means "not a sync sample", hence the negation.
        if (media.samples.AppendRun(source, offset, z, d, n, desc, !(f & kFragmentSampleNotSync),
                                    composition) != noErr)
            return Fail(dataStart, "bad fragment sample");
        offset += n * z;
        i += n;
    }
    dataEnd = offset;
    return noErr;
}

OSErr Reader::ReadMovieAtom(ByteReader& r, MovieObject& movie) {
    bool haveHeader = false;
    AtomHeader h;
    ByteReader child;
    while (NextChild(r, h, child)) {
        switch (h.type) {
            case FOUR_CC("mvhd"): {
                MovieHeaderAtom mvhd;
                if (!ReadMovieHeaderAtom(child, mvhd)) return Fail(child);
                NoteBytesPastFields(h, child);
                NoteUnknownVersion(h, mvhd.version);
                if (mvhd.timeScale == 0 || mvhd.timeScale > 0x7FFFFFFF)
                    return Fail(h.offset, "movie time scale out of range");
                movie.timeScale = static_cast<TimeScale>(mvhd.timeScale);
                movie.creationTime = static_cast<std::uint32_t>(mvhd.creationTime);
                movie.modificationTime = static_cast<std::uint32_t>(mvhd.modificationTime);
                movie.preferredRate = mvhd.preferredRate;
                movie.preferredVolume = mvhd.preferredVolume;
                movie.volume = mvhd.preferredVolume;
                std::copy(mvhd.matrix.begin(), mvhd.matrix.end(), movie.matrix.begin());
                movie.previewTime = mvhd.previewTime;
                movie.previewDuration = mvhd.previewDuration;
                movie.posterTime = mvhd.posterTime;
                movie.selectionTime = mvhd.selectionTime;
                movie.selectionDuration = mvhd.selectionDuration;
                movie.currentTime = std::max(0, mvhd.currentTime);
                movie.nextTrackId = mvhd.nextTrackId;
                haveHeader = true;
                break;
            }
            case FOUR_CC("trak"):
                if (!haveHeader) return Fail(h.offset, "track before the movie header");
                if (OSErr err = ReadTrack(child, movie); err != noErr) {
                    // Damage inside one track leaves the others readable.
                    if (err != invalidMovie) return err;
                    LeaveOutTrack(movie, h.offset);
                }
                break;
            case FOUR_CC("udta"):
                ReadUserData(child, h, movie.userData.list);
                break;
            case FOUR_CC("moof"):
            case FOUR_CC("mdat"):
                // Top-level atoms inside a movie atom whose size ran past
                // them: fragments are read as fragments, media data is not
                // the movie's to keep.
                Note("'" + FourCharText(h.type) + "' at " + std::to_string(h.offset) +
                     " inside the movie atom read as at the top level");
                if (h.type == FOUR_CC("moof"))
                    swallowedFragments_.push_back(TopLevelAtom{h, h.offset + h.size, false});
                break;
            default:
                movie.extraAtoms.push_back(RawAtom{h.type, AtomBytes(h, child)});
        }
    }
    if (!r.ok()) {
        // What came before the damage was read whole.
        if (!haveHeader) return Fail(r);
        (void)Fail(r);
        NoteLeftOut("the rest of the movie atom");
    }
    if (!haveHeader) return Fail(r.fileOffset(), "movie atom without a movie header");

    // The box: the largest visual track, placed by the movie's matrix.
    std::int32_t width = 0, height = 0;
    for (auto& t : movie.tracks) {
        if (!t->enabled()) continue;
        width = std::max(width, t->width >> 16);
        height = std::max(height, t->height >> 16);
    }
    auto left = static_cast<std::int16_t>(movie.matrix[6] >> 16);
    auto top = static_cast<std::int16_t>(movie.matrix[7] >> 16);
    movie.box = MovieRect{top, left, static_cast<std::int16_t>(top + height),
                          static_cast<std::int16_t>(left + width)};
    std::uint32_t next = 1;
    for (auto& t : movie.tracks) next = std::max(next, t->id + 1);
    movie.nextTrackId = std::max(next, movie.nextTrackId);
    return noErr;
}

void Reader::ReadUserData(ByteReader& r, const AtomHeader& h, UserDataList& list) {
    if (ReadUserDataAtom(r, list)) return;
    // The items read before the damage stand.
    (void)Fail(r);
    NoteLeftOut("the rest of the 'udta' at " + std::to_string(h.offset));
}

bool Reader::EditsInRange(const std::vector<EditListEntry>& edits, std::uint64_t trackOffset) {
    // Segment times and their sum stay far below what a time value holds,
    // so the edit arithmetic (durations summed, media times advanced) never
    // overflows.
    constexpr std::uint64_t kMaxEditTime = 0x7FFFFFFFFFFFull;
    std::uint64_t total = 0;
    for (const EditListEntry& e : edits) {
        if (e.duration > kMaxEditTime || e.duration > kMaxEditTime - total) {
            (void)Fail(trackOffset, "edit duration out of range");
            return false;
        }
        total += e.duration;
        if (e.mediaTime > static_cast<std::int64_t>(kMaxEditTime)) {
            (void)Fail(trackOffset, "edit media time out of range");
            return false;
        }
    }
    return true;
}

void Reader::LeaveOutTrack(const MovieObject& movie, std::uint64_t trackOffset) {
    NoteLeftOut("'trak' at " + std::to_string(trackOffset));
    ++leftOut_;
    // What was noted about the track's media goes with it.
    auto kept = [&](const MediaObject* media) {
        for (const auto& t : movie.tracks)
            if (t->media.get() == media) return true;
        return false;
    };
    withDuration_.erase(std::remove_if(withDuration_.begin(), withDuration_.end(),
                                       [&](const MediaObject* m) { return !kept(m); }),
                        withDuration_.end());
    for (auto it = descriptionSources_.begin(); it != descriptionSources_.end();)
        it = kept(it->first) ? std::next(it) : descriptionSources_.erase(it);
}

// The track header's fields, as the track keeps them.
void TakeTrackHeader(const TrackHeaderAtom& tkhd, TrackObject& track) {
    track.id = tkhd.trackId;
    track.flags = tkhd.flags;
    track.creationTime = static_cast<std::uint32_t>(tkhd.creationTime);
    track.modificationTime = static_cast<std::uint32_t>(tkhd.modificationTime);
    track.layer = tkhd.layer;
    track.alternateGroup = tkhd.alternateGroup;
    track.volume = tkhd.volume;
    std::copy(tkhd.matrix.begin(), tkhd.matrix.end(), track.matrix.begin());
    track.width = tkhd.width;
    track.height = tkhd.height;
}

OSErr Reader::ReadTrack(ByteReader& r, MovieObject& movie) {
    auto track = std::make_unique<TrackObject>();
    track->movie = &movie;
    bool haveHeader = false;
    bool haveEdits = false;
    std::vector<EditListEntry> edits;
    AtomHeader h;
    ByteReader child;
    std::uint64_t trackOffset = r.fileOffset();
    while (NextChild(r, h, child)) {
        switch (h.type) {
            case FOUR_CC("tkhd"): {
                TrackHeaderAtom tkhd;
                if (!ReadTrackHeaderAtom(child, tkhd)) return Fail(child);
                NoteBytesPastFields(h, child);
                NoteUnknownVersion(h, tkhd.version);
                TakeTrackHeader(tkhd, *track);
                haveHeader = true;
                break;
            }
            case FOUR_CC("edts"): {
                // A damaged size can put the media inside the edits.
                ByteReader media;
                if (FindSwallowed(child, FOUR_CC("mdia"), media) && !track->media) {
                    if (OSErr err = ReadMedia(media, *track, nullptr); err != noErr) return err;
                }
                ReadEdits(child, h, edits, haveEdits);
                break;
            }
            case FOUR_CC("mdia"):
                if (track->media) return Fail(h.offset, "track with two media");
                if (OSErr err = ReadMedia(child, *track, nullptr); err != noErr) return err;
                break;
            case FOUR_CC("tref"):
                if (!ReadTrackReferenceAtom(child, track->references)) {
                    // The references read before the damage stand.
                    (void)Fail(child);
                    NoteLeftOut("the rest of the 'tref' at " + std::to_string(h.offset));
                }
                break;
            case FOUR_CC("udta"):
                ReadUserData(child, h, track->userData.list);
                break;
            default:
                track->extraAtoms.push_back(RawAtom{h.type, AtomBytes(h, child)});
        }
    }
    if (!r.ok()) return Fail(r);
    if (!haveHeader || !track->media) return Fail(trackOffset, "track without header or media");
    TakeEdits(*track, edits, haveEdits, trackOffset);
    movie.tracks.push_back(std::move(track));
    return noErr;
}

void Reader::ReadEdits(ByteReader& edts, const AtomHeader& h, std::vector<EditListEntry>& edits,
                       bool& haveEdits) {
    AtomHeader eh;
    ByteReader elst;
    while (NextChild(edts, eh, elst)) {
        if (eh.type != FOUR_CC("elst")) continue;
        if (!ReadEditListAtom(elst, edits)) {
            // The whole media plays, as without an edit list.
            (void)Fail(elst);
            NoteLeftOut("edit list at " + std::to_string(eh.offset));
            edits.clear();
            haveEdits = false;
            return;
        }
        NoteBytesPastFields(eh, elst);
        haveEdits = true;
    }
    if (!edts.ok()) {
        (void)Fail(edts);
        NoteLeftOut("edit list at " + std::to_string(h.offset));
        edits.clear();
        haveEdits = false;
    }
}

void Reader::TakeEdits(TrackObject& track, const std::vector<EditListEntry>& edits, bool haveEdits,
                       std::uint64_t trackOffset) {
    if (haveEdits && !EditsInRange(edits, trackOffset)) {
        // The whole media plays, as without an edit list.
        NoteLeftOut("edit list of the 'trak' at " + std::to_string(trackOffset));
        haveEdits = false;
    }
    if (!haveEdits) {
        // Without an edit list the whole media plays from the start.
        withoutEdits_.push_back(&track);
        return;
    }
    for (const EditListEntry& e : edits)
        track.edits.Append(Edit{static_cast<TimeValue64>(e.duration),
                                e.mediaTime < 0 ? -1 : e.mediaTime, e.mediaRate});
}

OSErr Reader::ReadMedia(ByteReader& r, TrackObject& track, std::vector<EditListEntry>*) {
    auto media = std::make_unique<MediaObject>();
    media->track = &track;
    bool haveHeader = false;
    SampleTableAtoms stbl;
    std::vector<DataReferenceEntry> drefs;
    bool haveInfo = false;
    std::uint64_t mediaOffset = r.fileOffset();
    std::uint64_t infoOffset = 0;
    AtomHeader h;
    ByteReader child;
    ByteReader minf;
    while (NextChild(r, h, child)) {
        switch (h.type) {
            case FOUR_CC("mdhd"): {
                MediaHeaderAtom mdhd;
                if (!ReadMediaHeaderAtom(child, mdhd)) return Fail(child);
                NoteBytesPastFields(h, child);
                NoteUnknownVersion(h, mdhd.version);
                if (mdhd.timeScale == 0 || mdhd.timeScale > 0x7FFFFFFF)
                    return Fail(h.offset, "media time scale out of range");
                media->timeScale = static_cast<TimeScale>(mdhd.timeScale);
                media->creationTime = static_cast<std::uint32_t>(mdhd.creationTime);
                media->modificationTime = static_cast<std::uint32_t>(mdhd.modificationTime);
                media->language = mdhd.language;
                if (mdhd.duration > 0) withDuration_.push_back(media.get());
                media->quality = mdhd.quality;
                haveHeader = true;
                break;
            }
            case FOUR_CC("hdlr"): {
                HandlerAtom hdlr;
                if (!ReadHandlerAtom(child, hdlr)) return Fail(child);
                media->mediaType = hdlr.subtype;
                media->handlerName = hdlr.name;
                break;
            }
            case FOUR_CC("minf"):
                if (haveInfo) return Fail(h.offset, "media with two media information atoms");
                minf = child;  // read once the handler type is known
                infoOffset = h.offset;
                haveInfo = true;
                break;
            default:
                media->extraMdiaAtoms.push_back(RawAtom{h.type, AtomBytes(h, child)});
        }
    }
    if (!r.ok()) return Fail(r);
    if (!haveHeader) return Fail(mediaOffset, "media without a media header");
    if (haveInfo) {
        if (OSErr err = ReadMediaInfo(minf, *media, stbl, drefs); err != noErr) return err;
        if (OSErr err = BuildSamples(stbl, drefs, *media, infoOffset); err != noErr) return err;
    }
    track.media = std::move(media);
    return noErr;
}

OSErr Reader::ReadMediaInfo(ByteReader& r, MediaObject& media, SampleTableAtoms& stbl,
                            std::vector<DataReferenceEntry>& drefs) {
    AtomHeader h;
    ByteReader child;
    while (NextChild(r, h, child)) {
        switch (h.type) {
            case FOUR_CC("vmhd"):
            case FOUR_CC("smhd"):
            case FOUR_CC("gmhd"):
            case FOUR_CC("hmhd"):
            case FOUR_CC("nmhd"):
                media.mediaInfoHeader = RawAtom{h.type, AtomBytes(h, child)};
                break;
            case FOUR_CC("hdlr"):
                break;  // the data handler: we write our own
            case FOUR_CC("dinf"):
                // A damaged size can put the sample tables inside it.
                if (ByteReader tables; FindSwallowed(child, FOUR_CC("stbl"), tables)) {
                    if (OSErr err = ReadSampleTableAtoms(tables, media, stbl); err != noErr)
                        return err;
                }
                if (!ReadDataInfoAtom(child, drefs)) {
                    // Its samples are taken as in this file, as other
                    // readers take them.
                    (void)Fail(child);
                    NoteLeftOut("the data references at " + std::to_string(h.offset));
                    drefs.clear();
                }
                break;
            case FOUR_CC("stbl"):
                if (OSErr err = ReadSampleTableAtoms(child, media, stbl); err != noErr) return err;
                break;
            default:
                media.extraMinfAtoms.push_back(RawAtom{h.type, AtomBytes(h, child)});
        }
    }
    return r.ok() ? noErr : Fail(r);
}

OSErr Reader::ReadSampleTableAtoms(ByteReader& r, MediaObject& media, SampleTableAtoms& s) {
    AtomHeader h;
    ByteReader c;
    while (NextChild(r, h, c)) {
        bool ok = true;
        // The tables' layouts follow from their counts; the descriptions'
        // entries say their own sizes.
        bool tableLayout = true;
        switch (h.type) {
            case FOUR_CC("stsd"):
                ok = ReadSampleDescriptionAtom(c, s.descriptions);
                tableLayout = false;
                break;
            case FOUR_CC("stts"):
                ok = ReadTimeToSampleAtom(c, s.durations);
                break;
            case FOUR_CC("ctts"):
                ok = ReadCompositionOffsetAtom(c, s.compositionOffsets);
                break;
            case FOUR_CC("stss"):
                ok = ReadSyncSampleAtom(c, s.syncNumbers);
                s.hasSyncTable = true;
                break;
            case FOUR_CC("stsc"):
                ok = ReadSampleToChunkAtom(c, s.chunkRuns);
                break;
            case FOUR_CC("stsz"):
                ok = ReadSampleSizeAtom(c, fileSize_, s.sizes);
                break;
            case FOUR_CC("stco"):
                ok = ReadChunkOffsetAtom(c, false, s.chunkOffsets);
                break;
            case FOUR_CC("co64"):
                ok = ReadChunkOffsetAtom(c, true, s.chunkOffsets);
                break;
            default:
                media.extraStblAtoms.push_back(RawAtom{h.type, AtomBytes(h, c)});
                tableLayout = false;
        }
        if (!ok) return Fail(c);
        if (tableLayout) NoteBytesPastFields(h, c);
    }
    return r.ok() ? noErr : Fail(r);
}

void Reader::AddDescriptions(const SampleTableAtoms& s,
                             const std::vector<DataReferenceEntry>& drefs, MediaObject& media) {
    const bool isVideo = media.mediaType == FOUR_CC("vide");
    for (const auto& entry : s.descriptions)
        media.samples.AddDescription(SampleDescriptionFromBytes(entry, isVideo));
    // Each sample's source follows its description's data reference.
    std::vector<DataSourceRef>& sources = descriptionSources_[&media];
    for (const auto& d : media.samples.descriptions()) {
        std::size_t i = d.dataReferenceIndex;
        bool self = drefs.empty() || (i >= 1 && i <= drefs.size() && drefs[i - 1].selfContained());
        sources.push_back(self ? source_ : unresolved_);
    }
}

OSErr Reader::BuildSamples(const SampleTableAtoms& s, const std::vector<DataReferenceEntry>& drefs,
                           MediaObject& media, std::uint64_t at) {
    AddDescriptions(s, drefs, media);
    const std::uint32_t count = s.sizes.count;
    if (count == 0) return noErr;
    if (s.descriptions.empty()) return Fail(at, "samples without a description");

    const std::vector<DataSourceRef>& sources = descriptionSources_[&media];
    SampleRuns runs(s);
    std::uint64_t previousFirst = 0;
    for (std::size_t run = 0; run < s.chunkRuns.size() && runs.sample() < count; ++run) {
        const SampleToChunkEntry& e = s.chunkRuns[run];
        // The first run can only start at chunk 1, and other readers take
        // it so whatever its field says (0 and 0xFFFFFFFF are seen).
        const std::uint64_t firstChunk = run == 0 ? 1 : e.firstChunk;
        if (run == 0 && e.firstChunk != 1)
            Note("the sample-to-chunk table's first chunk " + std::to_string(e.firstChunk) +
                 " at " + std::to_string(at) + ", read as 1");
        if (firstChunk <= previousFirst) return Fail(at, "sample-to-chunk runs out of order");
        previousFirst = firstChunk;
        std::uint32_t description = e.descriptionIndex;
        if (description < 1 || description > s.descriptions.size()) {
            (void)Fail(at, "sample-to-chunk names a missing description");
            if (s.descriptions.size() != 1) return invalidMovie;
            // With one description there is no other it can mean.
            if (run == 0) NoteLeftOut("the description index of the sample-to-chunk table");
            description = 1;
        }
        const std::uint64_t lastChunk = std::min<std::uint64_t>(
            run + 1 < s.chunkRuns.size() ? s.chunkRuns[run + 1].firstChunk - 1ull
                                         : s.chunkOffsets.size(),
            s.chunkOffsets.size());
        const auto desc = static_cast<std::uint16_t>(description);
        for (std::uint64_t chunk = firstChunk; chunk <= lastChunk && runs.sample() < count;
             ++chunk) {
            const std::uint64_t samples =
                std::min<std::uint64_t>(e.samplesPerChunk, count - runs.sample());
            if (OSErr err = AppendChunk(runs, sources[desc - 1], desc, s.chunkOffsets[chunk - 1],
                                        samples, media, at);
                err != noErr)
                return err;
        }
    }
    if (runs.pastDurations())
        Note("durations of the samples past the time-to-sample table at " + std::to_string(at) +
             ", taken from its last entry");
    if (runs.sample() < count) {
        (void)Fail(at, "chunks hold fewer samples than the sizes count");
        if (runs.sample() == 0) return invalidMovie;
        // Sizes past the last chunk name no bytes: the samples the chunks
        // hold play, as other readers play them.
        NoteLeftOut("samples past the last chunk");
    }
    return noErr;
}

OSErr Reader::AppendChunk(SampleRuns& runs, const DataSourceRef& source, std::uint16_t desc,
                          std::uint64_t offset, std::uint64_t samples, MediaObject& media,
                          std::uint64_t at) {
    while (samples > 0) {
        SampleRuns::Run r;
        if (!runs.Next(samples, r))
            return Fail(at, "time-to-sample table shorter than the samples");
        if (media.samples.AppendRun(source, offset, r.size, r.duration, r.count, desc, r.sync,
                                    r.composition) != noErr)
            return Fail(at, "bad sample");
        offset += r.count * r.size;
        samples -= r.count;
    }
    return noErr;
}

}  // namespace

OSErr ReadMovie(const DataSourceRef& source, std::unique_ptr<MovieObject>& movie,
                MovieReadReport* report) {
    if (!source) return paramErr;
    Reader reader(source, report);
    OSErr err = reader.Run(movie);
    if (err == noErr) {
        for (auto& t : movie->tracks) t->movie = movie.get();
    } else if (report && err == invalidMovie) {
        report->offset = reader.failureOffset();
        report->what = reader.failureWhat();
    }
    return err;
}
