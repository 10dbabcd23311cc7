// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// H.264 as MPEG transport streams and AVI files carry it (ITU-T H.264
// Annex B: NAL units after start codes 00 00 01 or 00 00 00 01) and as
// QuickTime movies store it ('avc1': each NAL unit after a 4-byte length,
// the parameter sets in an 'avcC' record).

// True when `extra` (a demuxer's extradata) is an 'avcC' record rather than
// Annex B parameter sets or nothing.
bool IsAvcConfiguration(const std::uint8_t* extra, std::size_t size);

// Appends the NAL units of the Annex B bytes to `out`, each after its
// 4-byte big-endian length. Bytes before the first start code are dropped.
void AppendLengthPrefixed(const std::uint8_t* data, std::size_t size,
                          std::vector<std::uint8_t>& out);

// Remembers the first sequence and picture parameter sets seen in Annex B
// bytes and makes the 'avcC' payload from them.
class AvcParameterSets {
  public:
    void Scan(const std::uint8_t* data, std::size_t size);
    bool complete() const { return !sps_.empty() && !pps_.empty(); }
    // The 'avcC' payload (version 1, profile, compatibility and level from
    // the SPS, 4-byte lengths, one SPS, one PPS); empty unless complete.
    std::vector<std::uint8_t> Configuration() const;

  private:
    std::vector<std::uint8_t> sps_;
    std::vector<std::uint8_t> pps_;
};
