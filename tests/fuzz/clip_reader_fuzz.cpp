// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the clip reader as a clip file and encodes every
// frame it accepts, as a conversion does, into memory: as a bitmap and as a
// movie's 'raw ' frame.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/full_io.h"
#include "base/unique_fd.h"
#include "clip/clip_frame_source.h"
#include "clip/clip_reader.h"
#include "clip/frame_bitmap.h"
#include "quicktime/movie/raw_video.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UniqueFd fd(memfd_create("clip.kvd", MFD_CLOEXEC));
    if (!fd) return 0;
    if (!WriteFully(fd.get(), data, size).Complete(size)) return 0;
    std::string path = "/proc/self/fd/" + std::to_string(fd.get());
    std::string problem;
    OpenedClip clip;
    if (OpenClip(path, clip, problem) && clip.framesInFile > 0 &&
        FrameBitmapProblem(clip.header).empty()) {
        std::vector<std::uint8_t> frame(ClipPixelBytes(clip.header));
        std::vector<std::uint8_t> rows(FrameBitmapFileSize(clip.header) + 1);
        std::vector<std::uint8_t> raw;
        for (std::uint32_t n = 1; n <= clip.framesInFile; ++n) {
            if (!ReadClipFrame(clip.stream, clip.header, frame.data(), problem)) break;
            EncodeFrameBitmapHeader(clip.header, rows.data());
            EncodeFrameBitmapRows(clip.header, frame.data(), 0, clip.header.height,
                                  rows.data() + kFrameBitmapHeaderSize);
            // The direct conversion's 'raw ' frame of the same pixels.
            raw.resize(RawVideoFrameBytesAtDepth(clip.header.width, clip.header.height,
                                                 RawVideoStorageDepth(clip.header.width)));
            EncodeRawVideoFrame(clip.header, frame.data(), RawVideoStorageDepth(clip.header.width),
                                raw.data());
        }
    }
    return 0;
}
