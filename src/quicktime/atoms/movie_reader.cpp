#include "quicktime/atoms/movie_reader.h"

#include <algorithm>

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

namespace {

// The data of a sample whose data reference we cannot follow (another file
// named by an alias or URL): reading it says so.
class UnresolvedDataSource final : public DataSource {
  public:
    OSErr Read(std::uint64_t, void*, std::size_t) const override { return couldNotResolveDataRef; }
    std::uint64_t Size() const override { return 0; }
};

// What one 'stbl' holds, before it becomes a sample table.
struct SampleTableAtoms {
    std::vector<std::vector<std::uint8_t>> descriptions;
    std::vector<SampleRun> durations;
    std::vector<SampleRun> compositionOffsets;
    bool hasSyncTable = false;
    std::vector<std::uint32_t> syncNumbers;
    std::vector<SampleToChunkEntry> chunkRuns;
    SampleSizes sizes;
    std::vector<std::uint64_t> chunkOffsets;
};

class Reader {
  public:
    Reader(DataSourceRef source, MovieReadReport* report)
        : source_(std::move(source)), report_(report), fileSize_(source_->Size()) {}

    OSErr Run(std::unique_ptr<MovieObject>& out);

  private:
    OSErr Fail(std::uint64_t offset, const char* what) {
        if (report_) {
            report_->offset = offset;
            report_->what = what;
        }
        return invalidMovie;
    }
    OSErr Fail(const ByteReader& r) { return Fail(r.failureOffset(), r.failure()); }

    OSErr FindMovieAtom(std::vector<std::uint8_t>& payload, std::uint64_t& payloadOffset);
    OSErr ReadMovieAtom(ByteReader& r, MovieObject& movie);
    OSErr ReadTrack(ByteReader& r, MovieObject& movie);
    OSErr ReadMedia(ByteReader& r, TrackObject& track, std::vector<EditListEntry>* edits);
    OSErr ReadMediaInfo(ByteReader& r, MediaObject& media, SampleTableAtoms& stbl,
                        std::vector<DataReferenceEntry>& drefs);
    OSErr ReadSampleTableAtoms(ByteReader& r, MediaObject& media, SampleTableAtoms& stbl);
    OSErr BuildSamples(const SampleTableAtoms& stbl, const std::vector<DataReferenceEntry>& drefs,
                       MediaObject& media, std::uint64_t at);

    DataSourceRef source_;
    MovieReadReport* report_;
    std::uint64_t fileSize_;
    DataSourceRef unresolved_ = std::make_shared<UnresolvedDataSource>();
};

OSErr Reader::FindMovieAtom(std::vector<std::uint8_t>& payload, std::uint64_t& payloadOffset) {
    std::uint64_t at = 0;
    while (fileSize_ - at >= 8) {
        std::uint8_t head[16] = {};
        std::size_t headBytes =
            static_cast<std::size_t>(std::min<std::uint64_t>(16, fileSize_ - at));
        if (OSErr err = source_->Read(at, head, headBytes); err != noErr) return err;
        ByteReader hr(head, headBytes, at);
        std::uint64_t size = hr.U32();
        FourCharCode type = hr.Code();
        std::uint32_t headerSize = 8;
        if (size == 1) {
            if (headBytes < 16) return Fail(at, "64-bit atom size cut short");
            size = hr.U64();
            headerSize = 16;
        } else if (size == 0) {
            size = fileSize_ - at;
        }
        if (size < headerSize) return Fail(at, "atom size below its header");
        if (size > fileSize_ - at) {
            if (type == FOUR_CC("moov")) return Fail(at, "movie atom beyond the end of the file");
            break;  // a cut-off media data atom at the end: nothing after it
        }
        if (type == FOUR_CC("ftyp") && report_ && size <= 64) {
            std::uint8_t brand[4] = {};
            if (size >= headerSize + 4 && source_->Read(at + headerSize, brand, 4) == noErr)
                report_->brand = ByteReader(brand, 4, 0).Code();
        }
        if (type == FOUR_CC("moov")) {
            std::uint64_t bytes = size - headerSize;
            if (bytes > kMaxMovieAtomSize) return memFullErr;
            payload.resize(static_cast<std::size_t>(bytes));
            payloadOffset = at + headerSize;
            return source_->Read(payloadOffset, payload.data(), payload.size());
        }
        at += size;
    }
    return noMovieFound;
}

OSErr Reader::Run(std::unique_ptr<MovieObject>& out) {
    std::vector<std::uint8_t> payload;
    std::uint64_t payloadOffset = 0;
    if (OSErr err = FindMovieAtom(payload, payloadOffset); err != noErr) return err;
    auto movie = std::make_unique<MovieObject>();
    ByteReader r(payload.data(), payload.size(), payloadOffset);
    if (OSErr err = ReadMovieAtom(r, *movie); err != noErr) return err;
    out = std::move(movie);
    return noErr;
}

OSErr Reader::ReadMovieAtom(ByteReader& r, MovieObject& movie) {
    bool haveHeader = false;
    AtomHeader h;
    ByteReader child;
    while (NextAtom(r, h, child)) {
        switch (h.type) {
            case FOUR_CC("mvhd"): {
                MovieHeaderAtom mvhd;
                if (!ReadMovieHeaderAtom(child, mvhd)) return Fail(child);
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
                if (OSErr err = ReadTrack(child, movie); err != noErr) return err;
                break;
            case FOUR_CC("udta"):
                if (!ReadUserDataAtom(child, movie.userData.list)) return Fail(child);
                break;
            default:
                movie.extraAtoms.push_back(RawAtom{h.type, AtomBytes(h, child)});
        }
    }
    if (!r.ok()) return Fail(r);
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

OSErr Reader::ReadTrack(ByteReader& r, MovieObject& movie) {
    auto track = std::make_unique<TrackObject>();
    track->movie = &movie;
    bool haveHeader = false;
    bool haveEdits = false;
    std::vector<EditListEntry> edits;
    AtomHeader h;
    ByteReader child;
    std::uint64_t trackOffset = r.fileOffset();
    while (NextAtom(r, h, child)) {
        switch (h.type) {
            case FOUR_CC("tkhd"): {
                TrackHeaderAtom tkhd;
                if (!ReadTrackHeaderAtom(child, tkhd)) return Fail(child);
                track->id = tkhd.trackId;
                track->flags = tkhd.flags;
                track->creationTime = static_cast<std::uint32_t>(tkhd.creationTime);
                track->modificationTime = static_cast<std::uint32_t>(tkhd.modificationTime);
                track->layer = tkhd.layer;
                track->alternateGroup = tkhd.alternateGroup;
                track->volume = tkhd.volume;
                std::copy(tkhd.matrix.begin(), tkhd.matrix.end(), track->matrix.begin());
                track->width = tkhd.width;
                track->height = tkhd.height;
                haveHeader = true;
                break;
            }
            case FOUR_CC("edts"): {
                AtomHeader eh;
                ByteReader elst;
                while (NextAtom(child, eh, elst)) {
                    if (eh.type != FOUR_CC("elst")) continue;
                    if (!ReadEditListAtom(elst, edits)) return Fail(elst);
                    haveEdits = true;
                }
                if (!child.ok()) return Fail(child);
                break;
            }
            case FOUR_CC("mdia"):
                if (track->media) return Fail(h.offset, "track with two media");
                if (OSErr err = ReadMedia(child, *track, nullptr); err != noErr) return err;
                break;
            case FOUR_CC("tref"):
                if (!ReadTrackReferenceAtom(child, track->references)) return Fail(child);
                break;
            case FOUR_CC("udta"):
                if (!ReadUserDataAtom(child, track->userData.list)) return Fail(child);
                break;
            default:
                track->extraAtoms.push_back(RawAtom{h.type, AtomBytes(h, child)});
        }
    }
    if (!r.ok()) return Fail(r);
    if (!haveHeader || !track->media) return Fail(trackOffset, "track without header or media");

    const MediaObject& media = *track->media;
    if (haveEdits) {
        // Segment times and their sum stay far below what a time value holds,
        // so the edit arithmetic (durations summed, media times advanced)
        // never overflows.
        constexpr std::uint64_t kMaxEditTime = 0x7FFFFFFFFFFFull;
        std::uint64_t total = 0;
        for (const EditListEntry& e : edits) {
            if (e.duration > kMaxEditTime || e.duration > kMaxEditTime - total)
                return Fail(trackOffset, "edit duration out of range");
            total += e.duration;
            if (e.mediaTime > static_cast<std::int64_t>(kMaxEditTime))
                return Fail(trackOffset, "edit media time out of range");
            track->edits.Append(Edit{static_cast<TimeValue64>(e.duration),
                                     e.mediaTime < 0 ? -1 : e.mediaTime, e.mediaRate});
        }
    } else if (media.samples.duration() > 0) {
        // Without an edit list the whole media plays from the start.
        TimeValue64 d = media.samples.duration();
        __int128 scaled = static_cast<__int128>(d) * movie.timeScale + media.timeScale - 1;
        track->edits.Append(Edit{static_cast<TimeValue64>(scaled / media.timeScale), 0, fixed1});
    }
    movie.tracks.push_back(std::move(track));
    return noErr;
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
    while (NextAtom(r, h, child)) {
        switch (h.type) {
            case FOUR_CC("mdhd"): {
                MediaHeaderAtom mdhd;
                if (!ReadMediaHeaderAtom(child, mdhd)) return Fail(child);
                if (mdhd.timeScale == 0 || mdhd.timeScale > 0x7FFFFFFF)
                    return Fail(h.offset, "media time scale out of range");
                media->timeScale = static_cast<TimeScale>(mdhd.timeScale);
                media->creationTime = static_cast<std::uint32_t>(mdhd.creationTime);
                media->modificationTime = static_cast<std::uint32_t>(mdhd.modificationTime);
                media->language = mdhd.language;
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
    while (NextAtom(r, h, child)) {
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
                if (!ReadDataInfoAtom(child, drefs)) return Fail(child);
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
    while (NextAtom(r, h, c)) {
        bool ok = true;
        switch (h.type) {
            case FOUR_CC("stsd"):
                ok = ReadSampleDescriptionAtom(c, s.descriptions);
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
        }
        if (!ok) return Fail(c);
    }
    return r.ok() ? noErr : Fail(r);
}

OSErr Reader::BuildSamples(const SampleTableAtoms& s, const std::vector<DataReferenceEntry>& drefs,
                           MediaObject& media, std::uint64_t at) {
    bool isVideo = media.mediaType == FOUR_CC("vide");
    for (const auto& entry : s.descriptions)
        media.samples.AddDescription(SampleDescriptionFromBytes(entry, isVideo));
    const std::uint32_t count = s.sizes.count;
    if (count == 0) return noErr;
    if (s.descriptions.empty()) return Fail(at, "samples without a description");

    // Each sample's source follows its description's data reference.
    std::vector<DataSourceRef> sources;
    for (const auto& d : media.samples.descriptions()) {
        std::size_t i = d.dataReferenceIndex;
        bool self = drefs.empty() || (i >= 1 && i <= drefs.size() && drefs[i - 1].selfContained());
        sources.push_back(self ? source_ : unresolved_);
    }

    // Samples are appended in runs that no table changes inside: a sound
    // track of one sample per audio frame costs a step per chunk.
    std::size_t durationRun = 0, durationLeft = s.durations.empty() ? 0 : s.durations[0].count;
    std::size_t offsetRun = 0,
                offsetLeft = s.compositionOffsets.empty() ? 0 : s.compositionOffsets[0].count;
    std::size_t syncAt = 0;
    std::uint32_t sample = 0;
    for (std::size_t run = 0; run < s.chunkRuns.size() && sample < count; ++run) {
        const SampleToChunkEntry& e = s.chunkRuns[run];
        std::uint64_t lastChunk = run + 1 < s.chunkRuns.size()
                                      ? s.chunkRuns[run + 1].firstChunk - 1ull
                                      : s.chunkOffsets.size();
        if (e.firstChunk == 0 || (run > 0 && e.firstChunk <= s.chunkRuns[run - 1].firstChunk))
            return Fail(at, "sample-to-chunk runs out of order");
        if (e.descriptionIndex < 1 || e.descriptionIndex > s.descriptions.size())
            return Fail(at, "sample-to-chunk names a missing description");
        lastChunk = std::min<std::uint64_t>(lastChunk, s.chunkOffsets.size());
        const auto desc = static_cast<std::uint16_t>(e.descriptionIndex);
        for (std::uint64_t chunk = e.firstChunk; chunk <= lastChunk && sample < count; ++chunk) {
            std::uint64_t offset = s.chunkOffsets[chunk - 1];
            std::uint64_t left = std::min<std::uint64_t>(e.samplesPerChunk, count - sample);
            while (left > 0) {
                while (durationLeft == 0 && durationRun + 1 < s.durations.size())
                    durationLeft = s.durations[++durationRun].count;
                if (durationLeft == 0)
                    return Fail(at, "time-to-sample table shorter than the samples");
                while (offsetLeft == 0 && offsetRun + 1 < s.compositionOffsets.size())
                    offsetLeft = s.compositionOffsets[++offsetRun].count;
                std::uint64_t n = std::min<std::uint64_t>(left, durationLeft);
                std::int32_t composition = 0;
                if (offsetLeft > 0) {
                    n = std::min<std::uint64_t>(n, offsetLeft);
                    composition = static_cast<std::int32_t>(s.compositionOffsets[offsetRun].value);
                }
                bool sync = !s.hasSyncTable;
                if (s.hasSyncTable) {
                    while (syncAt < s.syncNumbers.size() && s.syncNumbers[syncAt] < sample + 1)
                        ++syncAt;
                    if (syncAt < s.syncNumbers.size() && s.syncNumbers[syncAt] == sample + 1) {
                        sync = true;
                        n = 1;
                    } else if (syncAt < s.syncNumbers.size()) {
                        n = std::min<std::uint64_t>(n, s.syncNumbers[syncAt] - (sample + 1ull));
                    }
                }
                const std::uint32_t size = s.sizes.SizeOf(sample);
                if (!s.sizes.constantSize) {
                    std::uint64_t same = 1;
                    while (same < n && s.sizes.sizes[sample + same] == size) ++same;
                    n = same;
                }
                const auto delta = static_cast<std::uint32_t>(s.durations[durationRun].value);
                if (media.samples.AppendRun(sources[desc - 1], offset, size, delta, n, desc, sync,
                                            composition) != noErr)
                    return Fail(at, "bad sample");
                offset += n * size;
                sample += static_cast<std::uint32_t>(n);
                left -= n;
                durationLeft -= n;
                if (offsetLeft > 0) offsetLeft -= n;
            }
        }
    }
    if (sample < count) return Fail(at, "chunks hold fewer samples than the sizes count");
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
    }
    return err;
}
