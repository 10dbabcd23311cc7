// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/movie_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "quicktime/atoms/atom.h"
#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/file_type_atom.h"
#include "quicktime/atoms/movie_writer.h"
#include "quicktime/atoms/streamed_output.h"
#include "quicktime/atoms/top_level_atoms.h"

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
    // The movie atom's size does not depend on the offsets' values, only on
    // their width: measure once, then write with the real offsets.
    std::uint64_t moovSize = BuildMovieAtom(movie, tracks, offsets, false, now).size();
    std::uint64_t base = ftyp.size() + 16 + (fastStart ? moovSize : 0);
    bool wide = base + total > k32;
    if (wide) {
        moovSize = BuildMovieAtom(movie, tracks, offsets, true, now).size();
        base = ftyp.size() + 16 + (fastStart ? moovSize : 0);
    }
    std::vector<std::uint8_t> moov = BuildMovieAtom(movie, tracks, offsets, wide, now, base);

    StreamedOutput file(out, 0);
    OSErr err = file.Put(ftyp);
    if (err == noErr && fastStart) err = file.Put(moov);
    if (err == noErr) err = file.Put(MediaDataHeader(total));
    std::vector<std::uint8_t> sample;
    std::uint64_t written = 0;
    for (const Chunk& c : chunks) {
        if (err != noErr) break;
        const SampleTable& table = tracks[c.track]->media->samples;
        // Samples back to back in their source (a sound track's frames, a
        // clip's frames) are read at once, straight into the output.
        for (std::size_t i = c.first; i < c.first + c.count && err == noErr;) {
            std::size_t n = std::min(table.BackToBackFrom(i), c.first + c.count - i);
            const std::uint64_t size = table[i].size;
            const std::size_t fit = size > 0 ? StreamedOutput::kBuffer / size : n;
            std::uint8_t* room = nullptr;
            if (fit > 0) {
                n = std::min(n, fit);
                err = file.Room(static_cast<std::size_t>(n * size), room);
                if (err == noErr) err = table.ReadSamples(i, n, room, n * size);
                if (err == noErr) file.Commit(static_cast<std::size_t>(n * size));
            } else {
                // A sample larger than a buffer goes through a copy of its own.
                n = 1;
                err = table.ReadSamples(i, n, sample);
                if (err == noErr) err = file.Put(sample);
            }
            written += n * size;
            i += n;
        }
        if (err == noErr) err = progress.Update(written, total);
    }
    if (err == noErr && !fastStart) err = file.Put(moov);
    if (err == noErr) err = file.Finish();
    if (err == noErr) err = progress.Update(total, total);
    if (err == noErr) err = out.Sync();
    return err;
}

namespace {

// The file's top-level atoms as every reader walks them; `atomsEnd`
// receives where the last one ends (before any stray bytes too short for an
// atom header).
OSErr ScanTopLevel(const FileDataSource& file, std::vector<TopLevelAtom>& atoms,
                   std::uint64_t& atomsEnd) {
    OSErr readErr = noErr;
    TopLevelAtoms walk(
        [&](std::uint64_t at, std::uint8_t* out, std::size_t n) {
            readErr = file.Read(at, out, n);
            return readErr == noErr;
        },
        file.Size());
    TopLevelAtom a;
    while (walk.Next(a)) atoms.push_back(a);
    if (!walk.ok()) return walk.readFailed() ? readErr : invalidMovie;
    atomsEnd = walk.end();
    return noErr;
}

// Anything written after the last atom must not fall inside it: a last atom
// cut off at the end of the file, or one whose size 0 says "to the end", is
// given its real size first.
OSErr CloseLastAtom(FileDataSource& file, const std::vector<TopLevelAtom>& atoms) {
    if (atoms.empty()) return noErr;
    const TopLevelAtom& last = atoms.back();
    const std::uint64_t size = last.end - last.header.offset;
    if (!last.cutOff && last.header.size == size) {
        std::uint8_t head[4];
        if (OSErr err = file.Read(last.header.offset, head, 4); err != noErr) return err;
        if (ByteReader(head, 4, 0).U32() != 0) return noErr;  // sized already
    }
    AtomWriter w;
    if (last.header.headerSize == 16) {
        w.U64(size);
        return file.Write(last.header.offset + 8, w.bytes().data(), w.size());
    }
    if (size > k32) return invalidMovie;  // no room for a 64-bit size
    w.U32(static_cast<std::uint32_t>(size));
    return file.Write(last.header.offset, w.bytes().data(), w.size());
}

// Samples copied into the file, as ranges laid one after another.
struct MovedSamples {
    std::size_t first, count;
    std::uint64_t offset, bytes;
};

// Step 1: bytes not yet in this file go into a new media data atom at
// `end`, which then moves past it; the samples are pointed at their copies.
// On failure the file is cut back to `end`.
// How much of a stretch of samples CopyOutsideSamples reads at once.
constexpr std::uint64_t kCopyBytes = std::uint64_t{8} << 20;

OSErr CopyOutsideSamples(const std::vector<const TrackObject*>& tracks,
                         const std::shared_ptr<FileDataSource>& file,
                         const std::vector<TopLevelAtom>& atoms, std::uint64_t& end) {
    std::uint64_t outside = 0;
    for (const TrackObject* t : tracks) {
        if (!t->media) continue;
        const SampleTable& table = t->media->samples;
        for (std::size_t i = 0, n = 0; i < table.count(); i += n) {
            n = table.BackToBackFrom(i);
            if (!table.SourceOf(i)->SameFileAs(*file)) outside += std::uint64_t(n) * table[i].size;
        }
    }
    if (outside == 0) return noErr;
    if (OSErr err = CloseLastAtom(*file, atoms); err != noErr) return err;
    std::vector<std::vector<MovedSamples>> moves(tracks.size());
    std::vector<std::uint8_t> header = MediaDataHeader(outside);
    BufferedOutput out(*file, end);
    OSErr err = out.Put(header);
    std::uint64_t at = end + header.size();
    std::vector<std::uint8_t> sample;
    for (std::size_t t = 0; t < tracks.size() && err == noErr; ++t) {
        if (!tracks[t]->media) continue;
        const SampleTable& table = tracks[t]->media->samples;
        // A stretch of samples back to back in one source is copied a few
        // megabytes at a time: a long clip's frames are one stretch.
        for (std::size_t i = 0, n = 0; i < table.count() && err == noErr; i += n) {
            n = table.BackToBackFrom(i);
            if (table.SourceOf(i)->SameFileAs(*file)) continue;
            const std::uint64_t size = table[i].size;
            if (size > 0)
                n = std::min<std::size_t>(n, std::max<std::uint64_t>(1, kCopyBytes / size));
            err = table.ReadSamples(i, n, sample);
            if (err == noErr) err = out.Put(sample);
            const std::uint64_t bytes = sample.size();
            std::vector<MovedSamples>& m = moves[t];
            if (!m.empty() && m.back().first + m.back().count == i &&
                m.back().offset + m.back().bytes == at) {
                m.back().count += n;
                m.back().bytes += bytes;
            } else {
                m.push_back({i, n, at, bytes});
            }
            at += bytes;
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
        for (const MovedSamples& m : moves[t])
            tracks[t]->media->samples.MoveSamples(m.first, m.count, file, m.offset);
    end = at;
    return noErr;
}

// Step 2: the new movie atom, with every sample now in this file.
std::vector<std::uint8_t> UpdatedMovieAtom(const MovieObject& movie,
                                           const std::vector<const TrackObject*>& tracks,
                                           std::uint32_t now) {
    std::vector<std::vector<std::uint64_t>> offsets(tracks.size());
    bool wide = false;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (!tracks[t]->media) continue;
        const SampleTable& table = tracks[t]->media->samples;
        offsets[t].resize(table.count());
        for (std::size_t i = 0; i < table.count(); ++i) {
            const Sample s = table[i];
            offsets[t][i] = s.offset;
            wide |= s.offset + s.size > k32;
        }
    }
    return BuildMovieAtom(movie, tracks, offsets, wide, now);
}

// Step 3: the movie atom goes in the old one's place when it fits (or when
// that is the last atom and nothing was appended), otherwise at `end`.
OSErr PlaceMovieAtom(FileDataSource& file, const std::vector<TopLevelAtom>& atoms,
                     const TopLevelAtom* old, std::uint64_t originalEnd, std::uint64_t end,
                     const std::vector<std::uint8_t>& moov, bool& inPlace) {
    std::uint64_t at = end;
    const std::uint64_t oldSize = old ? old->end - old->header.offset : 0;
    const bool last = old && end == originalEnd && old->end == originalEnd;
    inPlace = old && (moov.size() == oldSize || moov.size() + 8 <= oldSize || last);
    if (inPlace) {
        at = old->header.offset;
    } else if (end == originalEnd) {
        if (OSErr err = CloseLastAtom(file, atoms); err != noErr) return err;
    }
    if (inPlace && moov.size() > oldSize) {
        // The last atom grows over its old bytes: take the room it grows into
        // first, so a full disk fails before the old movie atom is touched.
        std::uint64_t grown = at + moov.size();
        if (OSErr failed = file.Reserve(originalEnd, grown - originalEnd); failed != noErr) {
            (void)file.Truncate(originalEnd);
            return failed;
        }
    }
    OSErr err = file.Write(at, moov.data(), moov.size());
    if (err != noErr && !inPlace) {
        // A movie atom cut short at the end would make the file unreadable to
        // the next Save: drop it; the old one still describes the file.
        if (file.Truncate(end) != noErr) err = ioErr;
        return err;
    }
    if (err == noErr && inPlace && moov.size() < oldSize) {
        if (oldSize - moov.size() >= 8) {
            AtomWriter pad;
            pad.U32(static_cast<std::uint32_t>(oldSize - moov.size()));
            pad.Code(FOUR_CC("free"));
            err = file.Write(at + moov.size(), pad.bytes().data(), pad.size());
        } else if (file.Truncate(at + moov.size()) != noErr) {
            err = ioErr;
        }
    }
    if (err == noErr) err = file.Sync();
    return err;
}

// Step 4: every other movie atom becomes 'free', so exactly one remains.
OSErr FreeOtherMovieAtoms(FileDataSource& file, const std::vector<TopLevelAtom>& atoms,
                          const TopLevelAtom* kept) {
    for (const TopLevelAtom& a : atoms) {
        if (a.header.type != FOUR_CC("moov") || &a == kept) continue;
        AtomWriter type;
        type.Code(FOUR_CC("free"));
        if (OSErr err = file.Write(a.header.offset + 4, type.bytes().data(), 4); err != noErr)
            return err;
    }
    return file.Sync();
}

}  // namespace

OSErr UpdateMovieInFile(MovieObject& movie, const std::shared_ptr<FileDataSource>& file,
                        std::uint32_t now) {
    if (!file->writable()) return wrPermErr;
    std::vector<TopLevelAtom> atoms;
    // New atoms go right after the last one: after stray bytes no reader
    // would find them.
    std::uint64_t originalEnd = 0;
    if (OSErr err = ScanTopLevel(*file, atoms, originalEnd); err != noErr) return err;
    std::vector<const TrackObject*> tracks = TracksToWrite(movie, false);
    std::uint64_t end = originalEnd;
    if (OSErr err = CopyOutsideSamples(tracks, file, atoms, end); err != noErr) return err;
    const std::vector<std::uint8_t> moov = UpdatedMovieAtom(movie, tracks, now);
    const TopLevelAtom* old = nullptr;
    for (const TopLevelAtom& a : atoms)
        if (a.header.type == FOUR_CC("moov")) {
            old = &a;
            break;
        }
    bool inPlace = false;
    OSErr err = PlaceMovieAtom(*file, atoms, old, originalEnd, end, moov, inPlace);
    if (err == noErr) err = FreeOtherMovieAtoms(*file, atoms, inPlace ? old : nullptr);
    if (err == noErr) {
        if (movie.creationTime == 0) movie.creationTime = now;
        movie.modificationTime = now;
    }
    return err;
}
