// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

namespace shell {

// The field surface: shows the off-screen field image on every repaint, so the field never
// goes blank behind a dialog. Reports presses with their x position.
class FieldView : public QWidget {
    Q_OBJECT
  public:
    FieldView(QSize size, QWidget* parent = nullptr);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

  signals:
    void pressed(int x);  // any button
    void rightPressed(int x);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QImage image_;
};

}  // namespace shell
