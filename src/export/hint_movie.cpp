// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/hint_movie.h"

#include "documents/save_document.h"
#include "documents/write_failure.h"
#include "export/hint_settings.h"
#include "quicktime/components/components.h"
#include "quicktime/export/convert_movie_to_file.h"
#include "quicktime/export/movie_exporter.h"
#include "shell/counted_string.h"

namespace {

constexpr const char* kHintPrompt = "Save hinted movie as: ";
constexpr const char* kHintedName = "hinted.mov";
constexpr OSType kHintManufacturer = FOUR_CC("hint");
// Without showUserSettingsDialog the conversion asks nothing more; the destination and settings
// are already decided.
constexpr std::int32_t kHintFlags = createMovieFileDeleteCurFileFlag | movieFileSpecValid;

// Closes the exporter instance on every path.
class OpenedExporter {
  public:
    OpenedExporter() {
        ComponentDescription looking;
        looking.componentType = MovieExportType;
        looking.componentSubType = FOUR_CC("MooV");
        looking.componentManufacturer = kHintManufacturer;
        // Only the first matching component is tried. If none is found or it won't open, instance_
        // stays null and HintMovie answers invalidComponentID.
        if (Component found = FindNextComponent(nullptr, &looking)) {
            if (OpenAComponent(found, &instance_) != noErr) instance_ = nullptr;
        }
    }
    ~OpenedExporter() {
        if (instance_ != nullptr) (void)CloseComponent(instance_);
    }
    // A copy would close the same instance twice.
    OpenedExporter(const OpenedExporter&) = delete;
    OpenedExporter& operator=(const OpenedExporter&) = delete;
    ComponentInstance get() const { return instance_; }

  private:
    ComponentInstance instance_ = nullptr;
};

}  // namespace

namespace {

// The hinted copy, once the person chose where it goes.
OSErr WriteHintedCopy(Movie movie, bool allowSettingsDialog, FileSpec& destination) {
    OpenedExporter exporter;
    if (exporter.get() == nullptr) return invalidComponentID;
    FileSpec settings;
    (void)HintSettingsSpec(&destination, &settings);
    (void)LoadHintSettings(exporter.get(), &settings);
    if (allowSettingsDialog && HasSettingsDialog(exporter.get())) {
        bool canceled = false;
        const OSErr shown =
            MovieExportDoUserDialog(exporter.get(), movie, nullptr, 0, 0, &canceled);
        if (canceled) return shown != noErr ? shown : userCanceledErr;
        (void)SaveHintSettings(exporter.get(), &settings);
    }
    return ConvertMovieToFile(movie, nullptr, &destination, FOUR_CC("MooV"), FOUR_CC("TVOD"), -1,
                              nullptr, kHintFlags, exporter.get());
}

}  // namespace

OSErr HintMovie(Movie movie, bool allowSettingsDialog) {
    if (movie == nullptr) return noErr;
    const CountedString prompt = ToCountedString(kHintPrompt);
    const CountedString name = ToCountedString(kHintedName);
    FileSpec destination;
    bool chosen = false;
    bool replacing = false;
    if (ChooseFileToSave(prompt.get(), name.get(), &destination, &chosen, &replacing) != noErr ||
        !chosen) {
        return userCanceledErr;
    }
    // A file being replaced stays until the hinted copy is complete: the
    // conversion replaces it then (bit 31), so a cancel, a stop or a
    // failure leaves it as it was.
    const OSErr status = WriteHintedCopy(movie, allowSettingsDialog, destination);
    ReportWriteFailure(WriteKind::kHint, FileSpecPath(destination), status);
    return status;
}
