// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/image_sequence_exporter.h"

#include "base/unique_fd.h"
#include "quicktime/export/av_video_encoder.h"
#include "quicktime/export/export_files.h"
#include "quicktime/export/image_file_writer.h"
#include "quicktime/export/picture_pump.h"
#include "quicktime/export/raw_sample_rows.h"

namespace {

// Exports a movie's video track as numbered still images. Write picks the frames to show, codes
// them through one encoder and passes the coded bytes to an ImageFileWriter, which stores them
// under temporary names in the job's files; the final names appear only when those files are
// committed. The format and rate steer this and travel two ways, as dialog rows and as settings
// atoms.
constexpr QTAtomType kFormatAtom = FOUR_CC("fmt ");
constexpr QTAtomType kRateAtom = FOUR_CC("rate");
constexpr int kMaxRate = 120;
// Indexed by format_, so the order must match the choices in SettingRows and the values CodecOf
// tells apart.
const char* const kExtensions[] = {".png", ".jpg", ".bmp"};

VideoCodec CodecOf(int format) {
    switch (format) {
        case ImageSequenceExporter::kJpeg:
            return VideoCodec::kPhotoJpeg;
        case ImageSequenceExporter::kBmp:
            return VideoCodec::kBmp;
        default:
            return VideoCodec::kPng;
    }
}

// The frames shown at `rate` images per second: for each image the frame
// on screen at its time.
std::vector<ShownFrame> FramesAtRate(const std::vector<ShownFrame>& frames, int rate,
                                     TimeScale scale) {
    // Rate 0 stands for every frame, so the list passes through with its own times.
    if (rate <= 0 || frames.empty()) return frames;
    std::vector<ShownFrame> sampled;
    const TimeValue64 end = frames.back().movieStart + frames.back().movieDuration;
    std::size_t at = 0;
    for (std::uint64_t k = 0;; ++k) {
        // Computed from k afresh, so rounding does not add up: at scale 600 and rate 7 image 1 is
        // at 85 and image 7 at exactly 600, where adding 85 seven times would give 595.
        const TimeValue64 t = TimeValue64(k) * scale / rate;
        if (t >= end) break;
        while (at + 1 < frames.size() && frames[at + 1].movieStart <= t) ++at;
        // A frame that stays long is copied for several images, and one that falls between two
        // image times is left out.
        ShownFrame frame = frames[at];
        frame.movieStart = t;
        // At least one unit, since the division gives 0 when the rate exceeds the time scale.
        frame.movieDuration = std::max<TimeValue64>(1, scale / rate);
        sampled.push_back(frame);
    }
    return sampled;
}

}  // namespace

// Puts the number between stem and extension without leading zeros: clip.png with 12 becomes
// clip12.png in the same folder.
std::filesystem::path NumberedImagePath(const std::filesystem::path& destination,
                                        std::size_t number) {
    std::filesystem::path path = destination;
    path.replace_filename(destination.stem().string() + std::to_string(number) +
                          destination.extension().string());
    return path;
}

ImageSequenceExporter::ImageSequenceExporter()
    : MovieExporter(FOUR_CC("grex"), kEngineManufacturer) {}

std::string ImageSequenceExporter::Extension() const { return kExtensions[format_]; }

std::vector<ExporterSetting> ImageSequenceExporter::SettingRows() const {
    return {
        {"format", "Format", ExporterSetting::Kind::kChoice, {"PNG", "JPEG", "BMP"}, 0, 0, format_},
        {"rate",
         "Images per second (0: every frame)",
         ExporterSetting::Kind::kNumber,
         {},
         0,
         kMaxRate,
         rate_}};
}

void ImageSequenceExporter::TakeSettingRows(const std::vector<int>& values) {
    // The values come in the order of SettingRows, format then rate; a list of another length
    // changes nothing.
    if (values.size() != 2) return;
    format_ = values[0];
    rate_ = values[1];
}

void ImageSequenceExporter::WriteSettings(QTAtomNode& root) const {
    root.AddU32(kFormatAtom, static_cast<std::uint32_t>(format_));
    root.AddU32(kRateAtom, static_cast<std::uint32_t>(rate_));
}

OSErr ImageSequenceExporter::ReadSettings(const QTAtomNode& root) {
    std::uint32_t format = 0, rate = 0;
    // Both values are read into locals and checked first, so damaged settings leave the current
    // ones as they were. Being unsigned, a stored negative number is refused as too large.
    if (!root.U32Of(kFormatAtom, format) || !root.U32Of(kRateAtom, rate) || format > kBmp ||
        rate > kMaxRate)
        return kAtomContainerDamagedErr;
    format_ = static_cast<int>(format);
    rate_ = static_cast<int>(rate);
    return noErr;
}

OSErr ImageSequenceExporter::Write(const ExportJob& job) {
    const TrackObject* video = ExportedVideoTrack(job.movie, job.onlyTrack);
    if (!video) return paramErr;
    const std::vector<ShownFrame> frames =
        FramesAtRate(ShownFrames(*video), rate_, job.movie->timeScale);
    const SampleDescription* d = video->media->samples.Description(1);
    VideoEncoderSettings settings;
    settings.codec = CodecOf(format_);
    // The track's own size is the fallback, in 16.16 fixed point: 20971520 >> 16 is 320.
    settings.width = d && d->width > 0 ? d->width : video->width >> 16;
    settings.height = d && d->height > 0 ? d->height : video->height >> 16;
    settings.timeScale = job.movie->timeScale;
    std::unique_ptr<AvVideoEncoder> encoder;
    if (OSErr err = AvVideoEncoder::Create(settings, encoder); err != noErr) return err;
    // The first image's file is made before any picture is coded: a folder
    // that cannot be written is found before the work, and from the first
    // progress on there is something of the export to clear away.
    std::filesystem::path firstTemp;
    UniqueFd first;
    if (!frames.empty())
        if (OSErr e = job.files->Create(NumberedImagePath(job.destination, 1), firstTemp, first);
            e != noErr)
            return e;
    std::size_t number = 0;
    // On an early return the writer's destructor drops the queued files and joins its threads, so
    // none of them still uses the job's files afterwards.
    ImageFileWriter writer(job.files);
    // Images come out in order, a few frames after their pictures went in
    // when the encoder codes frames in threads.
    const auto writeReady = [&]() -> OSErr {
        for (;;) {
            bool got = false;
            EncodedFrame coded;
            if (OSErr e = encoder->Receive(got, coded); e != noErr) return e;
            if (!got) return noErr;
            // One image is due per frame; a surplus one would have no frame to belong to, and too
            // few are caught after the last drain.
            if (number >= frames.size()) return codecErr;
            ++number;
            // The open descriptor serves image 1 alone; later images go by path and the writer
            // creates their files. The writer closes the first file without marking it flushed, so
            // Commit flushes that one itself.
            const OSErr e = first ? writer.Write(std::move(first), std::move(coded.bytes))
                                  : writer.Write(NumberedImagePath(job.destination, number),
                                                 std::move(coded.bytes));
            if (e != noErr) return e;
        }
    };
    OSErr err = noErr;
    if (RawSampleRows::Takes(*video->media, settings.width, settings.height)) {
        // 'raw ' frames go to the encoder as the rows they are.
        RawSampleRows rows;
        for (std::size_t i = 0; i < frames.size() && err == noErr; ++i) {
            err = rows.Read(*video->media, frames[i].sample);
            if (err == noErr)
                err = encoder->SendRgbRows(rows.rows(), rows.stride(), settings.width,
                                           settings.height, frames[i].movieStart);
            if (err == noErr) err = writeReady();
            // Progress ends at 0.99 here because coding the last pictures and waiting for the
            // files still follow.
            if (err == noErr) err = ReportPart(*job.progress, 0.0, 0.99, i + 1, frames.size());
        }
    } else {
        err = PumpPictures(*video, frames, *job.progress, 0.0, 0.99,
                           [&](std::size_t index, const QImage& picture) -> OSErr {
                               if (OSErr e = encoder->Send(picture, frames[index].movieStart);
                                   e != noErr)
                                   return e;
                               return writeReady();
                           });
    }
    // The encoder may still hold pictures; ending its input lets the second writeReady collect
    // them before the count is compared.
    if (err == noErr) err = encoder->SendEnd();
    if (err == noErr) err = writeReady();
    if (err == noErr && number != frames.size()) err = codecErr;
    // Write only queues, so an error on the disk may first show here; without this wait the export
    // could report success with files unwritten.
    if (err == noErr) err = writer.Finish();
    if (err != noErr) return err;
    // The numbers after the last image, while they exist, are an earlier
    // sequence's: the importer would read them as part of this one.
    std::error_code ec;
    // If 48 images replace an earlier 60, numbers 49 to 60 are listed and the search stops at 61;
    // the first missing number ends it. They are only noted here, so a failed export leaves them
    // in place.
    for (std::size_t n = number + 1;; ++n) {
        const std::filesystem::path stale = NumberedImagePath(job.destination, n);
        if (!std::filesystem::exists(stale, ec)) break;
        job.files->RemoveOnCommit(stale);
    }
    return noErr;
}

// The subtype and manufacturer repeat those the constructor passes to MovieExporter; change them
// together.
void RegisterImageSequenceExporter() {
    ComponentDescription description;
    description.componentType = MovieExportType;
    description.componentSubType = FOUR_CC("grex");
    description.componentManufacturer = kEngineManufacturer;
    description.componentFlags = canMovieExportFiles | hasMovieExportUserInterface;
    (void)RegisterComponent(description, "Image Sequence", "Numbered PNG, JPEG or BMP files",
                            [] { return std::make_unique<ImageSequenceExporter>(); });
}
