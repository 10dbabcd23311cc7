// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/import/image_prefetch.h"

// Reads images into a ring of slots, image i always in slot i % slots_.size(), and hands them out
// in order. Workers claim indices under the mutex and decode outside it, while Next waits for its
// slot and frees it on the following call. The file list is kept by reference and must outlive the
// object.
ImagePrefetch::ImagePrefetch(const std::vector<std::string>& files, std::size_t first,
                             std::size_t ahead, std::size_t threads)
    : files_(files),
      slots_(threads > 0 ? std::max<std::size_t>(ahead, 1) : 1),
      next_(first),
      claimed_(first) {
    for (std::size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

ImagePrefetch::~ImagePrefetch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void ImagePrefetch::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] {
            // Keeps claims within one ring of next_. With 8 slots and next_ at 1, images 1 to 8
            // may be claimed; 9 would overwrite image 1 in slot 1.
            return stopping_ || (claimed_ < files_.size() && claimed_ < next_ + slots_.size());
        });
        if (stopping_) return;
        const std::size_t index = claimed_++;
        Slot& slot = slots_[index % slots_.size()];
        // The slot is this worker's alone until `ready` is set, so decoding needs no lock.
        lock.unlock();
        const OSErr status = ReadImageFrame(files_[index], slot.image);
        lock.lock();
        slot.status = status;
        slot.ready = true;
        changed_.notify_all();
    }
}

OSErr ImagePrefetch::Next(ImageFrameBuffers*& image) {
    std::unique_lock lock(mutex_);
    // The previous image is given up only now, which lets a worker refill its slot. A failed image
    // is passed over the same way.
    if (holding_) {
        slots_[next_ % slots_.size()].ready = false;
        ++next_;
        holding_ = false;
        changed_.notify_all();
    }
    if (next_ >= files_.size()) return paramErr;
    Slot& slot = slots_[next_ % slots_.size()];
    if (workers_.empty()) {
        slot.status = ReadImageFrame(files_[next_], slot.image);
        slot.ready = true;
    }
    changed_.wait(lock, [&slot] { return slot.ready; });
    holding_ = true;
    image = &slot.image;
    return slot.status;
}
