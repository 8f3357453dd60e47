// SPDX-License-Identifier: GPL-3.0-or-later
// Renders an SVG picture into a bitmap file of a given size (PNG, JPEG or BMP by the output's
// name). Used by tools/make-pictures.sh.
//   svg_render input.svg output.(png|jpg|bmp) width height [background]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: svg_render input.svg output width height [background]\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "svg_render: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage image(atoi(argv[3]), atoi(argv[4]), QImage::Format_ARGB32);
    image.fill(argc > 5 ? QColor(QString::fromLatin1(argv[5])) : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    const QString out = QString::fromLocal8Bit(argv[2]);
    const bool opaque = out.endsWith(QLatin1String(".jpg")) || out.endsWith(QLatin1String(".bmp"));
    const QImage result = opaque ? image.convertToFormat(QImage::Format_RGB32) : image;
    // Full compression for PNG, a good quality for JPEG.
    const int quality = out.endsWith(QLatin1String(".png")) ? 0 : 92;
    if (!result.save(out, nullptr, quality)) {
        std::fprintf(stderr, "svg_render: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
