// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes, as a frame file, to the importer's linked frames:
// linked when they pass as a bitmap, then read back whole and in parts, and
// once more after the file has been cut short or grown in place.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "quicktime/movie/linked_frames_data_source.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kazmo-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return std::filesystem::path(pattern);
    }();
    static const bool cleared = std::atexit([] {
                                    std::error_code ignored;
                                    std::filesystem::remove_all(Folder(), ignored);
                                }) == 0;
    (void)cleared;
    return folder;
}

void Write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size,
           bool truncate) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | (truncate ? O_TRUNC : 0), 0600);
    if (fd < 0) return;
    if (size > 0) (void)!::write(fd, data, size);
    ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = Folder() / "frame.bmp";
    ::unlink(file.c_str());
    Write(file, data, size, true);
    std::shared_ptr<LinkedFramesDataSource> source;
    if (LinkedFramesDataSource::CreateIn(Folder(), source) != noErr) return 0;
    LinkedFramesDataSource::Frame frame;
    // At most 64 MiB of file, so that the frames stay small enough to read.
    if (!source->LinkBitmap(file.string(), std::uint64_t{64} << 20, frame)) return 0;
    std::vector<std::uint8_t> out(frame.size);
    (void)source->Read(0, out.data(), out.size());
    if (frame.size > 2) (void)source->Read(1, out.data(), out.size() - 2);
    // Changed in place: cut to half, then grown with its own bytes again.
    (void)!::truncate(file.c_str(), static_cast<off_t>(size / 2));
    (void)source->Read(0, out.data(), out.size());
    Write(file, data, size, false);
    (void)source->Read(0, out.data(), out.size());
    return 0;
}
