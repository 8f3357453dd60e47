// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "genetics/random_source.h"

namespace genetics {

// xoshiro256** seeded through splitmix64. The mapping of its raw output to integers and reals
// is our own, so one seed gives the same draws with every compiler and standard library.
class SeededRandom final : public RandomSource {
  public:
    explicit SeededRandom(std::uint64_t seed);

    // A seed taken from the clock, for the program's single generator.
    static std::uint64_t clockSeed();

    int uniformInt(int n) override;
    double uniformReal() override;

    std::uint64_t next();

  private:
    std::array<std::uint64_t, 4> state_{};
};

}  // namespace genetics
