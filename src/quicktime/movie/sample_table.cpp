#include "quicktime/movie/sample_table.h"

#include <algorithm>

namespace {

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
           (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
}
std::uint16_t Get16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

// Walks the child atoms from `start` to the end of the entry; true when they
// tile it exactly, with `payload` set when one of them has `type`.
bool ScanExtensions(const std::vector<std::uint8_t>& b, std::size_t start, FourCharCode type,
                    std::vector<std::uint8_t>& payload, bool& found) {
    found = false;
    std::size_t at = start;
    while (at < b.size()) {
        // Some writers end the list with 4 zero bytes.
        if (b.size() - at == 4 && Get32(b, at) == 0) return true;
        if (b.size() - at < 8) return false;
        std::uint32_t size = Get32(b, at);
        if (size < 8 || size > b.size() - at) return false;
        if (!found && Get32(b, at + 4) == type) {
            payload.assign(b.begin() + static_cast<std::ptrdiff_t>(at + 8),
                           b.begin() + static_cast<std::ptrdiff_t>(at + size));
            found = true;
        }
        at += size;
    }
    return at == b.size();
}

}  // namespace

bool SampleDescription::FindExtension(FourCharCode type, std::vector<std::uint8_t>& payload) const {
    // Where the extensions start depends on the kind of entry: 86 for video,
    // 36/52/72 for sound versions 0/1/2, 16 for generic MPEG-4 entries. The
    // first start from which the children tile the rest of the entry wins.
    for (std::size_t start :
         {std::size_t(86), std::size_t(36), std::size_t(52), std::size_t(72), std::size_t(16)}) {
        if (start > bytes.size()) continue;
        bool found = false;
        std::vector<std::uint8_t> candidate;
        if (ScanExtensions(bytes, start, type, candidate, found) && start < bytes.size()) {
            if (found) payload = std::move(candidate);
            return found;
        }
    }
    return false;
}

SampleDescription SampleDescriptionFromBytes(std::vector<std::uint8_t> entry, bool isVideo) {
    SampleDescription d;
    if (entry.size() >= 16) {
        d.format = Get32(entry, 4);
        d.dataReferenceIndex = Get16(entry, 14);
    }
    if (isVideo && entry.size() >= 86) {
        d.width = static_cast<std::int16_t>(Get16(entry, 32));
        d.height = static_cast<std::int16_t>(Get16(entry, 34));
        d.depth = static_cast<std::int16_t>(Get16(entry, 82));
    }
    d.bytes = std::move(entry);
    return d;
}

std::uint16_t SampleTable::AddDescription(SampleDescription description) {
    descriptions_.push_back(std::move(description));
    return static_cast<std::uint16_t>(descriptions_.size());
}

const SampleDescription* SampleTable::Description(std::size_t index) const {
    if (index < 1 || index > descriptions_.size()) return nullptr;
    return &descriptions_[index - 1];
}

std::uint16_t SampleTable::SourceIndexOf(const DataSourceRef& source) {
    // Most appends use the source of the previous one.
    if (!samples_.empty() && sources_[samples_.back().sourceIndex] == source)
        return samples_.back().sourceIndex;
    for (std::size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i] == source) return static_cast<std::uint16_t>(i);
    sources_.push_back(source);
    return static_cast<std::uint16_t>(sources_.size() - 1);
}

OSErr SampleTable::Append(const DataSourceRef& source, std::uint64_t offset, std::uint32_t size,
                          std::uint32_t duration, std::uint16_t descriptionIndex, bool sync,
                          std::int32_t compositionOffset) {
    if (!source || descriptionIndex < 1 || descriptionIndex > descriptions_.size()) return paramErr;
    if (sources_.size() >= 0xFFFF &&
        std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        return paramErr;
    Sample s;
    s.offset = offset;
    s.startTime = endTime_;
    s.size = size;
    s.compositionOffset = compositionOffset;
    s.descriptionIndex = descriptionIndex;
    s.sourceIndex = SourceIndexOf(source);
    s.flags = sync ? kSampleSync : 0;
    if (sync) syncIndices_.push_back(samples_.size());
    if (compositionOffset != 0) reordered_ = true;
    samples_.push_back(s);
    endTime_ += duration;
    return noErr;
}

std::uint32_t SampleTable::Duration(std::size_t index) const {
    TimeValue64 end = index + 1 < samples_.size() ? samples_[index + 1].startTime : endTime_;
    return static_cast<std::uint32_t>(end - samples_[index].startTime);
}

std::size_t SampleTable::SampleAtTime(TimeValue64 mediaTime) const {
    if (mediaTime < 0 || mediaTime >= endTime_ || samples_.empty()) return samples_.size();
    // The last sample starting at or before the time; zero-length samples
    // before it are skipped over by upper_bound.
    auto it = std::upper_bound(samples_.begin(), samples_.end(), mediaTime,
                               [](TimeValue64 t, const Sample& s) { return t < s.startTime; });
    return static_cast<std::size_t>(it - samples_.begin()) - 1;
}

std::size_t SampleTable::SyncSampleAtOrBefore(std::size_t index) const {
    auto it = std::upper_bound(syncIndices_.begin(), syncIndices_.end(), index);
    if (it == syncIndices_.begin()) return 0;
    return *(it - 1);
}

void SampleTable::IndexPresentation() const {
    if (presentationIndexed_ == count()) return;
    presentation_.clear();
    syncPresentation_.clear();
    presentation_.reserve(count());
    for (std::size_t i = 0; i < count(); ++i) {
        presentation_.emplace_back(PresentationTime(i), static_cast<std::uint32_t>(i));
        if (IsSync(i)) syncPresentation_.push_back(PresentationTime(i));
    }
    std::sort(presentation_.begin(), presentation_.end());
    std::sort(syncPresentation_.begin(), syncPresentation_.end());
    presentationIndexed_ = count();
}

std::size_t SampleTable::SampleShownAt(TimeValue64 mediaTime) const {
    if (empty()) return count();
    if (!reordered_) {
        // Decode order is presentation order: the last sample starting at or
        // before the time.
        auto it = std::upper_bound(samples_.begin(), samples_.end(), mediaTime,
                                   [](TimeValue64 t, const Sample& s) { return t < s.startTime; });
        return it == samples_.begin() ? 0 : static_cast<std::size_t>(it - samples_.begin()) - 1;
    }
    IndexPresentation();
    auto it = std::upper_bound(presentation_.begin(), presentation_.end(),
                               std::pair(mediaTime, UINT32_MAX));
    return it == presentation_.begin() ? presentation_.front().second : std::prev(it)->second;
}

TimeValue64 SampleTable::NextPresentationTime(TimeValue64 time, bool syncOnly) const {
    if (!reordered_) {
        if (syncOnly) {
            auto it = std::upper_bound(
                syncIndices_.begin(), syncIndices_.end(), time,
                [this](TimeValue64 t, std::size_t i) { return t < samples_[i].startTime; });
            return it == syncIndices_.end() ? kNoPresentationTime : samples_[*it].startTime;
        }
        auto it = std::upper_bound(samples_.begin(), samples_.end(), time,
                                   [](TimeValue64 t, const Sample& s) { return t < s.startTime; });
        return it == samples_.end() ? kNoPresentationTime : it->startTime;
    }
    IndexPresentation();
    if (syncOnly) {
        auto it = std::upper_bound(syncPresentation_.begin(), syncPresentation_.end(), time);
        return it == syncPresentation_.end() ? kNoPresentationTime : *it;
    }
    auto it =
        std::upper_bound(presentation_.begin(), presentation_.end(), std::pair(time, UINT32_MAX));
    return it == presentation_.end() ? kNoPresentationTime : it->first;
}

TimeValue64 SampleTable::PresentationTimeAtOrBefore(TimeValue64 time, bool syncOnly) const {
    if (!reordered_) {
        if (syncOnly) {
            auto it = std::upper_bound(
                syncIndices_.begin(), syncIndices_.end(), time,
                [this](TimeValue64 t, std::size_t i) { return t < samples_[i].startTime; });
            return it == syncIndices_.begin() ? kNoPresentationTime
                                              : samples_[*std::prev(it)].startTime;
        }
        auto it = std::upper_bound(samples_.begin(), samples_.end(), time,
                                   [](TimeValue64 t, const Sample& s) { return t < s.startTime; });
        return it == samples_.begin() ? kNoPresentationTime : std::prev(it)->startTime;
    }
    IndexPresentation();
    if (syncOnly) {
        auto it = std::upper_bound(syncPresentation_.begin(), syncPresentation_.end(), time);
        return it == syncPresentation_.begin() ? kNoPresentationTime : *std::prev(it);
    }
    auto it =
        std::upper_bound(presentation_.begin(), presentation_.end(), std::pair(time, UINT32_MAX));
    return it == presentation_.begin() ? kNoPresentationTime : std::prev(it)->first;
}

OSErr SampleTable::ReadSample(std::size_t index, std::vector<std::uint8_t>& out) const {
    if (index >= samples_.size()) return paramErr;
    const Sample& s = samples_[index];
    const DataSourceRef& source = sources_[s.sourceIndex];
    if (!source) return couldNotResolveDataRef;
    // A size from a hostile file must not become an allocation beyond the
    // data that is there.
    std::uint64_t have = source->Size();
    if (s.offset > have || s.size > have - s.offset) {
        OSErr err = source->Read(s.offset, nullptr, 0);
        return err != noErr ? err : eofErr;
    }
    out.resize(s.size);
    return source->Read(s.offset, out.data(), s.size);
}

void SampleTable::MoveSample(std::size_t index, const DataSourceRef& to, std::uint64_t offset) {
    Sample& s = samples_[index];
    s.sourceIndex = SourceIndexOf(to);
    s.offset = offset;
}
