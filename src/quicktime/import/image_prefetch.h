// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "quicktime/import/image_frames.h"

// The images of a sequence read and decoded ahead of their use, on worker
// threads, and handed out in order: the importer appends one frame while
// the next ones are read. At most `ahead` images are held at once; with no
// threads each image is read when it is asked for.
class ImagePrefetch {
  public:
    ImagePrefetch(const std::vector<std::string>& files, std::size_t first, std::size_t ahead,
                  std::size_t threads);
    ~ImagePrefetch();  // stops the workers, leaving unread what they had not begun
    ImagePrefetch(const ImagePrefetch&) = delete;
    ImagePrefetch& operator=(const ImagePrefetch&) = delete;

    // The next image, waiting for it; `image` stays valid until the next
    // call. ReadImageFrame's status for it.
    [[nodiscard]] OSErr Next(ImageFrameBuffers*& image);

  private:
    struct Slot {
        ImageFrameBuffers image;
        OSErr status = noErr;
        bool ready = false;
    };
    void Work();

    const std::vector<std::string>& files_;
    std::vector<Slot> slots_;
    std::size_t next_;      // the image Next hands out
    std::size_t claimed_;   // the first image no worker has begun
    bool holding_ = false;  // Next's caller holds the slot of next_
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> workers_;
};
