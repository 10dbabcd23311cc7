// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/packet_spool.h"

#include "quicktime/movie/movie_errors.h"

// Packets gather in memory and go to the spool a batch at a time, so a location given out by Add
// can name bytes that are not written until Finish has run.
OSErr PacketSpool::Add(const std::uint8_t* data, std::size_t size, SampleLocation& where) {
    if (!spool_)
        if (OSErr err = SpoolDataSource::Create(spool_); err != noErr) return err;
    // Held bytes will land after the spool's present end, so both count: 1000 spooled and 24 held
    // give offset 1024.
    const std::uint64_t offset = spool_->Size() + batch_.size();
    if (size > UINT32_MAX || offset + size > limit_) return memFullErr;
    where = SampleLocation{true, offset, static_cast<std::uint32_t>(size)};
    batch_.insert(batch_.end(), data, data + size);
    return batch_.size() >= kBatchBytes ? Finish() : noErr;
}

OSErr PacketSpool::Finish() {
    if (batch_.empty()) return noErr;
    const OSErr err = spool_->Append(batch_.data(), batch_.size(), nullptr);
    batch_.clear();
    return err;
}
