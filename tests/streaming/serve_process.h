// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

// kvdconvert --serve run as a process of its own: its standard output read
// line by line as it comes, its standard error kept, signals sent to it, and
// its end waited for. Every wait is bounded; a process still running when
// the object goes is killed.
class ServeProcess {
  public:
    explicit ServeProcess(const std::vector<std::string>& arguments);
    ~ServeProcess();

    // The next line of standard output; false at its end or past `within`.
    bool ReadLine(std::string& line, std::chrono::milliseconds within = std::chrono::seconds(60));
    void Signal(int signal);
    // The exit status, or -1 when it did not end within `within` or was
    // killed by a signal.
    int Wait(std::chrono::milliseconds within = std::chrono::seconds(30));
    // Standard error, once it has ended.
    std::string errors() const { return errors_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string pending_;
    std::string errors_;
    int status_ = -1;
    bool ended_ = false;
};
