// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/demux/mapped_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>

#include "base/regular_file.h"

namespace {

// Where a copy out of a mapping goes on when its page is gone; null on a
// thread that is copying nothing.
thread_local sigjmp_buf* tCopying = nullptr;
struct sigaction gPrevious {};

// SIGBUS: a copy out of a mapping returns false; any other fault is the
// business of the handler that was there before (or of the default action).
void OnBusError(int signal, siginfo_t* info, void* context) {
    if (sigjmp_buf* copying = tCopying; copying != nullptr) siglongjmp(*copying, 1);
    if (gPrevious.sa_flags & SA_SIGINFO) {
        gPrevious.sa_sigaction(signal, info, context);
        return;
    }
    if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
        gPrevious.sa_handler(signal);
        return;
    }
    // The default: the fault comes back as the instruction is run again.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    (void)sigaction(SIGBUS, &fallback, nullptr);
}

bool InstallGuard() {
    static bool installed = false;
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction guard {};
        guard.sa_sigaction = OnBusError;
        sigemptyset(&guard.sa_mask);
        // Not deferred: the jump out of the handler does not restore the
        // signal mask, so the signal must not be blocked while it runs.
        guard.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        installed = sigaction(SIGBUS, &guard, &gPrevious) == 0;
    });
    return installed;
}

// Kept apart from its caller so that nothing with a destructor lies
// between the jump's start and its landing.
__attribute__((noinline)) bool GuardedCopy(void* out, const void* from, std::size_t count) {
    sigjmp_buf landing;
    if (sigsetjmp(landing, 0) != 0) {
        tCopying = nullptr;
        return false;
    }
    tCopying = &landing;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(out, from, count);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    tCopying = nullptr;
    return true;
}

}  // namespace

std::unique_ptr<MappedFile> MappedFile::Of(const DataSource& source) {
    const auto* file = dynamic_cast<const FileDataSource*>(&source);
    dev_t device = 0;
    ino_t inode = 0;
    if (file == nullptr || !file->IdentifyFile(device, inode)) return nullptr;
    const std::uint64_t size = source.Size();
    if (size == 0 || size > std::uint64_t(PTRDIFF_MAX) || !InstallGuard()) return nullptr;
    RegularFile opened = OpenRegularFile(file->path().c_str());
    if (!opened || opened.info.st_dev != device || opened.info.st_ino != inode ||
        static_cast<std::uint64_t>(opened.info.st_size) != size)
        return nullptr;
    std::unique_ptr<MappedFile> mapped(new MappedFile(std::move(opened.fd), size));
    if (!mapped->MapAround(0, 1)) return nullptr;
    return mapped;
}

MappedFile::~MappedFile() {
    if (window_ != nullptr)
        (void)munmap(const_cast<std::uint8_t*>(window_), static_cast<std::size_t>(windowLength_));
}

bool MappedFile::MapAround(std::uint64_t offset, std::size_t count) {
    if (window_ != nullptr)
        (void)munmap(const_cast<std::uint8_t*>(window_), static_cast<std::size_t>(windowLength_));
    window_ = nullptr;
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    const std::uint64_t start = offset - offset % page;
    const std::uint64_t length =
        std::min(size_ - start, std::max<std::uint64_t>(kWindow, offset - start + count));
    void* bytes = mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_SHARED, fd_.get(),
                       static_cast<off_t>(start));
    if (bytes == MAP_FAILED) return false;
    window_ = static_cast<const std::uint8_t*>(bytes);
    windowStart_ = start;
    windowLength_ = length;
    return true;
}

bool MappedFile::Copy(std::uint64_t offset, void* out, std::size_t count) {
    if (offset > size_ || count > size_ - offset) return false;
    if (count == 0) return true;
    if (window_ == nullptr || offset < windowStart_ ||
        offset - windowStart_ + count > windowLength_) {
        if (!MapAround(offset, count)) return false;
    }
    return GuardedCopy(out, window_ + (offset - windowStart_), count);
}
