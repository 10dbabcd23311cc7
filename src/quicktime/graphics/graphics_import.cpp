// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/graphics/graphics_import.h"

#include <sys/stat.h>

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <memory>

#include "base/regular_file.h"
#include "quicktime/files/file_type.h"
#include "quicktime/graphics/quicktime_image.h"

namespace {

// Images are drawn in this many bands, with an update after each.
constexpr int kDrawBands = 8;

// What one open importer remembers. The setters only store values here; the file itself is read
// when a size or a drawing is asked for.
class GraphicsImporter final : public ComponentImplementation {
  public:
    FileSpec file;
    bool haveFile = false;
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    MovieRect bounds;
    // While this is false the rectangle is read from the file at each request, so a new file
    // brings its own size. A rectangle once set stays in force when the file changes.
    bool boundsSet = false;
    ICMProgressProcRecord progress;
    QImage decoded;               // kept after the first draw
    bool quickTimeImage = false;  // 'qtif': decoded by the engine's codecs, not Qt's readers
};

// Null when the instance is not one of these importers; the callers turn that into
// invalidComponentID.
GraphicsImporter* ImporterOf(ComponentInstance instance) {
    return ComponentImplementationOf<GraphicsImporter>(instance);
}

// The importer's image file, opened as a regular file so that a named pipe
// or a device put in its place never blocks the reader.
class ImageFile {
  public:
    // The object must outlive any reader that was given device(), because both the descriptor and
    // the QFile live in it.
    OSErr Open(const FileSpec& spec) {
        opened_ = OpenRegularFile(FileSpecPath(spec).c_str());
        if (opened_.error != 0) return codecBadDataErr;  // as an unreadable image
        // No error and still no file: the path names something other than a regular file.
        if (!opened_) return notAFileErr;
        // The descriptor belongs to opened_, which closes it. Without DontCloseHandle the QFile
        // would close it as well.
        if (!file_.open(opened_.fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return codecBadDataErr;
        return noErr;
    }
    QIODevice* device() { return &file_; }

  private:
    RegularFile opened_;
    QFile file_;  // goes before the descriptor it reads
};

// Finds the size without decoding where the format allows it. Both sides must fit the 16-bit
// fields of a MovieRect: a width of 32768 would turn into -32768 there.
OSErr ReadNaturalSize(const GraphicsImporter& importer, QSize& size) {
    if (!importer.haveFile) return paramErr;
    if (importer.quickTimeImage) {
        if (OSErr err = ReadQuickTimeImageSize(FileSpecPath(importer.file), size); err != noErr)
            return err;
        // Parsing has already refused sides of zero or less, so only the upper limit is left to
        // test.
        return size.width() <= 32767 && size.height() <= 32767 ? noErr : codecBadDataErr;
    }
    ImageFile file;
    if (OSErr err = file.Open(importer.file); err != noErr) return err;
    QImageReader reader(file.device());
    size = reader.size();
    if (!size.isValid()) {
        // Some readers know the size only once they have read the image.
        QImage image;
        if (!reader.read(&image)) return codecBadDataErr;
        size = image.size();
    }
    return size.width() > 0 && size.height() > 0 && size.width() <= 32767 && size.height() <= 32767
               ? noErr
               : codecBadDataErr;
}

// Calls the progress procedure; a non-zero answer stops the draw.
class ImageProgress {
  public:
    // Keeps its own copy of the record, so a procedure that installs another one during the draw
    // still gets the close that belongs to its open.
    explicit ImageProgress(const ICMProgressProcRecord& record) : record_(record) {}
    // Runs on each way out of the draw, early error returns included, so an open is matched by a
    // close. The answer to the close is ignored.
    ~ImageProgress() {
        if (open_) (void)record_.progressProc(codecProgressClose, 0, record_.progressRefCon);
    }
    bool Send(std::int16_t message, Fixed fraction) {
        if (record_.progressProc == nullptr) return true;
        // Noted before the call, so a procedure that refuses the open message is still sent the
        // close.
        open_ = open_ || message == codecProgressOpen;
        return record_.progressProc(message, fraction, record_.progressRefCon) == noErr;
    }

  private:
    ICMProgressProcRecord record_;
    bool open_ = false;
};

struct ImageType {
    OSType type;
    const char* name;
};
constexpr ImageType kImageTypes[] = {{FOUR_CC("BMPf"), "BMP"},
                                     {FOUR_CC("PNGf"), "PNG"},
                                     {FOUR_CC("JPEG"), "JPEG"},
                                     {FOUR_CC("GIFf"), "GIF"},
                                     {FOUR_CC("TIFF"), "TIFF"}};

}  // namespace

// The five Qt-backed components build the same class and differ only in the type they are looked
// up by, since QImageReader recognises the format from the content.
void RegisterGraphicsImporters() {
    for (const ImageType& t : kImageTypes) {
        ComponentDescription d;
        d.componentType = GraphicsImporterComponentType;
        d.componentSubType = t.type;
        d.componentManufacturer = kEngineManufacturer;
        RegisterComponent(d, t.name, std::string(t.name) + " images",
                          [] { return std::make_unique<GraphicsImporter>(); });
    }
    ComponentDescription qtif;
    qtif.componentType = GraphicsImporterComponentType;
    qtif.componentSubType = FOUR_CC("qtif");
    qtif.componentManufacturer = kEngineManufacturer;
    RegisterComponent(qtif, "QuickTime Image", "QuickTime image files", [] {
        auto importer = std::make_unique<GraphicsImporter>();
        // This flag alone sends the size and draw calls to the QuickTime image reader instead of
        // Qt's.
        importer->quickTimeImage = true;
        return importer;
    });
}

OSErr GetGraphicsImporterForFile(const FileSpec* file, ComponentInstance* importer) {
    if (file == nullptr || importer == nullptr) return paramErr;
    *importer = nullptr;
    struct stat info;
    // Tested before the type, so that a missing file answers fnfErr and not cantFindHandler.
    if (::stat(FileSpecPath(*file).c_str(), &info) != 0) return fnfErr;
    ComponentDescription looking;
    looking.componentType = GraphicsImporterComponentType;
    looking.componentSubType = RecognizeFileType(FileSpecPath(*file));
    // A file the general recogniser does not know gets a second look, for the leading atom of a
    // QuickTime image.
    if (looking.componentSubType == FOUR_CC("????") && IsQuickTimeImageFile(FileSpecPath(*file)))
        looking.componentSubType = FOUR_CC("qtif");
    Component component = FindNextComponent(nullptr, &looking);
    // An unknown type is refused even when the search returned a component for it.
    if (component == nullptr || looking.componentSubType == FOUR_CC("????")) return cantFindHandler;
    ComponentInstance instance = nullptr;
    if (OSErr err = OpenAComponent(component, &instance); err != noErr) return err;
    // The caller has not been given the instance yet, so it has to be closed here on failure.
    if (OSErr err = GraphicsImportSetDataFile(instance, file); err != noErr) {
        (void)CloseComponent(instance);
        return err;
    }
    *importer = instance;
    return noErr;
}

OSErr GraphicsImportSetDataFile(ComponentInstance importer, const FileSpec* file) {
    GraphicsImporter* gi = ImporterOf(importer);
    if (gi == nullptr) return invalidComponentID;
    if (file == nullptr) return paramErr;
    gi->file = *file;
    gi->haveFile = true;
    // GraphicsImportDraw decodes only when this is null; without the reset it would go on drawing
    // the previous file's picture.
    gi->decoded = QImage();
    return noErr;
}

OSErr GraphicsImportGetNaturalBounds(ComponentInstance importer, MovieRect* naturalBounds) {
    GraphicsImporter* gi = ImporterOf(importer);
    if (gi == nullptr) return invalidComponentID;
    if (naturalBounds == nullptr) return paramErr;
    QSize size;
    // The size is not cached: each call opens the file again.
    if (OSErr err = ReadNaturalSize(*gi, size); err != noErr) return err;
    *naturalBounds = MovieRect{0, 0, static_cast<std::int16_t>(size.height()),
                               static_cast<std::int16_t>(size.width())};
    return noErr;
}

OSErr GraphicsImportSetGWorld(ComponentInstance importer, CGrafPtr port, GDHandle device) {
    GraphicsImporter* gi = ImporterOf(importer);
    if (gi == nullptr) return invalidComponentID;
    gi->port = port;
    gi->device = device;
    return noErr;
}

OSErr GraphicsImportSetBoundsRect(ComponentInstance importer, const MovieRect* bounds) {
    GraphicsImporter* gi = ImporterOf(importer);
    if (gi == nullptr) return invalidComponentID;
    if (bounds == nullptr) return paramErr;
    gi->bounds = *bounds;
    gi->boundsSet = true;
    return noErr;
}

OSErr GraphicsImportGetBoundsRect(ComponentInstance importer, MovieRect* bounds) {
    GraphicsImporter* gi = ImporterOf(importer);
    if (gi == nullptr) return invalidComponentID;
    if (bounds == nullptr) return paramErr;
    if (gi->boundsSet) {
        *bounds = gi->bounds;
        return noErr;
    }
    return GraphicsImportGetNaturalBounds(importer, bounds);
}

OSErr GraphicsImportSetProgressProc(ComponentInstance importer,
                                    const ICMProgressProcRecord* progress) {
    GraphicsImporter* gi = ImporterOf(importer);
    if (gi == nullptr) return invalidComponentID;
    gi->progress = progress != nullptr ? *progress : ICMProgressProcRecord{};
    return noErr;
}

OSErr GraphicsImportDraw(ComponentInstance importer) {
    GraphicsImporter* gi = ImporterOf(importer);
    if (gi == nullptr) return invalidComponentID;
    if (!gi->haveFile) return paramErr;
    CGrafPtr port = gi->port;
    if (port == nullptr) GetPort(&port);
    MovieRect bounds;
    // The rectangle is settled before the open message, so a file whose size cannot be read fails
    // without the procedure hearing anything.
    if (OSErr err = GraphicsImportGetBoundsRect(importer, &bounds); err != noErr) return err;

    ImageProgress progress(gi->progress);
    if (!progress.Send(codecProgressOpen, 0) || !progress.Send(codecProgressUpdatePercent, 0))
        return imageDecodeStopped;
    // Decoding happens once per file and later draws reuse the result. It is held as premultiplied
    // ARGB, a format QPainter draws quickly. With `decoded` filled here, the next block is passed
    // over.
    if (gi->decoded.isNull() && gi->quickTimeImage) {
        QImage image;
        if (OSErr err = ReadQuickTimeImage(FileSpecPath(gi->file), image); err != noErr) return err;
        gi->decoded = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (gi->decoded.isNull()) {
        ImageFile file;
        if (OSErr err = file.Open(gi->file); err != noErr) return err;
        QImageReader reader(file.device());
        QImage image;
        if (!reader.read(&image) || image.isNull()) return codecBadDataErr;
        gi->decoded = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    QImage* pixels = GetPortPixels(port);
    const QRect target = ToQRect(bounds);
    // With nowhere to draw, the call still counts as complete and reports the full fraction. This
    // comes after decoding, so a damaged image is reported even then.
    if (pixels == nullptr || target.isEmpty()) {
        return progress.Send(codecProgressUpdatePercent, fixed1) ? noErr : imageDecodeStopped;
    }
    // Band by band from the top, so a stop leaves the part drawn so far.
    QPainter painter(pixels);
    // Smoothing is needed only when the picture is scaled; at equal size the pixels are copied as
    // they are.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != gi->decoded.size());
    const QImage& image = gi->decoded;
    OSErr result = noErr;
    for (int band = 0; band < kDrawBands; ++band) {
        // Both edges come from the band number, so each band starts where the last one ended and
        // rounding leaves no gap. A height of 100 is cut at 0, 12, 25, 37, 50, 62, 75, 87 and 100.
        const int top = target.height() * band / kDrawBands;
        const int bottom = target.height() * (band + 1) / kDrawBands;
        // A target less than eight rows high has empty bands: with height 3 only the third, sixth
        // and eighth draw a row. The empty ones still report progress.
        if (bottom > top) {
            // Source rows per target row. A 200-row image in a 100-row target gives 2, so target
            // rows 12 to 25 are taken from source rows 24 to 50.
            const double sy = double(image.height()) / target.height();
            const QRectF to(target.left(), target.top() + top, target.width(), bottom - top);
            const QRectF from(0, top * sy, image.width(), (bottom - top) * sy);
            painter.drawImage(to, image, from);
        }
        // The fraction in 16.16: the first band gives 65536 / 8 = 8192, the last 65536, which is
        // 1.0.
        const Fixed done = static_cast<Fixed>((std::int64_t(band + 1) << 16) / kDrawBands);
        // The answer counts after the last band too: a stop there returns imageDecodeStopped
        // although the whole picture has been drawn.
        if (!progress.Send(codecProgressUpdatePercent, done)) {
            result = imageDecodeStopped;
            break;
        }
    }
    // Painting ends before the port is told of the change. It is told after a stop as well,
    // because the bands drawn so far have altered it.
    painter.end();
    PortChanged(port, target);
    return result;
}
