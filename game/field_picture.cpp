// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/field_picture.h"

#include <cstring>

namespace game {
namespace {

// Byte-for-byte copying is valid only when both images agree in size, format, row stride and pixel
// ratio, so their buffers have the same byte count and row layout.
bool sameLayout(const QImage& a, const QImage& b) {
    return a.size() == b.size() && a.format() == b.format() &&
           a.bytesPerLine() == b.bytesPerLine() && a.devicePixelRatio() == b.devicePixelRatio();
}

}  // namespace

void FieldPicture::save(const QImage& field) {
    if (!saved_.isNull() && sameLayout(saved_, field)) {
        std::memcpy(saved_.bits(), field.constBits(), static_cast<size_t>(field.sizeInBytes()));
    } else {
        // On the first save, or after the field's layout has changed, a deep copy becomes the
        // buffer that later saves copy into.
        saved_ = field.copy();
    }
}

void FieldPicture::restore(QImage& field) const {
    if (saved_.isNull()) {
        return;
    }
    if (sameLayout(saved_, field)) {
        std::memcpy(field.bits(), saved_.constBits(), static_cast<size_t>(saved_.sizeInBytes()));
    } else {
        field = saved_.copy();
    }
}

}  // namespace game
