// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Movies ffmpeg wrote, damaged where other readers read past the damage:
// the engine opens what can be read, and each track it opens has the
// samples ffprobe counts for that stream.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "movie/movie_test_support.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movie_model.h"
#include "quicktime/movie/movies.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

namespace {

// Two seconds of H.264 and AAC in a QuickTime movie, the movie atom last:
// track 1 video, track 2 sound.
std::vector<std::uint8_t> FfmpegMovie(const ScratchFolder& folder) {
    const auto file = folder / "source.mov";
    EXPECT_EQ(RunProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i",
                                    "testsrc=size=64x48:rate=10:duration=2", "-f", "lavfi", "-i",
                                    "sine=frequency=440:duration=2", "-c:v", "libx264", "-preset",
                                    "ultrafast", "-c:a", "aac", file.string()})
                  .exitCode,
              0);
    return ReadWholeFile(file);
}

// Where the `nth` (from 1) atom of the type starts.
std::size_t AtomAt(const std::vector<std::uint8_t>& b, const char* type, int nth) {
    const std::string text(b.begin(), b.end());
    std::size_t at = text.find(type);
    while (--nth > 0 && at != std::string::npos) at = text.find(type, at + 1);
    return at == std::string::npos ? b.size() : at - 4;
}

// ffprobe's packet count of the file's first stream of `kind` ("video",
// "audio"); -1 without one.
long PacketsOf(const std::filesystem::path& file, const std::string& kind) {
    const ProcessResult r = RunProcess(
        "ffprobe", {"-v", "error", "-count_packets", "-show_entries",
                    "stream=codec_type,nb_read_packets", "-of", "csv=p=0", file.string()});
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(kind + ",", 0) == 0) return std::stol(line.substr(kind.size() + 1));
    return -1;
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

struct Damage {
    const char* name;
    const char* type;   // the atom damaged
    int nth;            // its occurrence, from 1
    std::size_t field;  // the 32-bit field's offset in the atom (0: its size)
    std::uint32_t value;
    std::vector<std::uint32_t> tracks;  // the track ids the engine opens
};

TEST(DamagedMovieFile, OpensWhatCanBeReadWithTheSamplesFfprobeCounts) {
    ScratchFolder folder;
    const std::vector<std::uint8_t> source = FfmpegMovie(folder);
    const Damage damages[] = {
        {"VideoTrackHeaderBelowItsHeader", "tkhd", 1, 0, 7, {2}},
        {"SoundEditListCountBeyondItsAtom", "elst", 2, 12, 0x7FFFFFFF, {1, 2}},
        {"VideoMediaInformationBeyondItsMedia", "minf", 1, 0, 0xFFFFFFFF, {1, 2}},
        {"MovieAtomBeyondTheFile", "moov", 1, 0, 0xFFFFFFFF, {1, 2}},
        {"SampleToChunkNamingAMissingDescription", "stsc", 1, 24, 0x80000000, {1, 2}},
        // The first sample-to-chunk run can only start at chunk 1.
        {"SampleToChunkStartingAtChunk0", "stsc", 1, 16, 0, {1, 2}},
        {"SampleToChunkStartingPastEveryChunk", "stsc", 1, 16, 0xFFFFFFFF, {1, 2}},
        {"SoundSampleToChunkStartingAtChunk0", "stsc", 2, 16, 0, {1, 2}},
        // Frames past the time-to-sample table last as long as its last entry says.
        {"TimeToSampleCountingNoSamples", "stts", 1, 16, 0, {1, 2}},
        {"TimeToSampleCountingOneSample", "stts", 1, 16, 1, {1, 2}},
        {"VideoHeaderOfAnUnknownVersion", "tkhd", 1, 8, 0x8000000F, {1, 2}},
        // Sizes that put an atom inside the one before it.
        {"VideoEditsRunningOverTheMedia", "edts", 1, 0, 0, {1, 2}},
        {"SoundDataInformationRunningOverTheTables", "dinf", 2, 0, 0xFFFFFFFF, {1, 2}},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::vector<std::uint8_t> bytes = source;
        const std::size_t at = AtomAt(bytes, d.type, d.nth);
        ASSERT_LT(at, bytes.size());
        Put32(bytes, at + d.field, d.value);
        const auto file = folder / (std::string(d.name) + ".mov");
        WriteWholeFile(file, bytes);

        std::int16_t ref = 0;
        OSErr err = noErr;
        Movie movie = OpenMovie(file, fsRdPerm, &ref, &err);
        ASSERT_EQ(err, noErr);
        std::vector<std::uint32_t> ids;
        for (long i = 1; i <= GetMovieTrackCount(movie); ++i) {
            Track track = GetMovieIndTrack(movie, i);
            ids.push_back(track->id);
            const char* kind = track->media->mediaType == VideoMediaType ? "video" : "audio";
            EXPECT_EQ(GetMediaSampleCount(GetTrackMedia(track)), PacketsOf(file, kind)) << kind;
        }
        EXPECT_EQ(ids, d.tracks);
        DisposeMovie(movie);
        EXPECT_EQ(CloseMovieFile(ref), noErr);
    }
}

}  // namespace
