// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/matroska_blocks.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "quicktime/demux/byte_window.h"

namespace {

// Walks the nested elements of a Matroska file by their headers and reports where each frame lies.
// Walk checks the EBML header and the Segment, then hands Info, Tracks and Clusters to their own
// readers; a Cluster leads through its blocks, and through the laces of a laced one, to the frame
// callback. Info must come before Tracks and Tracks before the first Cluster, because the time
// scale is copied into each track and a block is accepted only when its track is listed. A false
// from a reader or a callback passes straight up and ends the walk, possibly after some frames
// have already been reported.
constexpr std::uint32_t kEbmlHeader = 0x1A45DFA3;
// IDs are written with their length marker kept, as ReadVint returns them with keepMarker: 0x18
// begins with the bits 0001, so this ID is four bytes long, while 0xAE begins with 1 and stands
// alone.
constexpr std::uint32_t kSegment = 0x18538067;
constexpr std::uint32_t kCluster = 0x1F43B675;
constexpr std::uint32_t kTracks = 0x1654AE6B;
constexpr std::uint32_t kInfo = 0x1549A966;
constexpr std::uint32_t kTimecodeScale = 0x2AD7B1;
constexpr std::uint32_t kDefaultDuration = 0x23E383;
constexpr std::uint32_t kBlockDuration = 0x9B;
constexpr std::uint32_t kTrackEntry = 0xAE;
constexpr std::uint32_t kTrackNumber = 0xD7;
constexpr std::uint32_t kTrackType = 0x83;
constexpr std::uint32_t kContentEncodings = 0x6D80;
constexpr std::uint32_t kTrackTimecodeScale = 0x23314F;
constexpr std::uint32_t kCodecDelay = 0x56AA;
constexpr std::uint32_t kTimecode = 0xE7;
constexpr std::uint32_t kSimpleBlock = 0xA3;
constexpr std::uint32_t kBlockGroup = 0xA0;
constexpr std::uint32_t kBlock = 0xA1;
constexpr std::uint32_t kReferenceBlock = 0xFB;
constexpr std::uint32_t kVoid = 0xEC;
constexpr std::uint32_t kCrc32 = 0xBF;

// The elements that may stand beside Clusters in a Segment, beside blocks
// in a Cluster, and beside the Block in a BlockGroup; anything else there
// is damage the demuxer resynchronises over in its own way.
constexpr std::array kSegmentChildren = {0x114D9B74u /* SeekHead */,
                                         kInfo,
                                         kTracks,
                                         kCluster,
                                         0x1C53BB6Bu /* Cues */,
                                         0x1043A770u /* Chapters */,
                                         0x1254C367u /* Tags */,
                                         0x1941A469u /* Attachments */,
                                         kVoid,
                                         kCrc32};
constexpr std::array kClusterChildren = {kTimecode,
                                         kSimpleBlock,
                                         kBlockGroup,
                                         0xA7u /* Position */,
                                         0xABu /* PrevSize */,
                                         0x5854u /* SilentTracks */,
                                         kVoid,
                                         kCrc32};
constexpr std::array kGroupChildren = {kBlock,
                                       kBlockDuration,
                                       kReferenceBlock,
                                       0xFAu /* ReferencePriority */,
                                       0x75A1u /* BlockAdditions */,
                                       0x75A2u /* DiscardPadding */,
                                       0xA4u /* CodecState */,
                                       kVoid,
                                       kCrc32};

// The lists' element type is deduced from their entries, so a new hexadecimal entry needs its u
// suffix to match the uint32_t constants beside it.
template <std::size_t N>
bool OneOf(std::uint32_t id, const std::array<std::uint32_t, N>& ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// No real size can equal this: an eight-byte number carries at most 56 bits of value.
constexpr std::uint64_t kUnknownSize = ~std::uint64_t(0);
// The most lace sizes a block header can hold (a count byte of 255).
constexpr unsigned kMaxLaces = 256;

struct Element {
    std::uint32_t id = 0;
    std::uint64_t start = 0;  // of the payload
    std::uint64_t size = 0;   // kUnknownSize when the header says so
    // Wraps round when the size is unknown, so callers rule out kUnknownSize before they use it.
    std::uint64_t end() const { return start + size; }
};

// A variable-length number of at most `maxLength` bytes in `p[0..left)`:
// its length, or 0 when malformed. `keepMarker` for element IDs. A size of
// all ones is the unknown size.
unsigned ReadVint(const std::uint8_t* p, std::size_t left, unsigned maxLength, bool keepMarker,
                  std::uint64_t& value) {
    // The zero test also keeps the loop below finite: with no bit set in the first byte it would
    // never find a marker.
    if (left == 0 || p[0] == 0) return 0;
    unsigned length = 1;
    while (!(p[0] & (0x80 >> (length - 1)))) ++length;
    if (length > maxLength || length > left) return 0;
    // The bytes 40 02 have their marker in the second bit, so the length is 2; clearing the marker
    // leaves 0 and the value becomes 2.
    std::uint64_t v = keepMarker ? p[0] : p[0] & (0xFF >> length);
    // For 7F FF the first byte without its marker is 3F, equal to FF >> 2, and the next byte is
    // FF, so the size is unknown. At length 8 the first byte holds no value bits, both sides are
    // 0, and the other seven bytes decide.
    bool allOnes = v == (0xFFu >> length);
    for (unsigned i = 1; i < length; ++i) {
        v = (v << 8) | p[i];
        allOnes = allOnes && p[i] == 0xFF;
    }
    value = !keepMarker && allOnes ? kUnknownSize : v;
    return length;
}

// Serves one walk: the seen flags and the track list are never reset.
class Walker {
  public:
    Walker(const DataSource& source,
           const std::function<bool(const std::vector<MatroskaTrackInfo>&)>& onTracks,
           const std::function<bool(const MatroskaFrame&)>& onFrame)
        : bytes_(source), onTracks_(onTracks), onFrame_(onFrame) {}

    bool Walk() {
        Element head;
        // The header must stand at byte 0 and have a known size, as the Segment is looked for
        // right at its end. What the header says inside is not read.
        if (!ReadHeader(0, bytes_.size(), head) || head.id != kEbmlHeader ||
            head.size == kUnknownSize)
            return false;
        Element segment;
        if (!ReadHeader(head.end(), bytes_.size(), segment) || segment.id != kSegment) return false;
        // A Segment of unknown size runs to the end of the file.
        const std::uint64_t end = segment.size == kUnknownSize ? bytes_.size() : segment.end();
        // Bytes past the Segment (a second one, or junk) are the demuxer's.
        if (end != bytes_.size()) return false;
        // Each child takes at least two bytes, one of ID and one of size, so the position always
        // advances, even over empty elements.
        for (std::uint64_t at = segment.start; at < end;) {
            Element e;
            if (!ReadChild(at, end, e) || !OneOf(e.id, kSegmentChildren)) return false;
            if (e.id == kInfo && !ReadInfo(e)) return false;
            if (e.id == kTracks && !ReadTracks(e)) return false;
            if (e.id == kCluster && !WalkCluster(e)) return false;
            at = e.end();
        }
        // A Segment without Tracks fails here, since onTracks was never called.
        return tracksSeen_;
    }

  private:
    // The element whose header is at `at`, within [at, end).
    bool ReadHeader(std::uint64_t at, std::uint64_t end, Element& e) {
        if (at >= end) return false;
        // Twelve bytes hold the longest header, four of ID and eight of size. Near the parent's
        // end the span shrinks, so a header cut off there is malformed rather than read from what
        // follows.
        const std::size_t span = static_cast<std::size_t>(std::min<std::uint64_t>(12, end - at));
        const std::uint8_t* p = bytes_.At(at, span);
        if (p == nullptr) return false;
        std::uint64_t id = 0;
        const unsigned idLength = ReadVint(p, span, 4, true, id);
        if (idLength == 0) return false;
        const unsigned sizeLength = ReadVint(p + idLength, span - idLength, 8, false, e.size);
        if (sizeLength == 0) return false;
        e.id = static_cast<std::uint32_t>(id);
        e.start = at + idLength + sizeLength;
        return true;
    }

    // A child element: of known size, and wholly inside its parent.
    bool ReadChild(std::uint64_t at, std::uint64_t end, Element& e) {
        // The start is compared first so that the subtraction cannot wrap; an empty child may end
        // exactly where its parent does.
        return ReadHeader(at, end, e) && e.size != kUnknownSize && e.start <= end &&
               e.size <= end - e.start;
    }

    // Big-endian, of up to eight bytes: 0F 42 40 gives 1000000. An empty element gives 0, and
    // where an element is repeated in its parent the last one read wins.
    bool ReadUnsigned(const Element& e, std::uint64_t& value) {
        if (e.size > 8) return false;
        value = 0;
        if (e.size == 0) return true;
        const std::uint8_t* p = bytes_.At(e.start, static_cast<std::size_t>(e.size));
        if (p == nullptr) return false;
        for (std::uint64_t i = 0; i < e.size; ++i) value = (value << 8) | p[i];
        return true;
    }

    bool ReadFloatIsOne(const Element& e, bool& one) {
        const std::uint8_t* p = e.size == 4 || e.size == 8
                                    ? bytes_.At(e.start, static_cast<std::size_t>(e.size))
                                    : nullptr;
        // Tested before the null check because an empty element has no pointer either; it counts
        // as 1, while sizes other than 0, 4 and 8 fail below.
        if (e.size == 0) {
            one = true;
            return true;
        }
        if (p == nullptr) return false;
        std::uint64_t bits = 0;
        // The file's bytes are big-endian; gathering them into an integer first makes the result
        // independent of the host's byte order. 3F 80 00 00 becomes 1.0f.
        for (std::uint64_t i = 0; i < e.size; ++i) bits = (bits << 8) | p[i];
        double value = 0;
        if (e.size == 4) {
            float f = 0;
            const auto b32 = static_cast<std::uint32_t>(bits);
            std::memcpy(&f, &b32, sizeof f);
            value = f;
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
        one = value == 1.0;
        return true;
    }

    // The demuxer takes the scale from the Info it reads with the other
    // headers; one that comes later, or a second one, is its guess.
    bool ReadInfo(const Element& info) {
        if (infoSeen_ || tracksSeen_) return false;
        infoSeen_ = true;
        // Stands when the Info names no scale: one million nanoseconds, or a millisecond per unit.
        // The field's initial 0 stays reserved for a file with no Info before its Tracks.
        timecodeScale_ = 1000000;
        for (std::uint64_t at = info.start; at < info.end();) {
            Element e;
            if (!ReadChild(at, info.end(), e)) return false;
            at = e.end();
            if (e.id == kTimecodeScale && !ReadUnsigned(e, timecodeScale_)) return false;
        }
        return true;
    }

    bool ReadTracks(const Element& tracks) {
        if (tracksSeen_) return false;  // a second Tracks: the demuxer keeps the first
        tracksSeen_ = true;
        for (std::uint64_t at = tracks.start; at < tracks.end();) {
            Element entry;
            if (!ReadChild(at, tracks.end(), entry)) return false;
            at = entry.end();
            if (entry.id != kTrackEntry) continue;
            MatroskaTrackInfo info;
            for (std::uint64_t in = entry.start; in < entry.end();) {
                Element e;
                if (!ReadChild(in, entry.end(), e)) return false;
                in = e.end();
                if (e.id == kTrackNumber && !ReadUnsigned(e, info.number)) return false;
                if (e.id == kTrackType && !ReadUnsigned(e, info.type)) return false;
                if (e.id == kCodecDelay && !ReadUnsigned(e, info.codecDelay)) return false;
                if (e.id == kDefaultDuration && !ReadUnsigned(e, info.defaultDuration))
                    return false;
                // Mere presence is enough; the encodings themselves are not looked into.
                if (e.id == kContentEncodings) info.encoded = true;
                if (e.id == kTrackTimecodeScale) {
                    bool one = false;
                    if (!ReadFloatIsOne(e, one)) return false;
                    info.timeScaled = !one;
                }
            }
            // A missing TrackNumber leaves 0 too, so both cases are refused.
            if (info.number == 0) return false;
            // Final by now, as ReadInfo refuses an Info once the Tracks have been seen.
            info.timecodeScale = timecodeScale_;
            // Two entries with one number would leave it open which track a block belongs to.
            for (const MatroskaTrackInfo& t : tracks_)
                if (t.number == info.number) return false;
            // Each entry takes bytes of the file, so the list is bounded by it.
            tracks_.push_back(info);
        }
        // Called only once the whole list has been read, and before any Cluster, so the caller can
        // turn the file down before it gets a frame.
        return onTracks_(tracks_);
    }

    bool Known(std::uint64_t track) const {
        return std::any_of(tracks_.begin(), tracks_.end(),
                           [&](const MatroskaTrackInfo& t) { return t.number == track; });
    }

    bool WalkCluster(const Element& cluster) {
        if (!tracksSeen_) return false;
        // Tells a Timecode of 0 from none at all; without one the blocks are still reported, but
        // with no time.
        bool timed = false;
        std::uint64_t clusterTime = 0;
        std::uint64_t blocks = 0;
        for (std::uint64_t at = cluster.start; at < cluster.end();) {
            Element e;
            if (!ReadChild(at, cluster.end(), e) || !OneOf(e.id, kClusterChildren)) return false;
            at = e.end();
            if (e.id == kTimecode) {
                // Only before the blocks, and once: otherwise which blocks it
                // times is the demuxer's guess.
                if (timed || blocks > 0 || !ReadUnsigned(e, clusterTime)) return false;
                timed = true;
            } else if (e.id == kSimpleBlock || e.id == kBlockGroup) {
                ++blocks;
            }
            if (e.id == kSimpleBlock) {
                // A SimpleBlock carries its key flag in its own header and has no duration, so the
                // group key passed here is ignored.
                if (!ReadBlock(e, timed, clusterTime, true, false, 0)) return false;
            } else if (e.id == kBlockGroup && !WalkGroup(e, timed, clusterTime)) {
                return false;
            }
        }
        return true;
    }

    bool WalkGroup(const Element& group, bool timed, std::uint64_t clusterTime) {
        Element block;
        bool haveBlock = false;
        bool referenced = false;
        std::uint64_t duration = 0;
        for (std::uint64_t at = group.start; at < group.end();) {
            Element e;
            if (!ReadChild(at, group.end(), e) || !OneOf(e.id, kGroupChildren)) return false;
            at = e.end();
            if (e.id == kBlock) {
                if (haveBlock) return false;
                // Only remembered here: a BlockDuration or ReferenceBlock may follow the Block,
                // and both are needed before its frames go out.
                block = e;
                haveBlock = true;
            }
            if (e.id == kReferenceBlock) referenced = true;
            if (e.id == kBlockDuration && !ReadUnsigned(e, duration)) return false;
        }
        // A group without a Block yields no frames and is not an error.
        return !haveBlock || ReadBlock(block, timed, clusterTime, false, !referenced, duration);
    }

    // A block's header: its track, time and flags, then its laces.
    bool ReadBlock(const Element& block, bool timed, std::uint64_t clusterTime, bool simple,
                   bool groupKey, std::uint64_t duration) {
        // Eleven bytes are enough for the longest header: eight of track number, two of time and
        // one of flags.
        const std::size_t span = static_cast<std::size_t>(std::min<std::uint64_t>(block.size, 12));
        const std::uint8_t* p = bytes_.At(block.start, span);
        if (p == nullptr) return false;
        std::uint64_t track = 0;
        const unsigned n = ReadVint(p, span, 8, false, track);
        if (n == 0 || track == kUnknownSize || span < n + 3 || !Known(track)) return false;
        // Signed and big-endian: FF F6 is -10, which in a cluster at 1000 gives the time 990.
        const auto relative = static_cast<std::int16_t>((p[n] << 8) | p[n + 1]);
        const std::uint8_t flags = p[n + 2];
        // The time stays kNoTime unless the test below passes; a relative time of -10 in a cluster
        // at 5 would fall below zero, so that frame is reported without one. The upper limit keeps
        // the sum from overflowing.
        MatroskaFrame frame;
        frame.track = track;
        frame.key = simple ? (flags & 0x80) != 0 : groupKey;
        frame.duration = duration;
        // A time before the cluster's zero is no time.
        if (timed && (relative >= 0 || clusterTime >= std::uint64_t(-std::int64_t(relative))) &&
            clusterTime <= std::uint64_t(INT64_MAX) - 0x8000)
            frame.time = static_cast<std::int64_t>(clusterTime) + relative;
        const std::uint64_t header = block.start + n + 3;
        const std::uint64_t left = block.size - (n + 3);
        // Bits 1 and 2 of the flags: 0 no lacing, 1 Xiph, 2 fixed, 3 EBML. Flags of 86 hex mean a
        // key SimpleBlock with EBML lacing.
        const unsigned lacing = (flags >> 1) & 3;
        if (lacing == 0) {
            if (left > UINT32_MAX) return false;
            frame.offset = header;
            frame.size = static_cast<std::uint32_t>(left);
            return onFrame_(frame);
        }
        return ReadLaces(lacing, header, left, frame);
    }

    // The sizes of the laces, as the Matroska demuxer reads them.
    bool ReadLaces(unsigned lacing, std::uint64_t at, std::uint64_t left, MatroskaFrame frame) {
        if (left == 0) return false;
        // The lace sizes come first: a count byte, then at most 255 sizes of
        // a few bytes each (Xiph sizes run 255s, bounded by `left`).
        const std::size_t span = static_cast<std::size_t>(std::min<std::uint64_t>(left, 64 * 1024));
        const std::uint8_t* p = bytes_.At(at, span);
        if (p == nullptr) return false;
        // The byte stores one less than the number of laces, so 0 means one lace and 255 means
        // 256, the full length of the sizes array.
        const unsigned laces = p[0] + 1u;
        frame.laces = laces;
        std::size_t used = 1;
        std::array<std::uint64_t, kMaxLaces> sizes{};
        std::uint64_t total = 0;
        // Since used includes the count byte, rest - (used - 1) is what remains after the part of
        // the size table read so far.
        const std::uint64_t rest = left - 1;
        // With three laces and rest at 1003, the bytes FF 2D 64 give 255 + 45 = 300 and then 100;
        // the last lace has no stored size and gets 1003 - 3 - 400 = 600.
        if (lacing == 1) {  // Xiph: each size a run of bytes, 255 meaning more
            for (unsigned i = 0; i + 1 < laces; ++i) {
                std::uint8_t b = 0;
                do {
                    // The first test keeps the read inside the fetched span and the subtraction
                    // from wrapping; the second demands a byte beyond what the sizes so far
                    // already claim.
                    if (used >= span || rest - (used - 1) <= total) return false;
                    b = p[used++];
                    total += b;
                    sizes[i] += b;
                } while (b == 0xFF);
            }
            // The last size byte read may have pushed the total past the data. Equality is allowed
            // and leaves an empty last lace.
            if (rest - (used - 1) < total) return false;
            sizes[laces - 1] = rest - (used - 1) - total;
        } else if (lacing == 2) {  // fixed: equal parts
            // Four laces in 4000 bytes are 1000 each; 4001 bytes cannot be shared equally and end
            // the walk.
            if (rest % laces != 0) return false;
            for (unsigned i = 0; i < laces; ++i) sizes[i] = rest / laces;
        } else {  // EBML: the first size, then signed differences
            std::uint64_t first = 0;
            unsigned n = ReadVint(p + used, span - used, 8, false, first);
            // The limit also catches the unknown size, which is far above it.
            if (n == 0 || first > INT32_MAX) return false;
            used += n;
            sizes[0] = total = first;
            for (unsigned i = 1; i + 1 < laces; ++i) {
                std::uint64_t raw = 0;
                n = ReadVint(p + used, span - used, 8, false, raw);
                if (n == 0 || raw == kUnknownSize) return false;
                used += n;
                // The stored number is shifted by 2^(7n-1) - 1 so that it can be negative: for one
                // byte the shift is 63, so B5 holds 53 and means -10, and a lace after one of 500
                // bytes has 490.
                const std::int64_t difference =
                    static_cast<std::int64_t>(raw) - ((std::int64_t(1) << (7 * n - 1)) - 1);
                const std::int64_t size = static_cast<std::int64_t>(sizes[i - 1]) + difference;
                // Bounding every size keeps the next sum of size and difference within 64 bits.
                if (size < 0 || size > INT32_MAX) return false;
                sizes[i] = static_cast<std::uint64_t>(size);
                total += sizes[i];
            }
            if (left - used < total) return false;
            // The last lace takes whatever the table and the other laces leave, as with Xiph
            // lacing.
            sizes[laces - 1] = left - used - total;
        }
        std::uint64_t offset = at + used;
        for (unsigned i = 0; i < laces; ++i) {
            // Needed for fixed and last laces, whose sizes come from the block's length and may
            // not fit the frame's 32 bits.
            if (sizes[i] > UINT32_MAX) return false;
            frame.lace = i;
            // Only the first lace has the block's time. The key flag and duration are repeated on
            // every lace, so duration is the block's and not the lace's.
            if (i > 0) frame.time = MatroskaFrame::kNoTime;
            frame.offset = offset;
            frame.size = static_cast<std::uint32_t>(sizes[i]);
            if (!onFrame_(frame)) return false;
            offset += sizes[i];
        }
        return true;
    }

    // Every read of the file goes through this window and is checked for null. No method here uses
    // a pointer from At after asking for another.
    ByteWindow bytes_;
    // Both callbacks are held by reference and must outlive the Walker.
    const std::function<bool(const std::vector<MatroskaTrackInfo>&)>& onTracks_;
    const std::function<bool(const MatroskaFrame&)>& onFrame_;
    std::vector<MatroskaTrackInfo> tracks_;
    // Set as soon as a Tracks element is met; it refuses a later Info or second Tracks and lets
    // Clusters through.
    bool tracksSeen_ = false;
    bool infoSeen_ = false;
    std::uint64_t timecodeScale_ = 0;  // 0 until an Info is read
};

}  // namespace

bool WalkMatroskaBlocks(const DataSource& source,
                        const std::function<bool(const std::vector<MatroskaTrackInfo>&)>& onTracks,
                        const std::function<bool(const MatroskaFrame&)>& onFrame) {
    // The Walker lives only for this call. As false can come after frames were handed out, the
    // caller must discard what it gathered, as WalkMatroska does by clearing its lists.
    return Walker(source, onTracks, onFrame).Walk();
}
