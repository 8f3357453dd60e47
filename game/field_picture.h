// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace game {

// A picture of the field, kept while a box covers the field and painted back after it. The
// pixels are copied into a buffer that is kept from one use to the next, and back into the
// field's own buffer: no image is allocated after the first, and none is left sharing its
// pixels with the field, which would have to be copied apart at the next drawing.
class FieldPicture {
  public:
    void save(const QImage& field);
    // Paints the saved picture back; nothing when none has been saved.
    void restore(QImage& field) const;

    bool isEmpty() const { return saved_.isNull(); }

  private:
    QImage saved_;
};

}  // namespace game
