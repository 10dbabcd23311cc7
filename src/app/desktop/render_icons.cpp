// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
// render-app-icons OUTDIR: draws the program's icon (101) at the sizes of the
// desktop's icon theme, as OUTDIR/NxN/apps/kazmo-clip-converter.png, and as
// a scalable picture, OUTDIR/scalable/apps/kazmo-clip-converter.svg.
//
// The icon is pixel art: each size is the nearest drawing enlarged by whole
// pixels, then smoothed down where the size is no whole multiple of it, so
// the edges stay sharp and nothing is drawn anew.

#include <QDir>
#include <QFile>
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

// The large drawing as squares of its pixels: one rectangle for each run of
// one colour along a row, edges kept sharp at any size.
QByteArray ScalableIcon() {
    const QImage art = QImage(kProgramIconLarge).convertToFormat(QImage::Format_ARGB32);
    QByteArray svg = QStringLiteral(
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                         "height=\"%2\" viewBox=\"0 0 %1 %2\" "
                         "shape-rendering=\"crispEdges\">\n"
                         "<title>Kazmo Clip Converter</title>\n")
                         .arg(art.width())
                         .arg(art.height())
                         .toUtf8();
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width();) {
            const QRgb colour = art.pixel(x, y);
            int end = x + 1;
            while (end < art.width() && art.pixel(end, y) == colour) ++end;
            if (qAlpha(colour) != 0)
                svg += QStringLiteral(
                           "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"1\" "
                           "fill=\"#%4\"/>\n")
                           .arg(x)
                           .arg(y)
                           .arg(end - x)
                           .arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                           .toUtf8();
            x = end;
        }
    }
    return svg + "</svg>\n";
}

bool WriteScalableIcon(const QString& root) {
    const QString folder = root + QStringLiteral("/scalable/apps");
    QFile file(folder + QStringLiteral("/kazmo-clip-converter.svg"));
    const QByteArray svg = ScalableIcon();
    return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(svg) == svg.size() && file.flush();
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
    if (!WriteScalableIcon(root)) {
        std::fprintf(stderr, "render-app-icons: cannot write the scalable icon in %s\n",
                     qPrintable(root));
        return 1;
    }
    return 0;
}
