// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/painting_front_end.h"

#include <QPainter>

namespace bench {

QImage defectPicture() {
    QImage picture(24, 24, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QPen(QColor(0, 128, 0), 3));
    p.drawEllipse(4, 4, 15, 15);
    return picture;
}

// field_ is declared before painter_, so the image exists when the painter binds to it; prepare()
// then gives it its grey fill and green border.
PaintingFrontEnd::PaintingFrontEnd()
    : field_(kFieldWidth, kFieldHeight, QImage::Format_RGB32), painter_(field_, defectPicture()) {
    painter_.prepare();
}

}  // namespace bench
