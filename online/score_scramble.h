// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "genetics/random_source.h"

namespace scores {

// The score as the upload sends it: ")8", four letters 'A'..'O' drawn from random (each the
// character 65 + uniformInt(15)), then the characters of score from the last to the first,
// each one's code raised by 25 (modulo 256).
std::string scrambleScore(std::string_view score, genetics::RandomSource& random);

}  // namespace scores
