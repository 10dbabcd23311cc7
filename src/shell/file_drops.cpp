// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/file_drops.h"

#include <algorithm>

#include "clip/clip_content.h"
#include "quicktime/files/file_specs.h"
#include "shell/command_handlers.h"

namespace {

// Copies the paths out of a drop, puts the first clip in front and hands each path to the import
// or the open handler. For each file PathsOf asks for the length first and then for the text, and
// leaves out empty names. The drop is released once the copies exist, so nothing later may use its
// handle.
std::vector<std::string> PathsOf(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::string path(DragQueryFileA(drop, i, nullptr, 0), '\0');
        if (path.empty()) continue;
        (void)DragQueryFileA(drop, i, path.data(), static_cast<UINT>(path.size() + 1));
        paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace

std::vector<std::string> DroppedFilesInOrder(const std::vector<std::string>& paths) {
    std::vector<std::string> ordered;
    const auto clip = std::find_if(paths.begin(), paths.end(),
                                   [](const std::string& path) { return IsClipFileName(path); });
    if (clip != paths.end()) ordered.push_back(*clip);
    for (const std::string& path : paths) {
        // Leaves out every clip, including the one already in front: a.mov, first clip, b.mov,
        // second clip becomes first clip, a.mov, b.mov.
        if (!IsClipFileName(path)) ordered.push_back(path);
    }
    return ordered;
}

void OpenDroppedFiles(HDROP drop) {
    // The names are read before anything runs: an import's Close All and
    // the dialogs of an opening run the message loop.
    const std::vector<std::string> paths = PathsOf(drop);
    DragFinish(drop);
    for (const std::string& path : DroppedFilesInOrder(paths)) {
        if (IsClipFileName(path)) {
            // The table is asked anew for each path and the handler copied, as a handler may
            // replace the table while it runs.
            if (auto import = Handlers().importClipFile) import(path);
            continue;
        }
        FileSpec file;
        // A path that gives no file record is skipped; the rest of the drop still opens.
        if (NativePathNameToFSSpec(path.c_str(), &file, 0) != noErr) continue;
        if (auto open = Handlers().openMovieDocument) (void)open(nullptr, &file);
    }
}
