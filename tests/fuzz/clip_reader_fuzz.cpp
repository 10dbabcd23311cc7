// Feeds arbitrary bytes to the clip reader as a clip file and encodes every
// frame it accepts, as a conversion does, into memory.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "clip/clip_reader.h"
#include "clip/frame_bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int fd = memfd_create("clip.kvd", MFD_CLOEXEC);
    if (fd < 0) return 0;
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
        close(fd);
        return 0;
    }
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::string problem;
    OpenedClip clip;
    if (OpenClip(path, clip, problem) && clip.framesInFile > 0 &&
        FrameBitmapProblem(clip.header).empty()) {
        std::vector<std::uint8_t> frame(ClipPixelBytes(clip.header));
        std::vector<std::uint8_t> rows(FrameBitmapFileSize(clip.header) + 1);
        for (std::uint32_t n = 1; n <= clip.framesInFile; ++n) {
            if (!ReadClipFrame(clip.stream, clip.header, frame.data(), problem)) break;
            EncodeFrameBitmapHeader(clip.header, rows.data());
            EncodeFrameBitmapRows(clip.header, frame.data(), 0, clip.header.height,
                                  rows.data() + kFrameBitmapHeaderSize);
        }
    }
    close(fd);
    return 0;
}
