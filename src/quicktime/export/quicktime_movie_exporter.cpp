// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/export/quicktime_movie_exporter.h"

#include "quicktime/atoms/movie_file_writer.h"
#include "quicktime/export/export_clock.h"
#include "quicktime/export/export_files.h"
#include "quicktime/export/movie_copy.h"
#include "quicktime/export/progress_relay.h"
#include "quicktime/export/recompressed_video_track.h"
#include "quicktime/movie/movie_files.h"

namespace {

// Exports a movie as one self-contained QuickTime file, either keeping the video as it is or
// recompressing it. Write builds a second movie in memory, copying or re-encoding each track into
// it, and then flattens that movie into a temporary file. Three settings steer this, and they
// travel both as dialog rows and as atoms. Progress is split between encoding and writing so that
// the two phases form one rising fraction.
constexpr QTAtomType kVideoAtom = FOUR_CC("vide");
constexpr QTAtomType kCrfAtom = FOUR_CC("crf ");
constexpr QTAtomType kJpegAtom = FOUR_CC("jpqs");

}  // namespace

QuickTimeMovieExporter::QuickTimeMovieExporter()
    : MovieExporter(FOUR_CC("MooV"), kEngineManufacturer) {}

std::vector<ExporterSetting> QuickTimeMovieExporter::SettingRows() const {
    // The position in this list is the value stored in video_, so reordering the choices would
    // change the meaning of saved settings.
    ExporterSetting video{"video",
                          "Video",
                          ExporterSetting::Kind::kChoice,
                          {"As it is", "None (uncompressed)", "Photo - JPEG", "PNG", "H.264"},
                          0,
                          0,
                          video_};
    ExporterSetting crf{
        "crf", "H.264 quality (0 best, 51 smallest)", ExporterSetting::Kind::kNumber, {}, 0, 51,
        crf_};
    ExporterSetting jpeg{
        "jpeg",     "JPEG quality (2 best, 31 smallest)", ExporterSetting::Kind::kNumber, {}, 2, 31,
        jpegQuality};
    return {video, crf, jpeg};
}

void QuickTimeMovieExporter::TakeSettingRows(const std::vector<int>& values) {
    // Values are matched by position to the rows of SettingRows; a list of another length changes
    // nothing.
    if (values.size() != 3) return;
    video_ = values[0];
    crf_ = values[1];
    jpegQuality = values[2];
}

void QuickTimeMovieExporter::WriteSettings(QTAtomNode& root) const {
    root.AddU32(kVideoAtom, static_cast<std::uint32_t>(video_));
    root.AddU32(kCrfAtom, static_cast<std::uint32_t>(crf_));
    root.AddU32(kJpegAtom, static_cast<std::uint32_t>(jpegQuality));
}

// Reads into locals and assigns only once all three pass, so a refused block leaves the settings
// intact. The values are unsigned, so a stored -1 reads as a huge number and fails the upper
// limits.
OSErr QuickTimeMovieExporter::ReadSettings(const QTAtomNode& root) {
    std::uint32_t video = 0, crf = 0, jpeg = 0;
    if (!root.U32Of(kVideoAtom, video) || !root.U32Of(kCrfAtom, crf) ||
        !root.U32Of(kJpegAtom, jpeg) || video > kH264 || crf > 51 || jpeg < 2 || jpeg > 31)
        return kAtomContainerDamagedErr;
    video_ = static_cast<int>(video);
    crf_ = static_cast<int>(crf);
    jpegQuality = static_cast<int>(jpeg);
    return noErr;
}

OSErr QuickTimeMovieExporter::Write(const ExportJob& job) {
    const std::vector<const TrackObject*> tracks = ExportedTracks(job.movie, job.onlyTrack);
    if (tracks.empty()) return paramErr;
    std::unique_ptr<MovieObject> out = NewMovieLike(*job.movie);
    // Recompressing takes most of the time; writing the file the rest.
    const bool recompress = video_ != kKeep;
    // With no recompression the encoding share is 0 and the file writing covers the whole range.
    const double encodeShare = recompress ? 0.9 : 0.0;
    // Counted ahead so that each video track gets an equal share: two tracks get 0.45 each,
    // starting at 0 and 0.45.
    std::size_t videoTracks = 0;
    for (const TrackObject* track : tracks)
        if (recompress && track->media->mediaType == VideoMediaType) ++videoTracks;
    std::size_t encoded = 0;
    for (const TrackObject* track : tracks) {
        if (!recompress || track->media->mediaType != VideoMediaType) {
            CopyTrackInto(*track, *out);
            continue;
        }
        RecompressSettings settings;
        // The first choice keeps the video and has no format, so the formats start one lower:
        // choice 1, uncompressed, becomes format 0.
        settings.format = static_cast<MovieVideoFormat>(video_ - 1);
        settings.crf = crf_;
        settings.jpegQuality = jpegQuality;
        // videoTracks cannot be 0 here, because this point is reached only for tracks the loop
        // above counted.
        const double span = encodeShare / double(videoTracks);
        if (OSErr err = AddRecompressedVideoTrack(*track, *out, settings, *job.progress,
                                                  span * double(encoded), span);
            err != noErr)
            return err;
        ++encoded;
    }
    std::filesystem::path temp;
    // Create supplies the temporary path to write to; RunExport commits it after Write succeeds.
    if (OSErr err = job.files->Create(job.destination, temp); err != noErr) return err;
    std::shared_ptr<FileDataSource> file;
    if (OSErr err = FileDataSource::Open(temp, true, file); err != noErr) return err;
    // Covers what encoding left over: 0.9 to 1 after recompressing, otherwise 0 to 1. It is
    // installed on the new movie, not on job.movie, whose own procedure still receives the
    // export's progress.
    ProgressRelay relay(*job.progress, encodeShare, 1.0 - encodeShare);
    relay.InstallOn(*out);
    MovieProgress writing(out.get(), progressOpExportMovie);
    return WriteFlattenedMovie(*out, *file, true, false, ExportTimeNow(), writing);
}

// The subtype and manufacturer repeat those given to the constructor. Without the user interface
// flag, MovieExportDoUserDialog would answer paramErr.
void RegisterQuickTimeMovieExporter() {
    ComponentDescription description;
    description.componentType = MovieExportType;
    description.componentSubType = FOUR_CC("MooV");
    description.componentManufacturer = kEngineManufacturer;
    description.componentFlags = canMovieExportFiles | hasMovieExportUserInterface;
    (void)RegisterComponent(description, "QuickTime Movie", "Self-contained fast-start movie",
                            [] { return std::make_unique<QuickTimeMovieExporter>(); });
}
