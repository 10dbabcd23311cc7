// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "movie/movie_test_support.h"

#include <QCryptographicHash>
#include <sstream>

#include "quicktime/base/file_spec.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/raw_video.h"
#include "support/run_process.h"
#include "support/scratch_folder.h"

// Builds raw-video movies in memory, writes and reopens them through the movie file calls, and
// examines the results by running ffprobe or ffmpeg or by walking the file's bytes. MakeRawMovie
// fills its samples from RawTestFrame, so a test can compute the same frame again, strip it with
// UnpaddedRgb and compare its Md5Hex with the checksum lists. The helpers assert nothing: trouble
// shows as a short movie, a null movie, an error status, an empty list or -1.
std::vector<std::uint8_t> RawTestFrame(int width, int height, int index) {
    std::size_t row = RawVideoRowBytes(width);
    // Zero fill keeps any padding after the width * 3 pixel bytes of a row the same on each call.
    std::vector<std::uint8_t> frame(RawVideoFrameBytes(width, height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &frame[y * row + x * 3];
            // The sums are made as int and the cast keeps the low 8 bits: x = 60 in frame 2 gives
            // 240 + 32 = 272, stored as 16.
            p[0] = static_cast<std::uint8_t>(x * 4 + index * 16);
            p[1] = static_cast<std::uint8_t>(y * 5 + index * 3);
            p[2] = static_cast<std::uint8_t>((x ^ y) + index * 40);
        }
    return frame;
}

Movie MakeRawMovie(int width, int height, int frames, TimeScale timeScale) {
    Movie movie = NewMovie(newMovieActive);
    SetMovieTimeScale(movie, timeScale);
    // Track dimensions are 16.16 fixed point, so a width of 16 is passed as 0x100000.
    Track track = NewMovieTrack(movie, width << 16, height << 16, 0);
    Media media = NewTrackMedia(track, VideoMediaType, timeScale);
    long description = 0;
    (void)AddMediaSampleDescription(media, MakeRawVideoDescription(width, height), &description);
    std::shared_ptr<SpoolDataSource> spool;
    // Without a spool the caller still gets a movie, with its track but no samples.
    if (SpoolDataSource::Create(spool) != noErr) return movie;
    for (int i = 0; i < frames; ++i) {
        std::vector<std::uint8_t> frame = RawTestFrame(width, height, i);
        std::uint64_t offset = 0;
        // A failed append ends the loop, and the frames added so far still go into the track. Each
        // lasts one unit: 4 frames at time scale 10 make 0.4 seconds.
        if (spool->Append(frame.data(), frame.size(), &offset) != noErr) break;
        (void)AddMediaSampleReference(media, spool, offset,
                                      static_cast<std::uint32_t>(frame.size()), 1, description, 0,
                                      nullptr);
    }
    (void)InsertMediaIntoTrack(track, 0, 0, GetMediaDuration(media), fixed1);
    return movie;
}

OSErr SaveMovieAs(Movie movie, const std::filesystem::path& path) {
    FileSpec spec;
    SetFileSpecPath(spec, path.string());
    Movie saved = FlattenMovieData(movie, 0x41, &spec, FOUR_CC("TVOD"), -1,
                                   static_cast<std::int32_t>(0x90000000u));
    // Read before DisposeMovie, so that the status is the one the flattening left.
    OSErr err = GetMoviesError();
    DisposeMovie(saved);
    return err;
}

Movie OpenMovie(const std::filesystem::path& path, std::int8_t permission, std::int16_t* refNum,
                OSErr* errOut) {
    FileSpec spec;
    SetFileSpecPath(spec, path.string());
    OSErr err = OpenMovieFile(&spec, refNum, permission);
    Movie movie = nullptr;
    if (err == noErr) {
        std::int16_t id = 0;
        err = NewMovieFromFile(&movie, *refNum, &id, nullptr, newMovieActive, nullptr);
        // Closed here because a caller that gets no movie has nothing to close; after success the
        // caller closes refNum.
        if (err != noErr) (void)CloseMovieFile(*refNum);
    }
    if (errOut) *errOut = err;
    return movie;
}

std::vector<std::map<std::string, std::string>> ProbeStreams(const std::filesystem::path& path) {
    // -count_frames adds nb_read_frames to each stream, and noprint_wrappers=0 keeps the [STREAM]
    // lines that the loop splits on.
    ProcessResult r = RunProcess("ffprobe", {"-v", "error", "-count_frames", "-show_streams", "-of",
                                             "default=noprint_wrappers=0", path.string()});
    std::vector<std::map<std::string, std::string>> streams;
    if (r.exitCode != 0) return streams;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "[STREAM]") streams.emplace_back();
        auto eq = line.find('=');
        // Splits at the first '=', so a value may contain more of them. Lines without one, such as
        // [/STREAM], are dropped.
        if (eq != std::string::npos && !streams.empty())
            streams.back()[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return streams;
}

namespace {

std::vector<std::string> Framemd5Sums(const std::vector<std::string>& args) {
    ProcessResult r = RunProcess("ffmpeg", args);
    std::vector<std::string> sums;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The checksum is the last column: "0, 0, 0, 1, 384, <sum>" is cut after the last comma,
        // then loses its leading space.
        auto comma = line.rfind(',');
        std::string sum = line.substr(comma + 1);
        sum.erase(0, sum.find_first_not_of(' '));
        sums.push_back(sum);
    }
    return sums;
}

}  // namespace

std::vector<std::string> FrameChecksums(const std::filesystem::path& path) {
    return Framemd5Sums({"-v", "error", "-i", path.string(), "-f", "framemd5", "-"});
}

std::vector<std::string> PassthroughFrameChecksums(const std::filesystem::path& path,
                                                   bool ignoreEdits) {
    std::vector<std::string> args{"-v", "error"};
    // An input option, so it has to stand before -i to act on the file being read.
    if (ignoreEdits) args.insert(args.end(), {"-ignore_editlist", "1"});
    args.insert(args.end(), {"-i", path.string(), "-map", "0:v:0", "-fps_mode", "passthrough", "-f",
                             "framemd5", "-"});
    return Framemd5Sums(args);
}

std::string Md5Hex(const std::vector<std::uint8_t>& bytes) {
    QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Md5);
    return digest.toHex().toStdString();
}

std::vector<std::uint8_t> UnpaddedRgb(const std::vector<std::uint8_t>& frame, int width,
                                      int height) {
    std::vector<std::uint8_t> out;
    std::size_t row = RawVideoRowBytes(width);
    // Copies width * 3 bytes from the start of each padded row; a 16 x 8 frame gives 384 bytes.
    for (int y = 0; y < height; ++y)
        out.insert(out.end(), frame.begin() + y * row, frame.begin() + y * row + width * 3);
    return out;
}

int CountTopLevelAtoms(const std::filesystem::path& path, FourCharCode type) {
    std::vector<std::uint8_t> bytes = ReadWholeFile(path);
    int count = 0;
    std::size_t at = 0;
    // `at` never passes the end, because each size is checked before it is added, so the unsigned
    // subtraction can't wrap. Fewer than 8 bytes left over end the walk without an error.
    while (bytes.size() - at >= 8) {
        std::uint64_t size = (std::uint64_t(bytes[at]) << 24) | (bytes[at + 1] << 16) |
                             (bytes[at + 2] << 8) | bytes[at + 3];
        FourCharCode t = (FourCharCode(bytes[at + 4]) << 24) | (bytes[at + 5] << 16) |
                         (bytes[at + 6] << 8) | bytes[at + 7];
        if (size == 1) {
            size = 0;
            for (int i = 0; i < 8; ++i) size = (size << 8) | bytes[at + 8 + i];
        } else if (size == 0) {
            // A size of 0 means the atom runs to the end of the file, so it is the last one
            // counted.
            size = bytes.size() - at;
        }
        // The size includes the 8-byte header, so a smaller one is malformed, as is one reaching
        // past the file; -1 can't be mistaken for a count.
        if (size < 8 || size > bytes.size() - at) return -1;
        count += t == type;
        at += size;
    }
    return count;
}
