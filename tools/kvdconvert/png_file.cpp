// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_file.h"

#include <fcntl.h>
#include <png.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/full_io.h"
#include "base/unique_fd.h"

namespace {

// The name lies in the target's own folder, so the later rename stays within one file system. For
// /a/pic.png it is /a/.pic.png.XXXXXX, and mkostemp fills in the six X characters.
std::string TemporaryNameBeside(const std::string& path) {
    std::filesystem::path target(path);
    std::string name = "." + target.filename().string() + ".XXXXXX";
    return (target.parent_path() / name).string();
}

}  // namespace

bool WritePngFile(const std::string& path, std::uint32_t width, std::uint32_t height,
                  const std::vector<std::uint8_t>& rgb, std::string& problem) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng's simplified interface wants the structure cleared and its version set before the
    // first call.
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    // Three bytes a pixel and no padding between rows: a width of 128 gives 384.
    const png_int_32 stride = static_cast<png_int_32>(width * 3);
    png_alloc_size_t size = 0;
    // The size test comes first because libpng reads height rows from rgb without knowing its
    // length. With no buffer to write into, this call only works out how many bytes the PNG needs.
    if (rgb.size() != std::size_t{width} * height * 3 ||
        !png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), stride, nullptr)) {
        problem = std::string("cannot encode the picture: ") + image.message + ".";
        png_image_free(&image);
        return false;
    }
    std::vector<std::uint8_t> encoded(size);
    if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), stride, nullptr)) {
        problem = std::string("cannot encode the picture: ") + image.message + ".";
        png_image_free(&image);
        return false;
    }
    // The second call leaves the length really written in size, so any spare bytes are cut off.
    encoded.resize(size);

    std::string temporary = TemporaryNameBeside(path);
    UniqueFd out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!out) {
        problem = "cannot write " + path + ": " + std::strerror(errno) + ".";
        return false;
    }
    // mkostemp gives 0600; the picture gets what a new file gets.
    const mode_t mask = ::umask(0);
    (void)::umask(mask);
    (void)::fchmod(out.get(), 0666 & ~mask);
    const IoResult written = WriteFully(out.get(), encoded.data(), encoded.size());
    // Closed by hand because some write errors show up only then. The rename runs only after a
    // full write and a good close, so an earlier picture stays until the new one is whole.
    const int closed = out.close();
    if (!written.Complete(encoded.size()) || closed != 0 ||
        ::rename(temporary.c_str(), path.c_str()) != 0) {
        // A failed write keeps its own error; for a failed close or rename it is in errno, read
        // before unlink can change it.
        const int error = written.error != 0 ? written.error : errno;
        (void)::unlink(temporary.c_str());
        problem = "cannot write " + path + ": " + std::strerror(error) + ".";
        return false;
    }
    return true;
}
