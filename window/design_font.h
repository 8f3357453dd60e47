// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace game {

// A font named as the window layout names it ("Arial", "Times New Roman", "MS Sans Serif",
// "Tahoma", "System"), mapped onto installed metric-compatible faces, sized in pixels.
struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
};
QFont designFont(const char* family, int pixelSize, FontStyle style = {});

}  // namespace game
