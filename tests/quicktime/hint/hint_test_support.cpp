// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "hint/hint_test_support.h"

#include <gtest/gtest.h>

#include "movie/movie_test_support.h"
#include "quicktime/atom_container/qt_atom_container.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/hint/hint_exporter.h"
#include "quicktime/movie/movie_files.h"

// Runs the hint exporter through its component calls, so that tests get a hinted file, the
// exporter's status and the reasons for tracks left out. HintInto takes the exporter's own
// settings, changes the packet size and exports. Hint builds on it, then opens the file into a
// HintedMovie, which closes it again.
ComponentInstance OpenHintExporter() {
    ComponentDescription looking;
    looking.componentType = MovieExportType;
    looking.componentSubType = FOUR_CC("MooV");
    looking.componentManufacturer = FOUR_CC("hint");
    return OpenComponent(FindNextComponent(nullptr, &looking));
}

OSErr HintInto(Movie source, const std::filesystem::path& path, std::uint32_t packetSize,
               std::vector<std::string>* unhinted) {
    ComponentInstance exporter = OpenHintExporter();
    if (!exporter) return paramErr;
    QTAtomContainer settings = nullptr;
    OSErr err = MovieExportGetSettingsAsAtomContainer(exporter, &settings);
    QTAtomNode root;
    if (err == noErr) err = ParseQTAtomContainerHandle(settings, root);
    (void)QTDisposeAtomContainer(settings);
    if (err == noErr) {
        // Only the packet size changes; the other settings go back as the exporter gave them. The
        // value is four bytes, big-endian, with the upper two zero, so sizes must fit 16 bits:
        // 1450 becomes {0, 0, 0x05, 0xAA}.
        for (QTAtomNode& child : root.children)
            if (child.type == FOUR_CC("pkts"))
                child.data = {0, 0, std::uint8_t(packetSize >> 8), std::uint8_t(packetSize)};
        QTAtomContainer changed = NewQTAtomContainerFrom(root);
        err = MovieExportSetSettingsFromAtomContainer(exporter, changed);
        (void)QTDisposeAtomContainer(changed);
    }
    if (err == noErr) {
        FileSpec spec;
        EXPECT_TRUE(SetFileSpecPath(spec, path.string()));
        err = MovieExportToFile(exporter, &spec, source, nullptr, 0, 0);
    }
    // Read before CloseComponent, because the list belongs to the open exporter, and read after
    // failures too, when the reasons matter most.
    if (unhinted) *unhinted = ComponentImplementationOf<HintExporter>(exporter)->unhintedTracks();
    (void)CloseComponent(exporter);
    return err;
}

HintedMovie::~HintedMovie() {
    // A movie that was never opened stays null, and its ref is then not a file to close.
    if (movie) {
        (void)CloseMovieFile(ref);
        DisposeMovie(movie);
    }
}

void Hint(Movie source, const std::filesystem::path& path, HintedMovie& hinted,
          std::vector<std::string>* unhinted, std::uint32_t packetSize) {
    std::vector<std::string> why;
    ASSERT_EQ(HintInto(source, path, packetSize, &why), noErr)
        << (why.empty() ? std::string() : why.front());
    if (unhinted) *unhinted = why;
    hinted.path = path;
    hinted.movie = OpenMovie(path, fsRdPerm, &hinted.ref);
    ASSERT_NE(hinted.movie, nullptr);
}
