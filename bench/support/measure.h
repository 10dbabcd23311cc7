// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <string>
#include <vector>

// Runs a program as a child process and measures it from outside: wall time
// and the child's peak resident memory, as the kernel counts them.
// The middle value (the upper one of an even count); 0 of none.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The median of the run-by-run ratios a[i] / b[i]: the runs of a pair
// follow each other, so a change of the machine's load touches both.
inline double MedianRatio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (b[i] > 0) ratios.push_back(a[i] / b[i]);
    return Median(ratios);
}

struct Measurement {
    int exitCode = -1;
    double seconds = 0;
    long peakKiB = 0;
};

// Runs `argv` (argv[0] looked up on PATH) with standard output and error
// sent to /dev/null unless `showOutput`.
Measurement RunMeasured(const std::vector<std::string>& argv, bool showOutput = false);

// The best of `runs` runs, after `prepare` (e.g. removing the previous
// output) before each one.
template <typename Prepare>
Measurement BestOf(int runs, const std::vector<std::string>& argv, Prepare prepare) {
    Measurement best;
    for (int i = 0; i < runs; ++i) {
        prepare();
        Measurement m = RunMeasured(argv);
        if (m.exitCode != 0) return m;
        if (i == 0 || m.seconds < best.seconds) best.seconds = m.seconds;
        if (m.peakKiB > best.peakKiB) best.peakKiB = m.peakKiB;
        best.exitCode = 0;
    }
    return best;
}

// The median wall time of `runs` runs (and the largest peak memory), after
// `prepare` before each one: what a typical run costs, not a lucky one.
template <typename Prepare>
Measurement MedianOf(int runs, const std::vector<std::string>& argv, Prepare prepare) {
    std::vector<double> times;
    Measurement median;
    for (int i = 0; i < runs; ++i) {
        prepare();
        Measurement m = RunMeasured(argv);
        if (m.exitCode != 0) return m;
        times.push_back(m.seconds);
        if (m.peakKiB > median.peakKiB) median.peakKiB = m.peakKiB;
    }
    std::sort(times.begin(), times.end());
    median.seconds = times.empty() ? 0 : times[times.size() / 2];
    median.exitCode = 0;
    return median;
}

// The median wall time and the median peak memory of `runs` runs, each
// taken on its own; the first failing run's status ends it.
inline Measurement MedianTimeAndMemoryOf(int runs, const std::vector<std::string>& argv) {
    std::vector<double> seconds;
    std::vector<long> peaks;
    for (int i = 0; i < runs; ++i) {
        Measurement m = RunMeasured(argv);
        if (m.exitCode != 0) return Measurement{m.exitCode, 0, 0};
        seconds.push_back(m.seconds);
        peaks.push_back(m.peakKiB);
    }
    if (seconds.empty()) return Measurement{0, 0, 0};
    std::sort(seconds.begin(), seconds.end());
    std::sort(peaks.begin(), peaks.end());
    return Measurement{0, seconds[seconds.size() / 2], peaks[peaks.size() / 2]};
}

// Wall-clock seconds since an arbitrary start.
double NowSeconds();
