#include "quicktime/atoms/movie_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "quicktime/atoms/atom.h"
#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/file_type_atom.h"
#include "quicktime/atoms/movie_writer.h"

namespace {

constexpr std::uint64_t k32 = 0xFFFFFFFFu;

// Sequential writes into a file through a buffer.
class BufferedOutput {
  public:
    BufferedOutput(FileDataSource& file, std::uint64_t at) : file_(file), at_(at) {}
    [[nodiscard]] OSErr Put(const std::uint8_t* data, std::size_t size) {
        if (buffer_.size() + size > kBuffer) {
            if (OSErr err = Flush(); err != noErr) return err;
        }
        if (size >= kBuffer) {
            OSErr err = file_.Write(at_, data, size);
            at_ += size;
            return err;
        }
        buffer_.insert(buffer_.end(), data, data + size);
        return noErr;
    }
    [[nodiscard]] OSErr Put(const std::vector<std::uint8_t>& b) { return Put(b.data(), b.size()); }
    [[nodiscard]] OSErr Flush() {
        OSErr err = file_.Write(at_, buffer_.data(), buffer_.size());
        at_ += buffer_.size();
        buffer_.clear();
        return err;
    }

  private:
    static constexpr std::size_t kBuffer = 4u << 20;
    FileDataSource& file_;
    std::uint64_t at_;
    std::vector<std::uint8_t> buffer_;
};

struct Chunk {
    std::size_t track;
    std::size_t first, count;
    double startSeconds;
};

// Groups each track's samples into chunks of about half a second (at most
// 1 MiB or 1024 samples, one description), ordered by start time so tracks
// interleave.
std::vector<Chunk> PlanChunks(const std::vector<const TrackObject*>& tracks) {
    std::vector<Chunk> chunks;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (!tracks[t]->media) continue;
        const MediaObject& media = *tracks[t]->media;
        const SampleTable& table = media.samples;
        TimeValue64 half = std::max<TimeValue64>(1, media.timeScale / 2);
        std::size_t i = 0;
        while (i < table.count()) {
            std::size_t first = i;
            std::uint64_t bytes = 0;
            while (i < table.count() && i - first < 1024 &&
                   table[i].descriptionIndex == table[first].descriptionIndex &&
                   (i == first || (bytes + table[i].size <= (1u << 20) &&
                                   table[i].startTime - table[first].startTime < half))) {
                bytes += table[i].size;
                ++i;
            }
            chunks.push_back(
                Chunk{t, first, i - first, double(table[first].startTime) / media.timeScale});
        }
    }
    std::stable_sort(chunks.begin(), chunks.end(), [](const Chunk& a, const Chunk& b) {
        return a.startSeconds < b.startSeconds;
    });
    return chunks;
}

std::vector<const TrackObject*> TracksToWrite(const MovieObject& movie, bool activeOnly) {
    std::vector<const TrackObject*> tracks;
    for (const auto& t : movie.tracks)
        if (!activeOnly || t->enabled()) tracks.push_back(t.get());
    return tracks;
}

std::vector<std::uint8_t> FileTypeBytes() {
    AtomWriter w;
    WriteFileTypeAtom(w, FileTypeAtom{});
    return w.Take();
}

// The header of a media data atom of `payload` bytes, always 16 bytes:
// 'wide' + 32-bit 'mdat', or a 64-bit 'mdat' when it does not fit.
std::vector<std::uint8_t> MediaDataHeader(std::uint64_t payload) {
    AtomWriter w;
    if (payload + 8 <= k32) {
        w.U32(8);
        w.Code(FOUR_CC("wide"));
        w.U32(static_cast<std::uint32_t>(payload + 8));
        w.Code(FOUR_CC("mdat"));
    } else {
        w.U32(1);
        w.Code(FOUR_CC("mdat"));
        w.U64(payload + 16);
    }
    return w.Take();
}

}  // namespace

OSErr WriteFlattenedMovie(const MovieObject& movie, FileDataSource& out, bool fastStart,
                          bool activeOnly, std::uint32_t now, MovieProgress& progress) {
    if (OSErr err = progress.Begin(); err != noErr) return err;
    std::vector<const TrackObject*> tracks = TracksToWrite(movie, activeOnly);
    std::vector<Chunk> chunks = PlanChunks(tracks);

    // Offsets relative to the start of the media data.
    std::vector<std::vector<std::uint64_t>> offsets(tracks.size());
    for (std::size_t t = 0; t < tracks.size(); ++t)
        if (tracks[t]->media) offsets[t].resize(tracks[t]->media->samples.count());
    std::uint64_t total = 0;
    for (const Chunk& c : chunks) {
        const SampleTable& table = tracks[c.track]->media->samples;
        for (std::size_t i = c.first; i < c.first + c.count; ++i) {
            offsets[c.track][i] = total;
            total += table[i].size;
        }
    }

    std::vector<std::uint8_t> ftyp = FileTypeBytes();
    auto shifted = [&](std::uint64_t base) {
        auto o = offsets;
        for (auto& v : o)
            for (auto& x : v) x += base;
        return o;
    };
    // The movie atom's size does not depend on the offsets' values, only on
    // their width: measure once, then write with the real offsets.
    std::uint64_t moovSize = BuildMovieAtom(movie, tracks, offsets, false, now).size();
    std::uint64_t base = ftyp.size() + 16 + (fastStart ? moovSize : 0);
    bool wide = base + total > k32;
    if (wide) {
        moovSize = BuildMovieAtom(movie, tracks, offsets, true, now).size();
        base = ftyp.size() + 16 + (fastStart ? moovSize : 0);
    }
    std::vector<std::uint8_t> moov = BuildMovieAtom(movie, tracks, shifted(base), wide, now);

    BufferedOutput file(out, 0);
    OSErr err = file.Put(ftyp);
    if (err == noErr && fastStart) err = file.Put(moov);
    if (err == noErr) err = file.Put(MediaDataHeader(total));
    std::vector<std::uint8_t> sample;
    std::uint64_t written = 0;
    for (const Chunk& c : chunks) {
        if (err != noErr) break;
        const SampleTable& table = tracks[c.track]->media->samples;
        for (std::size_t i = c.first; i < c.first + c.count && err == noErr; ++i) {
            err = table.ReadSample(i, sample);
            if (err == noErr) err = file.Put(sample);
            written += table[i].size;
        }
        if (err == noErr) err = progress.Update(written, total);
    }
    if (err == noErr && !fastStart) err = file.Put(moov);
    if (err == noErr) err = file.Flush();
    if (err == noErr) err = progress.Update(total, total);
    if (err == noErr) err = out.Sync();
    return err;
}

namespace {

struct TopAtom {
    FourCharCode type;
    std::uint64_t offset, size;
};

// The file's top-level atoms; `atomsEnd` receives where the last whole one
// ends (before any stray bytes too short for an atom header).
OSErr ScanTopLevel(const FileDataSource& file, std::vector<TopAtom>& atoms,
                   std::uint64_t& atomsEnd) {
    std::uint64_t end = file.Size(), at = 0;
    while (end - at >= 8) {
        std::uint8_t head[16] = {};
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(16, end - at));
        if (OSErr err = file.Read(at, head, n); err != noErr) return err;
        ByteReader r(head, n, at);
        std::uint64_t size = r.U32();
        FourCharCode type = r.Code();
        if (size == 1)
            size = n == 16 ? r.U64() : 0;
        else if (size == 0)
            size = end - at;
        if (size < 8 || size > end - at) return invalidMovie;
        atoms.push_back(TopAtom{type, at, size});
        at += size;
    }
    atomsEnd = at;
    return noErr;
}

}  // namespace

OSErr UpdateMovieInFile(MovieObject& movie, const std::shared_ptr<FileDataSource>& file,
                        std::uint32_t now) {
    if (!file->writable()) return wrPermErr;
    std::vector<TopAtom> atoms;
    // New atoms go right after the last whole one: after stray bytes no
    // reader would find them.
    std::uint64_t originalEnd = 0;
    if (OSErr err = ScanTopLevel(*file, atoms, originalEnd); err != noErr) return err;

    // 1. Bytes not yet in this file go into a new media data atom at its end.
    std::vector<const TrackObject*> tracks = TracksToWrite(movie, false);
    std::uint64_t end = originalEnd;
    std::uint64_t outside = 0;
    for (const TrackObject* t : tracks) {
        if (!t->media) continue;
        const SampleTable& table = t->media->samples;
        for (std::size_t i = 0; i < table.count(); ++i)
            if (!table.SourceOf(i)->SameFileAs(*file)) outside += table[i].size;
    }
    std::vector<std::vector<std::uint64_t>> offsets(tracks.size());
    std::vector<std::vector<std::pair<std::size_t, std::uint64_t>>> moves(tracks.size());
    if (outside > 0) {
        std::vector<std::uint8_t> header = MediaDataHeader(outside);
        BufferedOutput out(*file, end);
        OSErr err = out.Put(header);
        std::uint64_t at = end + header.size();
        std::vector<std::uint8_t> sample;
        for (std::size_t t = 0; t < tracks.size() && err == noErr; ++t) {
            if (!tracks[t]->media) continue;
            const SampleTable& table = tracks[t]->media->samples;
            for (std::size_t i = 0; i < table.count() && err == noErr; ++i) {
                if (table.SourceOf(i)->SameFileAs(*file)) continue;
                err = table.ReadSample(i, sample);
                if (err == noErr) err = out.Put(sample);
                moves[t].push_back({i, at});
                at += table[i].size;
            }
        }
        if (err == noErr) err = out.Flush();
        if (err == noErr) err = file->Sync();
        if (err != noErr) {
            // Leave the file as it was: the movie atom still describes it.
            if (file->Truncate(end) != noErr) err = ioErr;
            return err;
        }
        for (std::size_t t = 0; t < tracks.size(); ++t)
            for (auto [index, offset] : moves[t])
                tracks[t]->media->samples.MoveSample(index, file, offset);
        end = at;
    }

    // 2. The new movie atom, with every sample now in this file.
    bool wide = false;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (!tracks[t]->media) continue;
        const SampleTable& table = tracks[t]->media->samples;
        offsets[t].resize(table.count());
        for (std::size_t i = 0; i < table.count(); ++i) {
            offsets[t][i] = table[i].offset;
            wide |= table[i].offset + table[i].size > k32;
        }
    }
    std::vector<std::uint8_t> moov = BuildMovieAtom(movie, tracks, offsets, wide, now);

    // 3. In the old one's place when it fits (or when it is the last atom),
    //    otherwise at the end; every other movie atom becomes 'free'.
    const TopAtom* old = nullptr;
    for (const TopAtom& a : atoms)
        if (a.type == FOUR_CC("moov")) {
            old = &a;
            break;
        }
    std::uint64_t at = end;
    bool inPlace = false;
    bool last = old && outside == 0 && old->offset + old->size == originalEnd;
    if (old && (moov.size() == old->size || moov.size() + 8 <= old->size || last)) {
        at = old->offset;
        inPlace = true;
    }
    OSErr err = noErr;
    if (inPlace && moov.size() > old->size) {
        // The last atom grows over its old bytes: take the room it grows into
        // first, so a full disk fails before the old movie atom is touched.
        std::uint64_t grown = at + moov.size();
        if (OSErr failed = file->Reserve(originalEnd, grown - originalEnd); failed != noErr) {
            (void)file->Truncate(originalEnd);
            return failed;
        }
    }
    err = file->Write(at, moov.data(), moov.size());
    if (err != noErr && !inPlace) {
        // A movie atom cut short at the end would make the file unreadable to
        // the next Save: drop it; the old one still describes the file.
        if (file->Truncate(end) != noErr) err = ioErr;
        return err;
    }
    if (err == noErr && inPlace && moov.size() < old->size) {
        if (old->size - moov.size() >= 8) {
            AtomWriter pad;
            pad.U32(static_cast<std::uint32_t>(old->size - moov.size()));
            pad.Code(FOUR_CC("free"));
            err = file->Write(at + moov.size(), pad.bytes().data(), pad.size());
        } else if (file->Truncate(at + moov.size()) != noErr) {
            err = ioErr;
        }
    }
    if (err == noErr) err = file->Sync();
    for (const TopAtom& a : atoms) {
        if (err != noErr) break;
        if (a.type != FOUR_CC("moov") || (inPlace && &a == old)) continue;
        AtomWriter type;
        type.Code(FOUR_CC("free"));
        err = file->Write(a.offset + 4, type.bytes().data(), 4);
    }
    if (err == noErr) err = file->Sync();
    if (err == noErr) {
        if (movie.creationTime == 0) movie.creationTime = now;
        movie.modificationTime = now;
    }
    return err;
}
