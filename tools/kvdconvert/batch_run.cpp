// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/process.h"
#include "base/unique_fd.h"
#include "clip_commands.h"
#include "clip_destinations.h"
#include "json_line.h"
#include "run_events.h"
#include "run_files.h"
#include "run_status.h"
#include "stop_signals.h"

namespace fs = std::filesystem;

namespace {

// Runs one child process per clip, this same program again, and gathers what the children say into
// one output and one exit status. Batch keeps a ClipRun for each clip for the whole run and a
// Child for each live process. Its loop starts clips while there is room, polls the children's
// pipes, passes their lines on, and reaps a child once both its pipes have ended. A clip goes from
// waiting to running and then to converted or failed, or from waiting straight to skipped or
// failed; after a stop request, clips still waiting stay so.
enum class ClipState { kWaiting, kRunning, kConverted, kFailed, kSkipped };

struct ClipRun {
    std::string clip;
    std::string destination;
    // Clips with equal keys share a destination: StartWhatMay runs only one of them at a time, and
    // written_ is looked up by this key.
    std::string key;
    ClipState state = ClipState::kWaiting;
    std::string replaced;  // the clip whose movie this one replaces (with -f)
};

// A clip's process and what it has said so far.
struct Child {
    // Position in Batch's runs_, which keeps its size and order after the constructor, so the
    // index stays good while children come and go.
    std::size_t index = 0;
    pid_t pid = -1;
    // Read ends of the child's pipes. An empty one marks a stream that has ended; the child is
    // reaped when both are empty.
    UniqueFd out, err;
    // The start of a line whose newline has not arrived yet, kept from one read to the next.
    std::string outLine, errLine;
    double fraction = 0;
    bool announced = false;
};

// The words of the one-clip run for `run`.
std::vector<std::string> ChildArguments(const ConvertSettings& s, const ExportOptions& o,
                                        const ClipRun& run) {
    // JSON events let OnOut tell progress and results from other output. The skipExisting setting
    // is not passed on, because StartWhatMay has already acted on it.
    std::vector<std::string> args = {"-j", "1", "--json"};
    if (s.replace) args.push_back("-f");
    if (s.viaBitmaps) args.push_back("--via-bitmaps");
    args.insert(args.end(), {"--format", o.format});
    if (o.hint) args.push_back("--hint");
    // A negative number means the option was not given: 0 is passed on as "--quality 0", while -1
    // adds no words.
    if (o.quality >= 0) args.insert(args.end(), {"--quality", std::to_string(o.quality)});
    if (o.packetSize >= 0) args.insert(args.end(), {"--packet-size", std::to_string(o.packetSize)});
    args.insert(args.end(), {"-o", run.destination, "--", run.clip});
    return args;
}

// Starts this program for one clip, its outputs into pipes; false with the
// reason when it cannot.
bool StartChild(const std::string& self, const std::vector<std::string>& args, Child& child,
                std::string& problem) {
    int out[2], err[2];
    // Close-on-exec keeps the original pipe ends, and the read ends of other children, out of the
    // started program. The copies that dup2 makes on 1 and 2 do not carry the flag and stay open.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        problem = std::string("cannot start a conversion: ") + std::strerror(errno) + ".";
        return false;
    }
    if (::pipe2(err, O_CLOEXEC) != 0) {
        problem = std::string("cannot start a conversion: ") + std::strerror(errno) + ".";
        ::close(out[0]), ::close(out[1]);
        return false;
    }
    std::vector<std::string> words = {self};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must not change before execv. Building
    // the array before the fork leaves the child nothing to allocate.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A clip's process never outlives the run: killed with it, it stops
        // and removes what it wrote.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between fork and prctl, no death signal would ever come; the changed
        // parent pid shows that case.
        if (::getppid() != parent) ::_exit(kExitRefused);
        const int none = ::open("/dev/null", O_RDONLY);
        // Keeps the children from reading the terminal or pipe that is the run's own standard
        // input.
        if (none >= 0) ::dup2(none, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execv(self.c_str(), argv.data());
        ::_exit(127);
    }
    // Saved first because the closes may change errno. The parent must close its write ends: while
    // it held one, the read end would never report the end of the stream.
    const int forkError = errno;
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) {
        ::close(out[0]), ::close(err[0]);
        problem = std::string("cannot start a conversion: ") + std::strerror(forkError) + ".";
        return false;
    }
    child.pid = pid;
    child.out = UniqueFd(out[0]);
    child.err = UniqueFd(err[0]);
    return true;
}

// The combined progress bar on a terminal: the clips done and the share of
// those running.
class BatchBar {
  public:
    explicit BatchBar(std::size_t clips)
        : clips_(clips), active_(isatty(fileno(stderr)) && !JsonEventsOn()) {}
    // Clears the bar's line before another line is written.
    void Clear() {
        if (!active_ || !shown_) return;
        std::fputs("\r\033[K", stderr);
        shown_ = false;
    }
    void Show(std::size_t finished, std::size_t running, double runningShare) {
        if (!active_) return;
        constexpr int kWidth = 30;
        // Never a division by zero: with no clips, Run leaves its loop before the first ShowBar.
        const double whole = (double(finished) + runningShare) / double(clips_);
        // With 4 clips, 1 finished and two running at 0.5 and 0.25, whole is 1.75 / 4 = 0.4375: 13
        // marks, 17 blanks and 43%.
        const int filled = int(whole * kWidth);
        std::fprintf(stderr, "\rConverting clips [%.*s%*s] %3d%% %zu of %zu done, %zu running",
                     filled, "##############################", kWidth - filled, "",
                     int(whole * 100), finished, clips_, running);
        std::fflush(stderr);
        shown_ = true;
    }
    void Finish() { Clear(); }

  private:
    std::size_t clips_;
    bool active_;
    bool shown_ = false;
};

// Reads what is there from `fd` into `pending` and hands on each whole
// line; false at the end of the stream.
template <class OnLine>
bool ReadLines(int fd, std::string& pending, OnLine&& onLine) {
    char buffer[4096];
    // One read per call: poll has just reported this descriptor, while a second read could block
    // the whole loop on an emptied pipe.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An interrupted read leaves the stream open; other errors count as its end.
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) {
        // A last line without a newline is still handed on.
        if (!pending.empty()) onLine(pending);
        pending.clear();
        return false;
    }
    pending.append(buffer, std::size_t(n));
    // With "ab" pending and "c\nd" read, "abc" is handed on and "d" stays pending.
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        onLine(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    return true;
}

class Batch {
  public:
    Batch(const ConvertSettings& settings, const ExportOptions& options, int jobs)
        : settings_(settings),
          options_(options),
          jobs_(std::size_t(jobs)),
          bar_(settings.clips.size()) {
        for (const std::string& clip : settings.clips) {
            ClipRun run;
            run.clip = clip;
            run.destination = DestinationFor(settings, options, clip);
            run.key = SamePlaceKey(run.destination);
            runs_.push_back(std::move(run));
        }
    }

    int Run() {
        self_ = ExecutableFilePath();
        if (self_.empty()) return Refuse("cannot tell where this program is, to run its clips.");
        if (!settings_.folder.empty()) {
            std::error_code error;
            fs::create_directories(settings_.folder, error);
        }
        while (true) {
            // Checking stopping_ makes Stop run once only. The loop then goes on until the running
            // children have ended, so their last lines still get through.
            if (StopRequested() && !stopping_) Stop();
            if (!stopping_) StartWhatMay();
            if (children_.empty()) break;
            Watch();
            ShowBar();
        }
        bar_.Finish();
        if (std::string last = status_.StoppedLine(); !last.empty())
            std::fprintf(stderr, "kvdconvert: %s\n", last.c_str());
        return status_.ExitCode();
    }

  private:
    // Begins waiting clips, in order, while there is room; a clip whose
    // destination an earlier clip is still writing waits for it.
    void StartWhatMay() {
        std::set<std::string> busy;
        for (const Child& c : children_) busy.insert(runs_[c.index].key);
        // Each pass starts from the first clip again, so a clip held back earlier for its
        // destination comes before later ones once that is free.
        for (std::size_t i = 0; i < runs_.size() && children_.size() < jobs_; ++i) {
            ClipRun& run = runs_[i];
            if (run.state != ClipState::kWaiting) continue;
            if (busy.count(run.key)) continue;
            busy.insert(run.key);  // later clips of this destination wait
            SetEventClip(run.clip, run.destination);
            // Looked up when the clip's turn comes, not before the run, so a movie finished
            // earlier in this run can count as existing.
            if (settings_.skipExisting) {
                if (std::string existing = ExistingDestination(run.destination, options_);
                    !existing.empty()) {
                    run.state = ClipState::kSkipped;
                    status_.Skipped();
                    if (JsonEventsOn()) {
                        ReportSkipped(existing + " exists already");
                    } else {
                        bar_.Clear();
                        std::printf("%s\n", SkippedLine(run.clip, existing).c_str());
                        std::fflush(stdout);
                    }
                    continue;
                }
            }
            // Only converted clips are entered in written_, so a destination whose earlier clip
            // failed is still free for this one.
            if (auto earlier = written_.find(run.key); earlier != written_.end()) {
                if (!settings_.replace) {
                    Fail(run, run.destination + " was written from " + earlier->second +
                                  " in this run; " + run.clip +
                                  " is not converted over it (give -f to replace it).");
                    continue;
                }
                run.replaced = earlier->second;
            }
            Child child;
            child.index = i;
            std::string problem;
            if (!StartChild(self_, ChildArguments(settings_, options_, run), child, problem)) {
                Fail(run, problem);
                continue;
            }
            run.state = ClipState::kRunning;
            children_.push_back(std::move(child));
        }
    }

    void Fail(ClipRun& run, const std::string& problem) {
        run.state = ClipState::kFailed;
        SetEventClip(run.clip, run.destination);
        if (JsonEventsOn()) {
            // The clip never had a process to announce it, so its start is reported here before
            // its failure.
            ReportStarted();
            ReportFailed(problem);
        }
        bar_.Clear();
        status_.Failed(Refuse(problem));
    }

    // Every running clip is asked to stop; none is begun any more.
    void Stop() {
        stopping_ = true;
        // No pid in children_ has been waited for yet, so none can have been reused by an
        // unrelated process.
        for (const Child& c : children_) ::kill(c.pid, SIGTERM);
        std::size_t notStarted = 0;
        for (ClipRun& run : runs_) {
            if (run.state != ClipState::kWaiting) continue;
            ++notStarted;
            SetEventClip(run.clip, run.destination);
            ReportFailed(kNotStartedReason);
        }
        status_.Stopped(notStarted);
    }

    // Waits for what the running clips say, and for their ends.
    void Watch() {
        std::vector<pollfd> fds;
        for (const Child& c : children_) {
            // poll ignores an entry of -1 and sets its revents to 0. Keeping entries for ended
            // streams leaves child k at 2k and 2k + 1, so child 1 has entries 2 and 3.
            fds.push_back({c.out ? c.out.get() : -1, POLLIN, 0});
            fds.push_back({c.err ? c.err.get() : -1, POLLIN, 0});
        }
        // A stop request interrupts the wait; the limit only bounds how
        // late one that came just before it is seen.
        if (::poll(fds.data(), fds.size(), 200) <= 0) return;
        // Nothing is erased in this loop, since that would shift the children against their
        // entries in fds.
        for (std::size_t k = 0; k < children_.size(); ++k) {
            Child& c = children_[k];
            // Tests for any event, not just POLLIN: a closed pipe may report only POLLHUP, and the
            // read must still happen to find the end.
            if (fds[2 * k].revents != 0 &&
                !ReadLines(c.out.get(), c.outLine, [&](const std::string& l) { OnOut(c, l); }))
                c.out = UniqueFd();
            if (fds[2 * k + 1].revents != 0 &&
                !ReadLines(c.err.get(), c.errLine, [&](const std::string& l) { OnErr(l); }))
                c.err = UniqueFd();
        }
        for (std::size_t k = 0; k < children_.size();) {
            // Waiting for both streams to end means all the child's lines are passed on before its
            // result is counted.
            if (children_[k].out || children_[k].err) {
                ++k;
                continue;
            }
            Ended(children_[k]);
            // The next child moves into place k, so k is not advanced.
            children_.erase(children_.begin() + long(k));
        }
    }

    void OnErr(const std::string& line) {
        bar_.Clear();
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }

    void OnOut(Child& c, const std::string& line) {
        std::map<std::string, std::string> event;
        if (!ReadJsonObject(line, event)) {
            if (JsonEventsOn()) return;  // only events go to a program's reader
            bar_.Clear();
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
            return;
        }
        const ClipRun& run = runs_[c.index];
        // A missing field reads as an empty string, which matches no kind below. The reference
        // survives later insertions, as map nodes do not move.
        const std::string& kind = event["event"];
        if (kind == "progress") c.fraction = std::strtod(event["fraction"].c_str(), nullptr);
        if (kind == "done" && !run.replaced.empty())
            event["message"] += "; it replaced the movie of " + run.replaced + " written before";
        if (JsonEventsOn()) {
            // Rebuilt from its fields because the message may have been extended above; other
            // events go on exactly as they came.
            if (kind == "done")
                std::printf("%s\n", JsonObject({{"event", kind},
                                                {"clip", event["clip"]},
                                                {"destination", event["destination"]},
                                                {"message", event["message"]}})
                                        .c_str());
            else
                std::printf("%s\n", line.c_str());
            std::fflush(stdout);
            return;
        }
        if (kind == "done") {
            c.announced = true;
            bar_.Clear();
            std::printf("%s\n", event["message"].c_str());
            std::fflush(stdout);
        }
    }

    void Ended(Child& c) {
        ClipRun& run = runs_[c.index];
        int status = 0;
        // A signal such as a stop request can interrupt the wait, which is then taken up again.
        while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            run.state = ClipState::kConverted;
            // Holds the latest clip: if a, b and c share a destination under -f, c is said to
            // replace b's movie.
            written_[run.key] = run.clip;
            status_.Converted();
            return;
        }
        run.state = ClipState::kFailed;
        if (WIFSIGNALED(status)) {
            // What it left is a dead process's: removed now, as a later run
            // would.
            (void)RemoveDeadRunsMovies(fs::path(run.destination).parent_path().string());
            (void)RemoveDeadRunsWorkFolders(TemporaryFolder());
            // A killed child could not report its own end, so the failure event and the message
            // are made here.
            const std::string problem = "the conversion of " + run.clip + " ended with " +
                                        strsignal(WTERMSIG(status)) + "; nothing was written to " +
                                        run.destination + ".";
            SetEventClip(run.clip, run.destination);
            ReportFailed(problem);
            bar_.Clear();
            status_.Failed(Refuse(problem));
            return;
        }
        // A child that exited by itself is only counted; its own lines have been passed on
        // already.
        status_.Failed(kExitRefused);
    }

    void ShowBar() {
        std::size_t finished = 0;
        for (const ClipRun& run : runs_)
            if (run.state != ClipState::kWaiting && run.state != ClipState::kRunning) ++finished;
        double share = 0;
        // Ended children are gone from children_, so a clip is never counted both as finished and
        // by its fraction.
        for (const Child& c : children_) share += c.fraction;
        bar_.Show(finished, children_.size(), share);
    }

    // Held by reference: the settings and options must outlive the Batch, as they do in RunBatch.
    const ConvertSettings& settings_;
    const ExportOptions& options_;
    std::size_t jobs_;
    BatchBar bar_;
    std::string self_;
    std::vector<ClipRun> runs_;
    std::vector<Child> children_;
    std::map<std::string, std::string> written_;  // destination -> the clip written there
    RunStatus status_;
    bool stopping_ = false;
};

}  // namespace

std::size_t ProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Respects an affinity mask narrower than the machine. If the call fails, as it does when the
    // kernel's mask is larger than cpu_set_t, the online count serves instead, and the answer is
    // never below 1.
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return std::size_t(CPU_COUNT(&set));
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? std::size_t(online) : 1;
}

// `jobs` must be at least 1; with 0 no clip would be started.
int RunBatch(const ConvertSettings& settings, const ExportOptions& options, int jobs) {
    return Batch(settings, options, jobs).Run();
}
