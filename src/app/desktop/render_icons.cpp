// render-app-icons OUTDIR: draws the program's icon (101) at the sizes of the
// desktop's icon theme, as OUTDIR/NxN/apps/kazmo-clip-converter.png.
//
// The icon is pixel art: each size is the nearest drawing enlarged by whole
// pixels, then smoothed down where the size is no whole multiple of it, so
// the edges stay sharp and nothing is drawn anew.

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

#include "resources/app_icons.h"

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

QImage RenderAt(int size) {
    const QImage art(size < 32 ? kProgramIconSmall : kProgramIconLarge);
    const int factor = (size + art.width() - 1) / art.width();
    const QImage enlarged = art.scaled(art.width() * factor, art.height() * factor,
                                       Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (enlarged.width() == size) {
        return enlarged;
    }
    return enlarged.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: render-app-icons OUTDIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (const int size : kSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = folder + QStringLiteral("/kazmo-clip-converter.png");
        const QImage icon = RenderAt(size);
        if (icon.isNull() || !QDir().mkpath(folder) || !icon.save(file, "PNG")) {
            std::fprintf(stderr, "render-app-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
