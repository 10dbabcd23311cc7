// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "quicktime/movie/data_source.h"

// Where a sample's bytes ended up: in the file itself, or copied.
struct SampleLocation {
    bool copied = false;
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
};

// Packets whose bytes are not in the file as they are, copied into a spool
// file in batches of about a megabyte (one write per batch, not per
// packet). The spool is made with the first packet.
class PacketSpool {
  public:
    // `limit`: the most bytes the spool may take (-108 beyond).
    explicit PacketSpool(std::uint64_t limit) : limit_(limit) {}

    [[nodiscard]] OSErr Add(const std::uint8_t* data, std::size_t size, SampleLocation& where);
    // Writes what is still held; the spool's data are complete after it.
    [[nodiscard]] OSErr Finish();
    // Null when nothing was copied.
    DataSourceRef source() const { return spool_; }

  private:
    static constexpr std::size_t kBatchBytes = 1 << 20;
    std::uint64_t limit_;
    std::shared_ptr<SpoolDataSource> spool_;
    std::vector<std::uint8_t> batch_;
};
