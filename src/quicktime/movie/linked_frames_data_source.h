// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/unique_fd.h"
#include "quicktime/codec/bmp_frames.h"
#include "quicktime/movie/data_source.h"

// The frames of an image sequence read in place from their bitmap files:
// no second copy of them on the disk. Each bitmap is hard-linked into a
// private hidden folder of the source's own, so the movie outlives the
// removal of the files it was imported from, and converted on every read
// into the 'raw ' frame the image importer stores (at the depth
// RawVideoStorageDepth gives its width). The source shows its frames one
// after another as a spool of those bytes would hold them, so saving,
// exporting, hinting and playing see exactly the bytes a copy would give.
//
// Frames that are not linked (another file system, links refused, an image
// that is not an uncompressed 24-bit bitmap) are appended as converted
// bytes into an unlinked spool of the source's own, in the same sequence.
//
// The private folder is ".frames.kazmo-<pid>-<n>.tmp" in the system's
// temporary folder (see file_placement.h). It goes with the source; at the
// process's exit with any source still left; after a crash when the next
// source is created in that folder (RemoveDeadProcessesFrameFolders).
//
// A linked file changed afterwards (written through another name of it:
// its size or modification time differs from when it was linked) is not
// read: -36 (ioErr), as is a file whose link was removed from the folder.
// Whatever a file holds, a read takes no more than the frame's bytes from
// it. Appending is not safe while another thread reads; reads may run on
// several threads at once.
class LinkedFramesDataSource final : public DataSource {
  public:
    // In the system's temporary folder ($TMPDIR, else /tmp).
    [[nodiscard]] static OSErr Create(std::shared_ptr<LinkedFramesDataSource>& out);
    [[nodiscard]] static OSErr CreateIn(const std::filesystem::path& folder,
                                        std::shared_ptr<LinkedFramesDataSource>& out);
    ~LinkedFramesDataSource() override;
    LinkedFramesDataSource(const LinkedFramesDataSource&) = delete;
    LinkedFramesDataSource& operator=(const LinkedFramesDataSource&) = delete;

    [[nodiscard]] OSErr Read(std::uint64_t offset, void* out, std::size_t size) const override;
    std::uint64_t Size() const override { return size_; }

    // Where a frame went: its place among the source's bytes, and what it is.
    struct Frame {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
        int width = 0;
        int height = 0;
        int depth = 0;  // 24 or 32
    };

    // Links the file at `path` as the next frame when it is an uncompressed
    // 24-bit bitmap of at most `maxFileBytes` bytes whose rows all lie in
    // it, and a link to it can be made here. False otherwise, with nothing
    // added: the caller reads the image itself (and reports what is wrong
    // with it). Once links are refused (another file system, a file system
    // without them, too many), later calls give false at once.
    [[nodiscard]] bool LinkBitmap(const std::string& path, std::uint64_t maxFileBytes,
                                  Frame& added);

    // Appends a frame already in the media's format (`size` bytes of a
    // width x height frame at `depth`). -34 when the disk is full.
    [[nodiscard]] OSErr AppendConverted(const void* data, std::size_t size, int width, int height,
                                        int depth, Frame& added);

    std::size_t frameCount() const { return static_cast<std::size_t>(frames_); }
    std::size_t linkedCount() const { return static_cast<std::size_t>(links_); }
    bool linksRefused() const { return linksRefused_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Tests and benchmarks: every later LinkBitmap refuses, as on another
    // file system.
    static void RefuseLinksForTesting(bool refuse);

  private:
    // Frames in a row alike: linked ones with the same layout and names
    // numbered on, or copied ones one after another in the spool.
    struct Run {
        std::uint64_t start = 0;  // offset of the first frame in the source
        std::uint64_t count = 0;
        std::uint32_t frameBytes = 0;
        bool linked = false;
        std::uint64_t firstName = 0;    // linked: the first frame's link number
        std::uint64_t spoolOffset = 0;  // copied: where the first frame is
        BmpLayout layout;               // linked
        int depth = 24;                 // linked
        std::uint64_t fileSize = 0;     // linked: each file's size
    };

    LinkedFramesDataSource(std::filesystem::path folder, UniqueFd folderFd);
    void AddFrame(const Run& frame);
    [[nodiscard]] OSErr ReadLinkedFrame(const Run& run, std::uint64_t index,
                                        std::vector<std::uint8_t>& pixels, std::uint8_t* out) const;

    std::filesystem::path folder_;
    UniqueFd folderFd_;
    std::shared_ptr<SpoolDataSource> spool_;  // made on the first copied frame
    std::vector<Run> runs_;
    // Each link's modification time (ns) when it was made, by link number.
    std::vector<std::int64_t> linkTimes_;
    std::uint64_t size_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t links_ = 0;
    bool linksRefused_ = false;
    static std::atomic<bool> refuseLinks_;
};

// Removes from `folder` the frame folders of processes that no longer run:
// folders of this user whose name carries a dead owner, with the links in
// them. A folder holding anything else stays. Answers how many went.
int RemoveDeadProcessesFrameFolders(const std::filesystem::path& folder);
