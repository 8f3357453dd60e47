// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/design_font.h"

#include <cstring>

namespace game {

QFont designFont(const char* family, int pixelSize, FontStyle style) {
    // Only "Times New Roman" selects the serif face. Every other family name, known or not, gets
    // the sans face.
    const bool serif = std::strcmp(family, "Times New Roman") == 0;
    QFont font(serif ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"));
    // The style hint steers Qt's fallback when the named face is not installed.
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}

}  // namespace game
