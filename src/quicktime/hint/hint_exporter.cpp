// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/hint/hint_exporter.h"

#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/movie_file_writer.h"
#include "quicktime/export/export_clock.h"
#include "quicktime/export/export_files.h"
#include "quicktime/export/movie_copy.h"
#include "quicktime/export/picture_pump.h"
#include "quicktime/export/progress_relay.h"
#include "quicktime/hint/hint_track_packets.h"
#include "quicktime/hint/rtp_packetizer.h"
#include "quicktime/movie/movie_files.h"

namespace {

// Exports a copy of a movie in which each suitable track gains a hint track that tells a streaming
// server how to cut its samples into RTP packets. Writing first copies the tracks and finds a
// packetizer for those wanted, then builds the hint samples in a spool, and last writes the whole
// movie to a temporary file. A track that cannot be hinted stays in the copy, with its reason
// listed in unhinted_; such refusals fail the export only when no track at all gets hinted.
constexpr QTAtomType kPacketSizeAtom = FOUR_CC("pkts");
constexpr QTAtomType kVideoAtom = FOUR_CC("hvid");
constexpr QTAtomType kSoundAtom = FOUR_CC("hsnd");
constexpr FourCharCode kHintManufacturer = FOUR_CC("hint");
// RTP timestamps and sequence numbers start here, not at 0: a receiver
// may drop a first frame stamped 0.
constexpr std::int32_t kTimestampOffset = 0x1000;
constexpr std::int32_t kSequenceOffset = 0x100;

// With `withFormat` the text is preceded by the code 'sdp '. The movie's 'rtp ' atom is made that
// way, while a track's atom is itself of type 'sdp ' and holds just the text.
std::vector<std::uint8_t> TextAtom(FourCharCode type, const std::string& text, bool withFormat) {
    AtomWriter w;
    {
        AtomScope atom(w, type);
        if (withFormat) w.Code(FOUR_CC("sdp "));
        w.Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    return w.Take();
}

// Builds the hint track of `hinted` (a track of `out`), its samples
// appended to `spool`. A sample that cannot be sent answers the
// packetizer's error and `why`; `out` is then left without the track.
OSErr AddHintTrack(MovieObject& out, const TrackObject& hinted, RtpPacketizer& packetizer,
                   std::uint8_t payloadType, std::size_t maxPacketSize,
                   const std::shared_ptr<SpoolDataSource>& spool, MovieProgress& progress,
                   double from, double span, std::string& why) {
    const SampleTable& media = hinted.media->samples;
    const TimeScale mediaScale = hinted.media->timeScale;
    const std::uint32_t clock = packetizer.clock();
    auto track = std::make_unique<TrackObject>();
    track->movie = &out;
    // The number is used up even when the track is given up later, so the ids in the file may have
    // gaps.
    track->id = out.nextTrackId++;
    // No flag is set, so the track is not enabled: it is there for a server, not for playback.
    track->flags = 0;
    // This reference ties the hint track to the media whose bytes its packets name.
    track->references.push_back({kTrackReferenceHint, {hinted.id}});
    track->media = std::make_unique<MediaObject>();
    track->media->track = track.get();
    track->media->mediaType = HintMediaType;
    // The hint media runs on the RTP clock, so its sample times are RTP time units without further
    // conversion.
    track->media->timeScale = static_cast<TimeScale>(clock);
    SampleTable& table = track->media->samples;
    SampleDescription description;
    description.format = FOUR_CC("rtp ");
    description.bytes =
        RtpHintDescription(std::uint32_t(maxPacketSize), clock, kTimestampOffset, kSequenceOffset);
    table.AddDescription(std::move(description));

    // The fixed RTP header takes 12 bytes of each packet: a packet size of 1450 leaves 1438.
    const std::size_t maxPayload = maxPacketSize - 12;
    HintStatistics stats;
    // Runs on through all samples of the track and wraps from 65535 to 0, as the 16-bit field in
    // an RTP packet does.
    std::uint16_t sequence = 0;
    std::size_t index = 0;
    HintUnit pending;
    bool havePending = false;
    // Writes the pending unit as one hint sample. It runs one unit behind the packetizer, because
    // a sample's duration is known only when the next start is.
    auto flush = [&](TimeValue64 nextStart) -> OSErr {
        // Frames sent before they are shown (B-frames' references) carry
        // their presentation time in each packet's 'rtpo'.
        const std::int32_t rtpOffset =
            std::int32_t(ConvertTimeScale(pending.mediaStart + pending.compositionOffset,
                                          mediaScale, TimeScale(clock)) -
                         ConvertTimeScale(pending.mediaStart, mediaScale, TimeScale(clock)));
        // All packets of a unit share one offset. With a media scale of 600 and a clock of 90000,
        // a start of 1200 and a composition offset of 40 give 186000 - 180000 = 6000.
        for (HintPacket& packet : pending.packets) {
            packet.sequence = sequence++;
            packet.timestampOffset = rtpOffset;
        }
        if (pending.packets.size() > kMaxPacketsPerHintSample) {
            why = "a sample needs " + std::to_string(pending.packets.size()) +
                  " packets at this packet size; a hint sample holds at most " +
                  std::to_string(kMaxPacketsPerHintSample);
            return qtsTooMuchDataErr;
        }
        // The count plus one is the number this hint sample gets when it is appended below.
        const std::vector<std::uint8_t> bytes = SerializeHintSample(
            pending.packets, payloadType, stats, std::uint32_t(table.count() + 1), pending.carried);
        if (bytes.size() > HintPacketReader::kHintSampleLimit) {
            why = "a sample needs a hint sample of more than " +
                  std::to_string(HintPacketReader::kHintSampleLimit >> 20) + " MiB";
            return qtsTooMuchDataErr;
        }
        std::uint64_t offset = 0;
        if (OSErr err = spool->Append(bytes.data(), bytes.size(), &offset); err != noErr)
            return err;
        const TimeValue64 start =
            ConvertTimeScale(pending.mediaStart, mediaScale, TimeScale(clock));
        // The duration is the gap between two converted starts, so rounding does not pile up along
        // the track. It is held at 0 when the next unit starts earlier, since a negative value
        // would become huge in the unsigned field.
        return table.Append(spool, offset, std::uint32_t(bytes.size()),
                            std::uint32_t(std::max<TimeValue64>(0, nextStart - start)), 1, true);
    };
    while (index < media.count()) {
        HintUnit unit;
        // Next moves the index on and may put several samples in one unit, so the first is
        // remembered for the offset and the error text.
        const std::size_t first = index;
        if (OSErr err = packetizer.Next(media, index, maxPayload, unit); err != noErr) {
            // The packetizer's own reason is preferred; the general sentence serves when it gives
            // none.
            why = !packetizer.refusal().empty()
                      ? packetizer.refusal()
                      : "sample " + std::to_string(first + 1) + " cannot be sent as " +
                            packetizer.encodingName();
            return err;
        }
        // The packetizer sets only the decoding time; the delay until the frame is shown comes
        // from the unit's first sample.
        unit.compositionOffset = media[first].compositionOffset;
        if (havePending) {
            if (OSErr err = flush(ConvertTimeScale(unit.mediaStart, mediaScale, TimeScale(clock)));
                err != noErr)
                return err;
        }
        pending = std::move(unit);
        havePending = true;
        // A cancel from the user comes back through here, and Write tells it apart from a track
        // that cannot be sent.
        if (OSErr err = ReportPart(progress, from, span, index, media.count()); err != noErr)
            return err;
    }
    // The last unit has no successor, so it ends after its own duration. Media without samples
    // never gets here and leaves an empty hint table.
    if (havePending) {
        const TimeValue64 end = ConvertTimeScale(pending.mediaStart + pending.mediaDuration,
                                                 mediaScale, TimeScale(clock));
        if (OSErr err = flush(end); err != noErr) return err;
    }
    // One edit plays the hint media from its beginning at normal speed. Its length is in the
    // movie's scale: 900000 units at 90000 become 6000 at 600.
    track->edits.Append(
        Edit{ConvertTimeScale(table.duration(), TimeScale(clock), out.timeScale), 0, fixed1});

    // The track's part of the session description. Payload type 96 on a video track starts it with
    // "m=video 0 RTP/AVP 96", and the control line carries the hint track's id, not that of the
    // media track.
    std::string sdp = std::string("m=") + packetizer.mediaKind() + " 0 RTP/AVP " +
                      std::to_string(payloadType) + "\r\n" +
                      "a=rtpmap:" + std::to_string(payloadType) + " " + packetizer.encodingName() +
                      "\r\n";
    if (!packetizer.formatParameters().empty())
        sdp +=
            "a=fmtp:" + std::to_string(payloadType) + " " + packetizer.formatParameters() + "\r\n";
    sdp += "a=control:trackID=" + std::to_string(track->id) + "\r\n";
    track->userData.list.Add(FOUR_CC("hnti"), TextAtom(FOUR_CC("sdp "), sdp, false));
    track->userData.list.Add(FOUR_CC("hinf"),
                             HintInformation(stats, payloadType, packetizer.encodingName()));
    // Joining the movie is the last step: any earlier return destroys the unfinished track. What
    // it had already put in the spool stays there, with nothing pointing to it.
    out.tracks.push_back(std::move(track));
    return noErr;
}

// "track 2 ('mp4a')", as the unhinted tracks are named.
std::string TrackName(const TrackObject& track) {
    // Descriptions count from 1. A track without media or description is named with format 0.
    const SampleDescription* d = track.media ? track.media->samples.Description(1) : nullptr;
    return "track " + std::to_string(track.id) + " ('" + FourCharCodeText(d ? d->format : 0) + "')";
}

}  // namespace

HintExporter::HintExporter() : MovieExporter(FOUR_CC("MooV"), kHintManufacturer) {}

// The order of these rows is a contract with TakeSettingRows, which picks the values by position.
std::vector<ExporterSetting> HintExporter::SettingRows() const {
    return {{"packetSize",
             "Maximum packet size (bytes)",
             ExporterSetting::Kind::kNumber,
             {},
             kMinimumPacketSize,
             kMaximumPacketSize,
             maxPacketSize_},
            {"video", "Hint video tracks", ExporterSetting::Kind::kFlag, {}, 0, 1, hintVideo_},
            {"sound", "Hint sound tracks", ExporterSetting::Kind::kFlag, {}, 0, 1, hintSound_}};
}

void HintExporter::TakeSettingRows(const std::vector<int>& values) {
    // A list of any other length changes nothing.
    if (values.size() != 3) return;
    maxPacketSize_ = values[0];
    hintVideo_ = values[1] != 0;
    hintSound_ = values[2] != 0;
}

void HintExporter::WriteSettings(QTAtomNode& root) const {
    root.AddU32(kPacketSizeAtom, static_cast<std::uint32_t>(maxPacketSize_));
    root.AddU32(kVideoAtom, hintVideo_ ? 1 : 0);
    root.AddU32(kSoundAtom, hintSound_ ? 1 : 0);
}

OSErr HintExporter::ReadSettings(const QTAtomNode& root) {
    std::uint32_t size = 0, video = 0, sound = 0;
    // Everything is checked before a member is assigned, so a damaged or incomplete container
    // leaves the settings as they were.
    if (!root.U32Of(kPacketSizeAtom, size) || !root.U32Of(kVideoAtom, video) ||
        !root.U32Of(kSoundAtom, sound) || size < std::uint32_t(kMinimumPacketSize) ||
        size > std::uint32_t(kMaximumPacketSize) || video > 1 || sound > 1)
        return kAtomContainerDamagedErr;
    maxPacketSize_ = int(size);
    hintVideo_ = video != 0;
    hintSound_ = sound != 0;
    return noErr;
}

OSErr HintExporter::Write(const ExportJob& job) {
    // Reasons from an earlier run of the same exporter would otherwise be listed again.
    unhinted_.clear();
    const std::vector<const TrackObject*> tracks = ExportedTracks(job.movie, job.onlyTrack);
    if (tracks.empty()) return paramErr;
    std::unique_ptr<MovieObject> out = NewMovieLike(*job.movie);
    std::vector<std::pair<const TrackObject*, std::unique_ptr<RtpPacketizer>>> toHint;
    // The first reason a track asked for cannot be hinted: the export's
    // answer when no track is hinted.
    OSErr refused = noErr;
    for (const TrackObject* source : tracks) {
        // Hint tracks of the source are not copied: the copy gets its own.
        if (source->media->mediaType == HintMediaType) continue;
        // Copied before asking whether the track is to be hinted, so the others are still part of
        // the export. The reference stays good while hint tracks are added later, because the
        // movie holds its tracks by pointer.
        TrackObject& copy = CopyTrackInto(*source, *out);
        const OSType type = source->media->mediaType;
        const bool wanted =
            (type == VideoMediaType && hintVideo_) || (type == SoundMediaType && hintSound_);
        if (!wanted) continue;
        std::string why;
        std::unique_ptr<RtpPacketizer> packetizer = PacketizerFor(copy, why);
        if (!packetizer) {
            unhinted_.push_back(TrackName(copy) + ": " + why);
            // Only the first refusal is kept as the error, but each one is listed.
            if (refused == noErr) refused = qtsUnsupportedDataTypeErr;
            continue;
        }
        toHint.emplace_back(&copy, std::move(packetizer));
    }
    if (toHint.empty()) {
        // An empty list here means that nothing was refused: no track was of a kind that the
        // settings ask for.
        if (unhinted_.empty()) unhinted_.push_back("the movie has no track to hint");
        return refused != noErr ? refused : qtsUnsupportedDataTypeErr;
    }
    std::shared_ptr<SpoolDataSource> spool;
    if (OSErr err = SpoolDataSource::Create(spool); err != noErr) return err;
    // Packetizing reads only what it must; copying the media takes the rest.
    const double hintShare = toHint.empty() ? 0.0 : 0.3;
    // Dynamic RTP payload types begin at 96. Only packetizers without a static type take one, so
    // two such tracks get 96 and 97, and a track with a static type between them uses none.
    std::uint8_t nextDynamic = 96;
    std::size_t hinted = 0;
    for (std::size_t i = 0; i < toHint.size(); ++i) {
        auto& [track, packetizer] = toHint[i];
        const std::uint8_t payloadType =
            packetizer->staticPayloadType() ? packetizer->staticPayloadType() : nextDynamic++;
        // The hinting share is split evenly: with two tracks each has 0.15, and the second starts
        // at 0.15.
        const double span = hintShare / double(toHint.size());
        std::string why;
        if (OSErr err =
                AddHintTrack(*out, *track, *packetizer, payloadType, std::size_t(maxPacketSize_),
                             spool, *job.progress, span * double(i), span, why);
            err != noErr) {
            // A cancel ends the export at once; any other error costs only this track its hints.
            if (err == userCanceledErr || err == progressProcAborted) return err;
            unhinted_.push_back(TrackName(*track) + ": " + why);
            if (refused == noErr) refused = err;
            continue;
        }
        ++hinted;
    }
    // `refused` cannot be noErr here, since each track in the list failed and the first failure
    // set it.
    if (hinted == 0) return refused;
    // The part that holds for the whole session; the media lines are in the user data of each hint
    // track.
    const std::string session =
        "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=Kazmo Clip Converter"
        "\r\nc=IN IP4 0.0.0.0\r\nt=0 0\r\na=control:*\r\n";
    // The items move down after each removal, so the first is removed until none is left. A text
    // taken over from the source would describe hint tracks that were not copied.
    while (out->userData.list.Count(FOUR_CC("hnti")) > 0)
        (void)out->userData.list.Remove(FOUR_CC("hnti"), 1);
    out->userData.list.Add(FOUR_CC("hnti"), TextAtom(FOUR_CC("rtp "), session, true));

    std::filesystem::path temp;
    // The file is created only now, so an export in which no track could be hinted leaves none
    // behind.
    if (OSErr err = job.files->Create(job.destination, temp); err != noErr) return err;
    std::shared_ptr<FileDataSource> file;
    if (OSErr err = FileDataSource::Open(temp, true, file); err != noErr) return err;
    // Writing reports into the share left over by hinting, from 0.3 on.
    ProgressRelay relay(*job.progress, hintShare, 1.0 - hintShare);
    relay.InstallOn(*out);
    MovieProgress writing(out.get(), progressOpExportMovie);
    return WriteFlattenedMovie(*out, *file, true, false, ExportTimeNow(), writing);
}

// The manufacturer code sets this component apart from any other exporter to the same file type,
// and matches the one given to the constructor.
void RegisterHintExporter() {
    ComponentDescription description;
    description.componentType = MovieExportType;
    description.componentSubType = FOUR_CC("MooV");
    description.componentManufacturer = kHintManufacturer;
    description.componentFlags = canMovieExportFiles | hasMovieExportUserInterface;
    (void)RegisterComponent(description, "Hinted Movie", "QuickTime movie hinted for RTP streaming",
                            [] { return std::make_unique<HintExporter>(); });
}
