// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <random>

#include "game/field_painter.h"

namespace field_testing {

// A small defect picture: magenta (the see-through colour) with one green pixel.
QImage defectPicture();

// Fields as the game never quite makes them: any length from below zero to taller than the
// field, names of one to ten letters, every colour, defects and families at random.
game::FieldView randomField(std::mt19937& rng);

}  // namespace field_testing
