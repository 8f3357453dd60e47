// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace genetics {

// The one source of chance: everything that draws takes it by reference, so tests can
// script every draw.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // A uniform integer 0..n-1; n must be at least 1.
    virtual int uniformInt(int n) = 0;
    // A uniform real number in [0, 1).
    virtual double uniformReal() = 0;
};

}  // namespace genetics
