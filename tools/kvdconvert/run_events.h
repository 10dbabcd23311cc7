// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// What a conversion run tells a program that drives it (kvdconvert --json):
// one JSON object a line on standard output for each event of each clip,
//   {"event":"started","clip":C,"destination":D}
//   {"event":"progress","clip":C,"destination":D,"stage":S,"fraction":F,
//    "frame":N,"frames":M}
//   {"event":"done","clip":C,"destination":D,"message":TEXT}
//   {"event":"failed","clip":C,"destination":D,"reason":TEXT}
//   {"event":"skipped","clip":C,"destination":D,"reason":TEXT}
// Without --json nothing is printed here: people read the plain lines.

void UseJsonEvents(bool on);
bool JsonEventsOn();

// The clip the events are about from now on.
void SetEventClip(const std::string& clip, const std::string& destination);

// Each prints its line (flushed) when JSON events are on.
void ReportStarted();
// `stage` as the progress bar labels it ("Writing movie"); `done` of
// `total` steps, `frames` the frames the stage counts (0: none).
void ReportProgress(const std::string& stage, std::uint32_t done, std::uint32_t total,
                    std::uint32_t frames);
void ReportDone(const std::string& message);
void ReportFailed(const std::string& reason);
void ReportSkipped(const std::string& reason);
