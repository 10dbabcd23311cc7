// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/import/movie_import.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "quicktime/import/image_frames.h"
#include "quicktime/import/image_prefetch.h"
#include "quicktime/import/image_sequence.h"
#include "quicktime/movie/data_source.h"
#include "quicktime/movie/edit_list.h"
#include "quicktime/movie/linked_frames_data_source.h"
#include "quicktime/movie/movie_errors.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movie_progress.h"
#include "quicktime/movie/movies.h"
#include "quicktime/movie/raw_video.h"

namespace {

// More images than this in one sequence are left out: the sample table
// of a track holds them all.
constexpr std::size_t kMaxSequenceImages = 4'000'000;
// Frames are written to the spool in batches of about this size.
constexpr std::size_t kSpoolBatchBytes = std::size_t{4} << 20;
// Images of up to this many bytes are read ahead, so many at a time, by so
// many threads.
constexpr std::size_t kPrefetchedImageBytes = std::size_t{4} << 20;
constexpr std::size_t kImagesAhead = 8;
constexpr std::size_t kPrefetchThreads = 2;

class ImageMovieImporter final : public ComponentImplementation {
  public:
    bool imageSequence = false;
    bool linkFrames = false;
    TimeValue sampleDuration = 1;
    TimeScale timeScale = 10;
};

ImageMovieImporter* ImporterOf(ComponentInstance instance) {
    return ComponentImplementationOf<ImageMovieImporter>(instance);
}

// The frames of one import on their way into a media: appended to the
// spool in batches, each referenced as one sample once its batch is in the
// spool, so that the media never refers to bytes the spool does not hold
// (an import that fails half way leaves only readable samples behind).
class FrameWriter {
  public:
    FrameWriter(Media media, std::shared_ptr<SpoolDataSource> spool, TimeValue duration)
        : media_(media), spool_(std::move(spool)), duration_(duration) {}

    [[nodiscard]] OSErr Add(const std::vector<std::uint8_t>& frame, long descriptionIndex) {
        if (batch_.size() + frame.size() > kSpoolBatchBytes && !batch_.empty())
            if (OSErr err = Flush(); err != noErr) return err;
        pending_.push_back({batch_.size(), frame.size(), descriptionIndex});
        batch_.insert(batch_.end(), frame.begin(), frame.end());
        return noErr;
    }

    [[nodiscard]] OSErr Flush() {
        if (batch_.empty()) return noErr;
        std::uint64_t start = 0;
        OSErr err = spool_->Append(batch_.data(), batch_.size(), &start);
        for (std::size_t i = 0; i < pending_.size() && err == noErr; ++i)
            err = AddMediaSampleReference(media_, spool_, start + pending_[i].offset,
                                          static_cast<std::uint32_t>(pending_[i].size), duration_,
                                          pending_[i].descriptionIndex, 0, nullptr);
        batch_.clear();
        pending_.clear();
        return err;
    }

  private:
    struct PendingFrame {
        std::size_t offset;  // in the batch
        std::size_t size;
        long descriptionIndex;
    };
    Media media_;
    std::shared_ptr<SpoolDataSource> spool_;
    TimeValue duration_;
    std::vector<std::uint8_t> batch_;
    std::vector<PendingFrame> pending_;
};

// The description index for frames of a size and depth, added on first use
// (an existing 'raw ' one of that size and depth in a target's media is
// reused).
class RawDescriptions {
  public:
    explicit RawDescriptions(Media media) : media_(media) {
        const auto& existing = media->samples.descriptions();
        for (std::size_t i = 0; i < existing.size(); ++i)
            if (existing[i].format == kRawVideoFormat)
                indices_.emplace(Key{existing[i].width, existing[i].height, existing[i].depth},
                                 static_cast<long>(i + 1));
    }
    [[nodiscard]] OSErr IndexFor(int width, int height, int depth, long& index) {
        auto it = indices_.find({width, height, depth});
        if (it != indices_.end()) {
            index = it->second;
            return noErr;
        }
        if (OSErr err = AddMediaSampleDescription(
                media_, MakeRawVideoDescription(width, height, depth), &index);
            err != noErr)
            return err;
        indices_.emplace(Key{width, height, depth}, index);
        return noErr;
    }

  private:
    using Key = std::tuple<int, int, int>;
    Media media_;
    std::map<Key, long> indices_;
};

// A frame at the depth the engine stores frames of its width.
const std::vector<std::uint8_t>& FrameAtStorageDepth(const ImageFrameBuffers& image,
                                                     std::vector<std::uint8_t>& wide) {
    // Widths that are not a multiple of 4 are stored at depth 32, which
    // every reader decodes alike.
    if (RawVideoStorageDepth(image.width) != 32) return image.frame;
    wide.resize(RawVideoFrameBytesAtDepth(image.width, image.height, 32));
    RawVideo24To32(image.frame.data(), image.width, image.height, wide.data());
    return wide;
}

// The frames of a sequence whose first bitmap is linked: each frame
// referred to where it is linked, or copied when it cannot be.
OSErr AddLinkedFrames(const std::vector<std::string>& files,
                      const std::shared_ptr<LinkedFramesDataSource>& source,
                      const LinkedFramesDataSource::Frame& first, Media media,
                      RawDescriptions& descriptions, TimeValue duration, MovieProgress& progress) {
    ImageFrameBuffers buffers;
    std::vector<std::uint8_t> wide;
    for (std::size_t i = 0; i < files.size(); ++i) {
        LinkedFramesDataSource::Frame frame = first;
        if (i > 0 && !source->LinkBitmap(files[i], kMaxImageFileBytes, frame)) {
            if (OSErr err = ReadImageFrame(files[i], buffers); err != noErr) return err;
            const std::vector<std::uint8_t>& bytes = FrameAtStorageDepth(buffers, wide);
            if (OSErr err = source->AppendConverted(bytes.data(), bytes.size(), buffers.width,
                                                    buffers.height,
                                                    RawVideoStorageDepth(buffers.width), frame);
                err != noErr)
                return err;
        }
        long description = 0;
        if (OSErr err = descriptions.IndexFor(frame.width, frame.height, frame.depth, description);
            err != noErr)
            return err;
        if (OSErr err = AddMediaSampleReference(media, source, frame.offset, frame.size, duration,
                                                description, 0, nullptr);
            err != noErr)
            return err;
        if (OSErr err = progress.Update(i + 1, files.size()); err != noErr) return err;
    }
    return noErr;
}

// The frames of a sequence copied into a spool, read ahead when small.
OSErr AddSpooledFrames(const std::vector<std::string>& files, ImageFrameBuffers& buffers,
                       Media media, RawDescriptions& descriptions, TimeValue duration,
                       MovieProgress& progress) {
    std::shared_ptr<SpoolDataSource> spool;
    if (OSErr err = SpoolDataSource::Create(spool); err != noErr) return err;
    FrameWriter writer(media, spool, duration);
    std::vector<std::uint8_t> wide;  // a frame at depth 32
    // Small images (a clip's frames) are read ahead on worker threads while
    // each is appended; large ones one at a time, to hold one in memory.
    const bool small = files.size() > 1 && buffers.frame.size() <= kPrefetchedImageBytes;
    ImagePrefetch ahead(files, 1, small ? kImagesAhead : 1, small ? kPrefetchThreads : 0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        ImageFrameBuffers* image = &buffers;
        if (i > 0)
            if (OSErr err = ahead.Next(image); err != noErr) return err;
        const std::vector<std::uint8_t>& frame = FrameAtStorageDepth(*image, wide);
        long description = 0;
        if (OSErr err = descriptions.IndexFor(image->width, image->height,
                                              RawVideoStorageDepth(image->width), description);
            err != noErr)
            return err;
        if (OSErr err = writer.Add(frame, description); err != noErr) return err;
        if (OSErr err = progress.Update(i + 1, files.size()); err != noErr) return err;
    }
    return writer.Flush();
}

// A linked source holding the sequence's first frame; null when it is no
// bitmap to link or no link can be made. The links go in the system's
// temporary folder, or, on another file system than the images, beside the
// images' folder (a work folder's base folder).
std::shared_ptr<LinkedFramesDataSource> LinkFirstFrame(const std::string& first,
                                                       LinkedFramesDataSource::Frame& frame) {
    std::shared_ptr<LinkedFramesDataSource> source;
    if (LinkedFramesDataSource::Create(source) == noErr &&
        source->LinkBitmap(first, kMaxImageFileBytes, frame))
        return source;
    if (source && !source->linksRefused()) return nullptr;
    const std::filesystem::path beside = std::filesystem::path(first).parent_path().parent_path();
    if (beside.empty() || LinkedFramesDataSource::CreateIn(beside, source) != noErr ||
        !source->LinkBitmap(first, kMaxImageFileBytes, frame))
        return nullptr;
    return source;
}

OSErr ImportImages(const ImageMovieImporter& settings, const std::vector<std::string>& files,
                   Movie movie, Track targetTrack, Track& used, TimeValue atTime,
                   TimeValue& added) {
    MovieProgress progress(movie, progressOpImportMovie);
    if (OSErr err = progress.Begin(); err != noErr) return err;

    // With linking on, bitmaps are linked where they are when the first one
    // can be: the frames then cost no second copy on the disk. Otherwise
    // every frame is decoded and copied into a spool.
    LinkedFramesDataSource::Frame firstLinked;
    std::shared_ptr<LinkedFramesDataSource> linked =
        settings.linkFrames ? LinkFirstFrame(files.front(), firstLinked) : nullptr;
    ImageFrameBuffers buffers;
    if (!linked) {
        if (OSErr err = ReadImageFrame(files.front(), buffers); err != noErr) return err;
    } else {
        buffers.width = firstLinked.width;
        buffers.height = firstLinked.height;
    }

    // A movie made by this import runs at the images' own time scale.
    const bool movieWasEmpty = GetMovieTrackCount(movie) == 0;
    Track track = targetTrack;
    Media media = nullptr;
    TimeValue duration = settings.sampleDuration;
    if (track == nullptr) {
        track = NewMovieTrack(movie, Fixed(buffers.width) << 16, Fixed(buffers.height) << 16, 0);
        if (track == nullptr) return GetMoviesError();
        media = NewTrackMedia(track, VideoMediaType, settings.timeScale);
    } else {
        media = GetTrackMedia(track);
        if (media == nullptr)
            media = NewTrackMedia(track, VideoMediaType, settings.timeScale);
        else if (GetMediaType(media) != VideoMediaType)
            return invalidMedia;
        else
            duration = static_cast<TimeValue>(ConvertTimeScale(
                settings.sampleDuration, settings.timeScale, GetMediaTimeScale(media)));
    }
    // A new track goes again when anything fails, so the movie stays as it
    // was; in a target track the samples added stay unused by its edits.
    struct NewTrackGuard {
        Track track;
        bool keep = false;
        ~NewTrackGuard() {
            if (track != nullptr && !keep) DisposeMovieTrack(track);
        }
    } guard{targetTrack == nullptr ? track : nullptr};
    if (media == nullptr) return GetMoviesError();
    if (duration <= 0) return invalidDuration;

    const TimeValue64 mediaStart = media->samples.duration();
    RawDescriptions descriptions(media);
    media->samples.Reserve(media->samples.count() + files.size());
    if (OSErr err = linked
                        ? AddLinkedFrames(files, linked, firstLinked, media, descriptions, duration,
                                          progress)
                        : AddSpooledFrames(files, buffers, media, descriptions, duration, progress);
        err != noErr)
        return err;
    const TimeValue64 mediaAdded = media->samples.duration() - mediaStart;
    if (movieWasEmpty && targetTrack == nullptr && atTime == 0)
        SetMovieTimeScale(movie, GetMediaTimeScale(media));
    const TimeValue64 trackEndBefore = TrackDuration(*track);
    if (OSErr err = InsertMediaIntoTrack(track, atTime, static_cast<TimeValue>(mediaStart),
                                         static_cast<TimeValue>(mediaAdded), fixed1);
        err != noErr)
        return err;
    guard.keep = true;
    used = track;
    added = static_cast<TimeValue>(TrackDuration(*track) - trackEndBefore);
    return noErr;
}

}  // namespace

void RegisterImageMovieImporter() {
    ComponentDescription d;
    d.componentType = MovieImportType;
    d.componentSubType = FOUR_CC("grip");
    d.componentManufacturer = kEngineManufacturer;
    d.componentFlags = canMovieImportFiles;
    RegisterComponent(d, "Image", "Imports images and numbered image sequences as video",
                      [] { return std::make_unique<ImageMovieImporter>(); });
}

OSErr MovieImportSetSampleDuration(ComponentInstance importer, TimeValue duration,
                                   TimeScale scale) {
    ImageMovieImporter* settings = ImporterOf(importer);
    if (settings == nullptr) return invalidComponentID;
    if (duration <= 0 || scale <= 0) return paramErr;
    settings->sampleDuration = duration;
    settings->timeScale = scale;
    return noErr;
}

OSErr MovieImportSetImageSequence(ComponentInstance importer, bool on) {
    ImageMovieImporter* settings = ImporterOf(importer);
    if (settings == nullptr) return invalidComponentID;
    settings->imageSequence = on;
    return noErr;
}

OSErr MovieImportSetFrameLinking(ComponentInstance importer, bool on) {
    ImageMovieImporter* settings = ImporterOf(importer);
    if (settings == nullptr) return invalidComponentID;
    settings->linkFrames = on;
    return noErr;
}

OSErr MovieImportFile(ComponentInstance importer, const FileSpec* file, Movie movie,
                      Track targetTrack, Track* usedTrack, TimeValue atTime,
                      TimeValue* addedDuration, long /*inFlags*/, long* outFlags) {
    if (usedTrack != nullptr) *usedTrack = nullptr;
    if (addedDuration != nullptr) *addedDuration = 0;
    if (outFlags != nullptr) *outFlags = 0;
    const ImageMovieImporter* settings = ImporterOf(importer);
    if (settings == nullptr) return invalidComponentID;
    if (file == nullptr || movie == nullptr) return paramErr;
    if (targetTrack != nullptr && GetTrackMovie(targetTrack) != movie) return invalidTrack;
    const std::string path = FileSpecPath(*file);
    if (path.empty()) return bdNamErr;
    const std::vector<std::string> files =
        ImageSequenceFrom(path, settings->imageSequence ? kMaxSequenceImages : 1);
    Track used = nullptr;
    TimeValue added = 0;
    const OSErr err = ImportImages(*settings, files, movie, targetTrack, used, atTime, added);
    if (err != noErr) return SetMoviesError(err);
    if (usedTrack != nullptr) *usedTrack = used;
    if (addedDuration != nullptr) *addedDuration = added;
    return SetMoviesError(noErr);
}
