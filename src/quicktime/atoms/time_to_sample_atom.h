// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "quicktime/atoms/atom_description.h"
#include "quicktime/atoms/atom_writer.h"
#include "quicktime/atoms/byte_reader.h"

// 'stts' (decode durations) and 'ctts' (composition offsets), both
// run-length coded: `count` samples in a row share `value`.
struct SampleRun {
    std::uint32_t count = 0;
    std::int64_t value = 0;  // a duration (stts) or a signed offset (ctts)
};

bool ReadTimeToSampleAtom(ByteReader& payload, std::vector<SampleRun>& out);
bool ReadCompositionOffsetAtom(ByteReader& payload, std::vector<SampleRun>& out);
void WriteTimeToSampleAtom(AtomWriter& w, const std::vector<SampleRun>& runs);
// Version 1 (signed offsets) when any offset is negative.
void WriteCompositionOffsetAtom(AtomWriter& w, const std::vector<SampleRun>& runs);

// Appends `value` to run-length coded `runs`.
void AppendRun(std::vector<SampleRun>& runs, std::int64_t value);

// Their fields in an atom dump: the count and the first runs.
bool DescribeTimeToSampleAtom(ByteReader& payload, AtomFields& fields);
bool DescribeCompositionOffsetAtom(ByteReader& payload, AtomFields& fields);
