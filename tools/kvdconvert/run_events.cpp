// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_events.h"

#include <cstdio>
#include <vector>

#include "json_line.h"

namespace {

// Holds one process-wide switch and the names of the current clip, and turns each report into one
// JSON line on standard output. The report functions differ only in the fields they add: all go
// through Print, which puts the event, clip and destination first and does nothing while the
// switch is off. The names stay until replaced, so they must be set before a clip's first report.
bool jsonOn = false;
std::string eventClip, eventDestination;

void Print(const std::string& event, std::vector<JsonField> more) {
    if (!jsonOn) return;
    std::vector<JsonField> fields = {
        {"event", event}, {"clip", eventClip}, {"destination", eventDestination}};
    for (JsonField& f : more) fields.push_back(std::move(f));
    const std::string line = JsonObject(fields) + "\n";
    std::fputs(line.c_str(), stdout);
    // Standard output to a pipe is buffered in blocks; without the flush a driving program would
    // see events late and in bunches.
    std::fflush(stdout);
}

// "Writing movie   " as "writing movie".
std::string StageName(const std::string& label) {
    std::string name = label;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z') name[0] = char(name[0] - 'A' + 'a');
    return name;
}

}  // namespace

void UseJsonEvents(bool on) { jsonOn = on; }
bool JsonEventsOn() { return jsonOn; }

void SetEventClip(const std::string& clip, const std::string& destination) {
    eventClip = clip;
    eventDestination = destination;
}

void ReportStarted() { Print("started", {}); }

void ReportProgress(const std::string& stage, std::uint32_t done, std::uint32_t total,
                    std::uint32_t frames) {
    if (!jsonOn || total == 0) return;
    if (done > total) done = total;
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, "%.3f", double(done) / double(total));
    std::vector<JsonField> more = {{"stage", StageName(stage)}, {"fraction", fraction, true}};
    if (frames > 0) {
        // Widened to 64 bits because done * frames can pass 32 bits. Step 32768 of 65536 in a
        // 9000-frame clip gives frame 4500.
        more.push_back({"frame", std::to_string(std::uint64_t{done} * frames / total), true});
        more.push_back({"frames", std::to_string(frames), true});
    }
    Print("progress", std::move(more));
}

void ReportDone(const std::string& message) { Print("done", {{"message", message}}); }
void ReportFailed(const std::string& reason) { Print("failed", {{"reason", reason}}); }
void ReportSkipped(const std::string& reason) { Print("skipped", {{"reason", reason}}); }
