// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

#include "quicktime/movie/data_source.h"

struct AVIOContext;

// libavformat's byte input over one of the engine's data sources: a
// demuxer reads the movie's own file (or bytes in memory) through the same
// positional reads as the samples later, so the byte positions it reports
// for its packets are offsets in that source.
class DataSourceIo {
  public:
    // Null when the libraries cannot allocate the context.
    static std::unique_ptr<DataSourceIo> Create(DataSourceRef source);
    ~DataSourceIo();
    DataSourceIo(const DataSourceIo&) = delete;
    DataSourceIo& operator=(const DataSourceIo&) = delete;

    AVIOContext* context() const { return context_; }

  private:
    explicit DataSourceIo(DataSourceRef source)
        : source_(std::move(source)), size_(source_->Size()) {}
    static int ReadPacket(void* opaque, unsigned char* buffer, int size);
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence);

    DataSourceRef source_;
    std::uint64_t size_;  // asked once: the file does not change while it is read
    std::uint64_t position_ = 0;
    AVIOContext* context_ = nullptr;
};
