// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/time_to_sample_atom.h"

namespace {
// Reads, writes and describes the two run tables, which share one layout: version and flags, a
// count, then pairs of 32-bit fields. ReadRuns and WriteRuns do the work for both atoms; the
// public functions choose only the type, signedness and version. The describing functions read
// through the same path, then print the runs.
bool ReadRuns(ByteReader& r, std::vector<SampleRun>& out, bool signedValues, const char* what) {
    std::uint8_t version = r.U8();
    r.U24();
    std::uint32_t count = r.U32();
    // Each run takes 8 bytes. A count that does not fit is refused before memory is reserved for
    // it.
    if (!r.Fits(count, 8, what)) return false;
    out.clear();
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        SampleRun run;
        run.count = r.U32();
        // The stored 0xFFFFFF9C becomes -100 when signed and 4294967196 when not.
        std::uint32_t v = r.U32();
        // QuickTime files store composition offsets signed in version 0 too.
        run.value = signedValues || version == 1 ? std::int64_t(std::int32_t(v)) : std::int64_t(v);
        out.push_back(run);
    }
    return r.ok();
}

void WriteRuns(AtomWriter& w, FourCharCode type, std::uint8_t version,
               const std::vector<SampleRun>& runs) {
    AtomScope scope(w, type);
    WriteVersionFlags(w, version, 0);
    w.U32(static_cast<std::uint32_t>(runs.size()));
    for (const auto& run : runs) {
        w.U32(run.count);
        // Keeps the low 32 bits, so -100 is stored as 0xFFFFFF9C and a signed read restores it.
        w.U32(static_cast<std::uint32_t>(run.value));
    }
}
}  // namespace

bool ReadTimeToSampleAtom(ByteReader& r, std::vector<SampleRun>& out) {
    return ReadRuns(r, out, false, "stts count beyond its atom");
}

bool ReadCompositionOffsetAtom(ByteReader& r, std::vector<SampleRun>& out) {
    return ReadRuns(r, out, true, "ctts count beyond its atom");
}

void WriteTimeToSampleAtom(AtomWriter& w, const std::vector<SampleRun>& runs) {
    WriteRuns(w, FOUR_CC("stts"), 0, runs);
}

void WriteCompositionOffsetAtom(AtomWriter& w, const std::vector<SampleRun>& runs) {
    bool negative = false;
    for (const auto& run : runs) negative |= run.value < 0;
    WriteRuns(w, FOUR_CC("ctts"), negative ? 1 : 0, runs);
}

// Compares with the last run only: 5, 5, 7, 5 gives 2 x 5, 1 x 7, 1 x 5. A run whose count is at
// the 32-bit limit is followed by a new one of the same value, as one more would wrap it to 0.
void AppendRun(std::vector<SampleRun>& runs, std::int64_t value) {
    if (!runs.empty() && runs.back().value == value && runs.back().count < 0xFFFFFFFFu)
        ++runs.back().count;
    else
        runs.push_back(SampleRun{1, value});
}

namespace {

void AddRuns(const std::vector<SampleRun>& runs, AtomFields& fields) {
    fields.Add("runs", runs.size());
    for (std::size_t i = 0; i < runs.size() && i < 4; ++i)
        fields.Append(" [" + std::to_string(runs[i].count) + " x " + std::to_string(runs[i].value) +
                      "]");
    if (runs.size() > 4) fields.Append(" ...");
}

}  // namespace

bool DescribeTimeToSampleAtom(ByteReader& payload, AtomFields& fields) {
    std::vector<SampleRun> runs;
    const bool ok = ReadTimeToSampleAtom(payload, runs);
    // Added even when the read failed; a refused count then shows as 0 runs.
    AddRuns(runs, fields);
    return ok;
}

bool DescribeCompositionOffsetAtom(ByteReader& payload, AtomFields& fields) {
    std::vector<SampleRun> runs;
    const bool ok = ReadCompositionOffsetAtom(payload, runs);
    AddRuns(runs, fields);
    return ok;
}
