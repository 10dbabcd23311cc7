// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "streaming/serve_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/run_process.h"

// Starts kvdconvert as a child process with its standard output and standard error on two pipes,
// whose read ends the object keeps. ReadLine cuts standard output into lines by way of pending_,
// while Wait gathers standard error in errors_ and reaps the child. Once Wait has set ended_,
// neither Signal nor the destructor touches the process number again, since the system may have
// given it to another process.
ServeProcess::ServeProcess(const std::vector<std::string>& arguments) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        // pid_, out_ and err_ are still -1 here, so ReadLine answers false and Wait -1.
        return;
    }
    const std::string program = ToolPath("kvdconvert").string();
    std::vector<std::string> args = {program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change until execv has run. All
    // this is built before the fork, so the child has no memory to allocate.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    // dup2 leaves its copies open across execv, while the pipes' own descriptors close there by
    // O_CLOEXEC. If execv fails, _exit ends the child without running the test program's exit
    // handlers.
    if (pid_ == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent has closed its write ends, since otherwise a read would never see the end of the
    // output.
    out_ = out[0];
    err_ = err[0];
}

ServeProcess::~ServeProcess() {
    if (pid_ > 0 && !ended_) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
}

bool ServeProcess::ReadLine(std::string& line, std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    for (;;) {
        const std::size_t end = pending_.find('\n');
        // One read may bring several lines; those after the first stay in pending_ for the next
        // calls.
        if (end != std::string::npos) {
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (out_ < 0 || left.count() <= 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0) return false;
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        // At the end of the output an unfinished last line stays in pending_ and is not handed
        // out.
        if (n <= 0) return false;
        pending_.append(chunk, std::size_t(n));
    }
}

void ServeProcess::Signal(int signal) {
    if (pid_ > 0 && !ended_) ::kill(pid_, signal);
}

int ServeProcess::Wait(std::chrono::milliseconds within) {
    if (pid_ <= 0) return -1;
    const auto until = std::chrono::steady_clock::now() + within;
    // Standard error is drained while waiting, so a chatty end cannot block.
    while (!ended_) {
        pollfd p{err_, POLLIN, 0};
        // The 20 ms bound lets the loop look at the child and the clock even when nothing is
        // written.
        if (::poll(&p, 1, 20) > 0) {
            char chunk[4096];
            const ssize_t n = ::read(err_, chunk, sizeof chunk);
            if (n > 0) errors_.append(chunk, std::size_t(n));
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        // ended_ stays false, so Wait can be called again and the destructor still kills the
        // process.
        if (std::chrono::steady_clock::now() > until) return -1;
    }
    // The child may have written just before it ended, so what is left in the pipe is taken now,
    // without waiting for more.
    for (;;) {
        char chunk[4096];
        pollfd p{err_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) break;
        const ssize_t n = ::read(err_, chunk, sizeof chunk);
        if (n <= 0) break;
        errors_.append(chunk, std::size_t(n));
    }
    return status_;
}
