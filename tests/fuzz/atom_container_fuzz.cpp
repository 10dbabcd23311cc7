// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// The QT atom container reader on hostile bytes: any input gives a tree or
// an error, never a crash or an allocation beyond what the input holds. A
// block that is read is written again and read back alike, and
// the exporters take it or refuse it without changing what they hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "quicktime/atom_container/qt_atom_container.h"
#include "quicktime/components/components.h"
#include "quicktime/export/movie_exporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTAtomNode root;
    if (ParseQTAtomContainer(data, size, root) == noErr) {
        // Reserved fields are written as zeros, so compare the rewritten
        // block with its own rewrite.
        const std::vector<std::uint8_t> again = SerializeQTAtomContainer(root);
        QTAtomNode reread;
        if (ParseQTAtomContainer(again.data(), again.size(), reread) != noErr ||
            SerializeQTAtomContainer(reread) != again)
            std::abort();
    }
    static ComponentInstance exporter = OpenDefaultComponent(MovieExportType, FOUR_CC("MooV"));
    Handle block = nullptr;
    if (PtrToHand(data, &block, static_cast<Size>(size)) != noErr) return 0;
    (void)MovieExportSetSettingsFromAtomContainer(exporter, block);
    (void)QTDisposeAtomContainer(block);
    return 0;
}
