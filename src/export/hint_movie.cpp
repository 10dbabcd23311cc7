#include "export/hint_movie.h"

#include "export/counted_string.h"
#include "export/hint_settings.h"
#include "quicktime/components/components.h"
#include "quicktime/controller/movie_controller.h"
#include "quicktime/export/convert_movie_to_file.h"
#include "quicktime/export/movie_exporter.h"
#include "quicktime/file_dialogs/standard_file.h"
#include "shell/window_lookups.h"
#include "shell/window_record.h"

namespace {

constexpr const char* kHintPrompt = "Save hinted movie as: ";
constexpr const char* kHintedName = "hinted.mov";
constexpr OSType kHintManufacturer = FOUR_CC("hint");
constexpr std::int32_t kHintFlags = createMovieFileDeleteCurFileFlag | movieFileSpecValid;

// The save-file dialog, with the active movie's controller deactivated
// while it is up.
bool ChooseHintDestination(FileSpec* destination) {
    HWND active = ActiveMovieWindow();
    if (ComponentInstance controller = ControllerOfWindow(active)) {
        (void)MCActivate(controller, PortOfWindow(active), false);
    }
    const CountedString prompt = ToCountedString(kHintPrompt);
    const CountedString name = ToCountedString(kHintedName);
    StandardFileReply reply;
    StandardPutFile(prompt.get(), name.get(), &reply);
    if (!reply.sfGood) return false;
    *destination = reply.sfFile;
    return true;
}

// Closes the exporter instance on every path.
class OpenedExporter {
  public:
    OpenedExporter() {
        ComponentDescription looking;
        looking.componentType = MovieExportType;
        looking.componentSubType = FOUR_CC("MooV");
        looking.componentManufacturer = kHintManufacturer;
        if (Component found = FindNextComponent(nullptr, &looking)) {
            if (OpenAComponent(found, &instance_) != noErr) instance_ = nullptr;
        }
    }
    ~OpenedExporter() {
        if (instance_ != nullptr) (void)CloseComponent(instance_);
    }
    OpenedExporter(const OpenedExporter&) = delete;
    OpenedExporter& operator=(const OpenedExporter&) = delete;
    ComponentInstance get() const { return instance_; }

  private:
    ComponentInstance instance_ = nullptr;
};

}  // namespace

OSErr HintMovie(Movie movie, bool allowSettingsDialog) {
    if (movie == nullptr) return noErr;
    FileSpec destination;
    if (!ChooseHintDestination(&destination)) return userCanceledErr;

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
