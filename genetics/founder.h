// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "genetics/plant.h"

namespace genetics {

// The built-in plant every game descends from; every call gives the same plant.
Plant buildFounderPlant();

}  // namespace genetics
