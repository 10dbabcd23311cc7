// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Serving hinted movies with kvdconvert --serve, measured from clients on
// 127.0.0.1: the sample clip (raw RGB, 160x120, 15 frames a second, 10 s)
// and a 640x480 H.264 movie (25 frames a second, 10 s), each over
// TCP-interleaved and UDP transport, to 1 and to CLIENTS clients at once.
//
//   bench_streaming [RUNS] [CLIENTS]   (3, 20)
//
// For each client: the share of the movie's frames received exact (every
// packet of the frame, its payload byte for byte the hint track's) and in
// time (its last packet within 100 ms of the frame's time after the first
// frame), and the time from PLAY to the first whole frame. For the server:
// its processor time over the run (share of one core) and its peak
// resident memory. Medians of RUNS runs; the machine's load is printed.
//
// Targets: every client at least 99 % of the frames exact and in time;
// first frame under 300 ms after PLAY.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "measure.h"
#include "quicktime/base/movie_status.h"
#include "quicktime/components/components.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/hint/hint_track_packets.h"
#include "quicktime/lifecycle/lifecycle.h"
#include "quicktime/movie/movie_files.h"
#include "quicktime/movie/movies.h"
#include "stream_probe.h"

namespace fs = std::filesystem;

namespace {

bool Run(const std::vector<std::string>& argv) { return RunMeasured(argv).exitCode == 0; }

// One frame of the hint track: its packets' sequence numbers and payloads.
struct ExpectedFrame {
    std::uint32_t timestamp = 0;
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> packets;
};

struct ExpectedStream {
    std::uint32_t clock = 0;
    double seconds = 0;
    std::vector<ExpectedFrame> frames;
};

bool OpenMovie(const fs::path& path, Movie& movie, std::int16_t& ref) {
    FileSpec spec;
    return SetFileSpecPath(spec, path.string()) && OpenMovieFile(&spec, &ref, fsRdPerm) == noErr &&
           NewMovieFromFile(&movie, ref, nullptr, nullptr, newMovieActive, nullptr) == noErr;
}

bool ReadExpected(const fs::path& path, ExpectedStream& expected) {
    Movie movie = nullptr;
    std::int16_t ref = 0;
    if (!OpenMovie(path, movie, ref)) return false;
    const std::vector<HintTrackInfo> tracks = SendableHintTracks(*movie);
    bool ok = !tracks.empty();
    if (ok) {
        expected.clock = tracks[0].clock;
        expected.seconds = double(tracks[0].duration) / tracks[0].clock;
        HintPacketReader reader(tracks[0], 0);
        HintTrackPacket p;
        ExpectedFrame frame;
        OSErr status;
        while ((status = reader.Next(p)) == noErr) {
            frame.timestamp = p.rtpTime;
            frame.packets.emplace_back(
                p.sequence, std::vector<std::uint8_t>(p.bytes.begin() + 12, p.bytes.end()));
            if (p.bytes[1] & 0x80) {
                expected.frames.push_back(std::move(frame));
                frame = ExpectedFrame();
            }
        }
        ok = status == eofErr;
    }
    DisposeMovie(movie);
    (void)CloseMovieFile(ref);
    return ok;
}

bool HintWithEngine(const fs::path& source, const fs::path& hinted) {
    Movie movie = nullptr;
    std::int16_t ref = 0;
    if (!OpenMovie(source, movie, ref)) return false;
    ComponentDescription looking;
    looking.componentType = MovieExportType;
    looking.componentSubType = FOUR_CC("MooV");
    looking.componentManufacturer = FOUR_CC("hint");
    ComponentInstance exporter = OpenComponent(FindNextComponent(nullptr, &looking));
    FileSpec out;
    const bool ok = exporter && SetFileSpecPath(out, hinted.string()) &&
                    MovieExportToFile(exporter, &out, movie, nullptr, 0, 0) == noErr;
    if (exporter) (void)CloseComponent(exporter);
    DisposeMovie(movie);
    (void)CloseMovieFile(ref);
    return ok;
}

// kvdconvert --serve as a child; its URL read from its standard output.
struct Server {
    pid_t pid = -1;
    std::string url;

    explicit Server(const fs::path& movie) {
        int out[2];
        if (::pipe(out) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            execl(KVDCONVERT_PATH, "kvdconvert", "--serve", movie.c_str(), "--port", "0",
                  static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') url += c;
        ::close(out[0]);
    }
    // Processor seconds so far (user and system), from /proc.
    double ProcessorSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i == 14 || i == 15) ticks += std::stod(field);
        return ticks / double(::sysconf(_SC_CLK_TCK));
    }
    long PeakKiB() const {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
        return 0;
    }
    int Stop() {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

struct ClientScore {
    double good = 0;        // share of frames exact and in time
    double exact = 0;       // share of frames exact
    double firstFrame = 0;  // seconds from PLAY to the first whole frame
};

ClientScore Score(const ProbeResult& r, const ExpectedStream& expected) {
    ClientScore score;
    double firstArrival = -1;
    std::uint32_t firstStamp = 0;
    std::size_t exact = 0, good = 0;
    for (const ExpectedFrame& frame : expected.frames) {
        bool whole = true;
        double last = 0;
        for (const auto& [sequence, payload] : frame.packets) {
            auto it = r.packets.find(sequence);
            if (it == r.packets.end() || it->second.payload != payload ||
                it->second.timestamp != frame.timestamp) {
                whole = false;
                break;
            }
            last = std::max(last, it->second.arrival);
        }
        if (!whole) continue;
        ++exact;
        if (firstArrival < 0) {
            firstArrival = last;
            firstStamp = frame.timestamp;
            score.firstFrame = last - r.playSent;
        }
        const double due =
            firstArrival + double(frame.timestamp - firstStamp) / double(expected.clock);
        if (last <= due + 0.100) ++good;
    }
    const double frames = double(expected.frames.size());
    score.exact = double(exact) / frames;
    score.good = double(good) / frames;
    return score;
}

double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int clients = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    if (InitializeQTML(0) != noErr || EnterMovies() != noErr) return 1;
    const fs::path folder =
        fs::temp_directory_path() / ("bench-streaming-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path clip = folder / "walk.mov";
    const fs::path h264 = folder / "h264-640x480.mov";
    if (!Run({KVDCONVERT_PATH, "--hint", "-o", clip.string(), SAMPLE_CLIP_PATH}) ||
        !Run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=640x480:rate=25",
              "-t", "10", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-bf", "0", "-g", "25",
              (folder / "source.mov").string()}) ||
        !HintWithEngine(folder / "source.mov", h264)) {
        std::fprintf(stderr, "bench_streaming: cannot make the movies\n");
        return 1;
    }
    std::printf("streaming, %d runs each, load average at start %.1f on %u processors\n", runs,
                LoadAverage(), std::thread::hardware_concurrency());
    std::printf("%-22s %-4s %7s %12s %10s %12s %12s %10s %9s\n", "movie", "tr", "clients",
                "worst good%", "exact%", "first ms med", "first ms max", "server cpu", "peak MB");
    for (const auto& [name, path] :
         {std::pair{"sample clip raw", clip}, std::pair{"640x480 h264", h264}}) {
        ExpectedStream expected;
        if (!ReadExpected(path, expected)) return 1;
        for (const bool tcp : {true, false}) {
            for (const int count : {1, clients}) {
                std::vector<double> worst, exactShare, first, cpu, peak;
                double firstMax = 0;
                for (int run = 0; run < runs; ++run) {
                    Server server(path);
                    if (server.url.empty()) return 1;
                    const double cpuBefore = server.ProcessorSeconds(), start = NowSeconds();
                    std::vector<ProbeResult> results(static_cast<std::size_t>(count));
                    std::vector<std::thread> threads;
                    for (int c = 0; c < count; ++c)
                        threads.emplace_back([&, c] {
                            results[std::size_t(c)] =
                                ProbeStream(server.url, tcp, expected.seconds + 15);
                        });
                    for (std::thread& t : threads) t.join();
                    const double wall = NowSeconds() - start;
                    cpu.push_back((server.ProcessorSeconds() - cpuBefore) / wall);
                    peak.push_back(double(server.PeakKiB()) / 1024.0);
                    if (server.Stop() != 0) std::fprintf(stderr, "the server did not exit 0\n");
                    double lowest = 1, lowestExact = 1;
                    for (const ProbeResult& r : results) {
                        if (!r.ok) std::fprintf(stderr, "client: %s\n", r.problem.c_str());
                        const ClientScore s = Score(r, expected);
                        lowest = std::min(lowest, s.good);
                        lowestExact = std::min(lowestExact, s.exact);
                        first.push_back(s.firstFrame * 1000);
                        firstMax = std::max(firstMax, s.firstFrame * 1000);
                    }
                    worst.push_back(lowest * 100);
                    exactShare.push_back(lowestExact * 100);
                }
                std::printf("%-22s %-4s %7d %12.1f %10.1f %12.0f %12.0f %9.0f%% %9.1f\n", name,
                            tcp ? "tcp" : "udp", count, Median(worst), Median(exactShare),
                            Median(first), firstMax, Median(cpu) * 100, Median(peak));
                std::fflush(stdout);
            }
        }
    }
    std::printf("load average at end %.1f\n", LoadAverage());
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    ExitMovies();
    TerminateQTML();
    return 0;
}
