// SPDX-License-Identifier: GPL-3.0-or-later
#include "genetics/seeded_random.h"

#include <chrono>
#include <stdexcept>

namespace genetics {
namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    // Each call advances the caller's word by a fixed step and returns a mix of the new value.
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr std::uint64_t rotl(std::uint64_t x, int k) {
    // k must be 1..63: a k of 0 would shift by 64, which is undefined. The callers use 7, 32 and
    // 45.
    return (x << k) | (x >> (64 - k));
}

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) {
    for (auto& word : state_) {
        // The seed is a local copy, advanced once per state word, so the four words come from four
        // successive outputs.
        word = splitmix64(seed);
    }
}

std::uint64_t SeededRandom::clockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    // The steady-clock count is rotated by 32 bits before being combined, so its low bits land in
    // the high half of the wall-clock nanoseconds.
    return static_cast<std::uint64_t>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) ^
           rotl(static_cast<std::uint64_t>(ticks.count()), 32);
}

std::uint64_t SeededRandom::next() {
    // The output is taken from state_[1] before the state is updated.
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int SeededRandom::uniformInt(int n) {
    if (n < 1) {
        throw std::invalid_argument("uniformInt needs n >= 1");
    }
    // Lemire's multiply-and-reject on the upper 32 bits: exactly uniform, no division in the
    // common case.
    const auto range = static_cast<std::uint32_t>(n);
    std::uint64_t product = (next() >> 32) * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        // Unsigned wraparound makes this 2^32 mod range. For n = 20 the threshold is 16, and a low
        // word below 16 is drawn again.
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = (next() >> 32) * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    // The high word of the product lies in 0..n-1.
    return static_cast<int>(product >> 32);
}

double SeededRandom::uniformReal() {
    // The top 53 bits times 2^-53 give a multiple of 2^-53 in [0, 1), at most 1 - 2^-53.
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

}  // namespace genetics
