// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/data_source_io.h"

#include <algorithm>
#include <cstdio>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace {
// Lets libavformat read and seek in a data source through two callbacks that share one position.
// Create hands the object itself to the context as their opaque pointer, so the object must live
// as long as the context, which its destructor frees. ReadPacket advances the position by what it
// read; Seek only sets it.
constexpr int kBufferSize = 64 * 1024;
}

std::unique_ptr<DataSourceIo> DataSourceIo::Create(DataSourceRef source) {
    std::unique_ptr<DataSourceIo> io(new DataSourceIo(std::move(source)));
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (buffer == nullptr) return nullptr;
    io->context_ = avio_alloc_context(buffer, kBufferSize, 0, io.get(), &DataSourceIo::ReadPacket,
                                      nullptr, &DataSourceIo::Seek);
    if (io->context_ == nullptr) {
        // Without a context nothing else owns the buffer yet.
        av_free(buffer);
        return nullptr;
    }
    return io;
}

DataSourceIo::~DataSourceIo() {
    if (context_ != nullptr) {
        // The context's buffer may have been replaced by libavformat.
        av_freep(&context_->buffer);
        avio_context_free(&context_);
    }
}

int DataSourceIo::ReadPacket(void* opaque, unsigned char* buffer, int size) {
    auto* io = static_cast<DataSourceIo*>(opaque);
    const std::uint64_t total = io->size_;
    if (io->position_ >= total || size <= 0) return AVERROR_EOF;
    const auto count = static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(size), total - io->position_));
    // A failed read leaves the position where it was.
    if (io->source_->Read(io->position_, buffer, count) != 0) return AVERROR(EIO);
    io->position_ += count;
    return static_cast<int>(count);
}

std::int64_t DataSourceIo::Seek(void* opaque, std::int64_t offset, int whence) {
    auto* io = static_cast<DataSourceIo*>(opaque);
    const auto total = static_cast<std::int64_t>(io->size_);
    std::int64_t to;
    // AVSEEK_FORCE is a flag that may be combined with the mode, so it is masked off first.
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            // A size query answers without moving the position.
            return total;
        case SEEK_SET:
            to = offset;
            break;
        case SEEK_CUR:
            to = static_cast<std::int64_t>(io->position_) + offset;
            break;
        case SEEK_END:
            to = total + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    // Only negative targets are refused; a position past the end is kept, and the next read there
    // answers end of file.
    if (to < 0) return AVERROR(EINVAL);
    io->position_ = static_cast<std::uint64_t>(to);
    return to;
}
