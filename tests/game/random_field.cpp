// SPDX-License-Identifier: GPL-3.0-or-later
#include "random_field.h"

#include <QColor>
#include <string>

namespace field_testing {

// The image is 24 by 24 pixels in RGB32, filled with magenta, with a single green pixel at (3, 5).
QImage defectPicture() {
    QImage picture(24, 24, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 255));
    picture.setPixelColor(3, 5, QColor(0, 128, 0));
    return picture;
}

// Each name draws a length from 0 to 9 and then writes that many letters plus one, so names run
// from one to ten characters. Lengths span -25 to 414. Defects are 1 for about a third of the
// slots, sameFamily holds for about two thirds and gap markers for three quarters.
game::FieldView randomField(std::mt19937& rng) {
    game::FieldView view;
    // The array holds thirty characters plus the terminator. Since rng() % 30 only reaches indices
    // 0 to 29, it never picks the terminator.
    const char letters[] = "ABCDEFGHIJKLMNOPQRST0123456789";
    for (int i = 1; i <= 20; ++i) {
        const int length = static_cast<int>(rng() % 10);
        std::string name;
        for (int c = 0; c <= length; ++c) {
            name.push_back(letters[rng() % 30]);
        }
        view.names[i] = name;
        view.results[i].length = static_cast<int>(rng() % 440) - 25;
        view.results[i].colour = static_cast<genetics::FlowerColour>(rng() % 4);
        view.results[i].defects = static_cast<int>(rng() % 3 == 0);
        view.results[i].sameFamily = rng() % 3 != 0;
    }
    view.gapMarkers = rng() % 4 != 0;
    return view;
}

}  // namespace field_testing
