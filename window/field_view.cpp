// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/field_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace shell {

FieldView::FieldView(QSize size, QWidget* parent)
    : QWidget(parent), image_(size * devicePixelRatio(), QImage::Format_RGB32) {
    // As many pixels as the screen gives the field, so nothing is blurred at 200 % scaling.
    image_.setDevicePixelRatio(devicePixelRatio());
    image_.fill(QColor(250, 255, 250));
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FieldView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void FieldView::mousePressEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x());
    emit pressed(x);
    if (event->button() == Qt::RightButton) {
        emit rightPressed(x);
    }
}

}  // namespace shell
