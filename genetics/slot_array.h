// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cassert>

namespace genetics {

// A fixed-size array indexed from 1, as loci, chromosomes and field slots are counted.
template <typename T, int N>
class SlotArray {
  public:
    static constexpr int kSize = N;

    // Slot 1 is items_[0] and slot N is items_[N - 1]. Index 0 or N + 1 trips the assert, which
    // checks only in builds without NDEBUG.
    constexpr T& operator[](int index) {
        assert(index >= 1 && index <= N);
        return items_[static_cast<std::size_t>(index - 1)];
    }
    constexpr const T& operator[](int index) const {
        assert(index >= 1 && index <= N);
        return items_[static_cast<std::size_t>(index - 1)];
    }

    // Iteration walks the slots from slot 1 onward and carries no index.
    constexpr auto begin() { return items_.begin(); }
    constexpr auto end() { return items_.end(); }
    constexpr auto begin() const { return items_.begin(); }
    constexpr auto end() const { return items_.end(); }

    friend constexpr bool operator==(const SlotArray&, const SlotArray&) = default;

  private:
    std::array<T, N> items_{};
};

}  // namespace genetics
