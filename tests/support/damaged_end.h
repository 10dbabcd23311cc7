// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A file's bytes as a crash or a bad copy leaves them: the first `keep` of
// them (a fraction) and nothing after, or, with `noise`, the rest
// overwritten with pseudo-random bytes from `seed`, the same every run.
inline void DamageEnd(std::vector<std::uint8_t>& bytes, double keep, bool noise,
                      std::uint32_t seed) {
    const auto kept = static_cast<std::size_t>(static_cast<double>(bytes.size()) * keep);
    if (!noise) {
        bytes.resize(kept);
        return;
    }
    for (std::size_t i = kept; i < bytes.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<std::uint8_t>(seed >> 16);
    }
}
