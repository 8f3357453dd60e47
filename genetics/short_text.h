// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace genetics {

// Text of at most N bytes held inside the record itself; longer text is cut when stored.
template <std::size_t N>
class ShortText {
  public:
    constexpr ShortText() = default;
    // Implicit so that a plain string can be passed where a ShortText is expected; the text goes
    // through assign and is cut to N bytes.
    constexpr ShortText(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose
    constexpr ShortText(const char* text) : ShortText(std::string_view(text)) {}
    ShortText(const std::string& text) : ShortText(std::string_view(text)) {}

    static constexpr std::size_t capacity() { return N; }

    constexpr void assign(std::string_view text) {
        // Zeroing first leaves every byte past size_ as '\0', so two values holding the same text
        // also hold the same array.
        chars_.fill('\0');
        // Keeps at most N bytes: ShortText<4>("abcdef") stores "abcd" with size 4. The cast cannot
        // lose bits because N is below 256.
        size_ = static_cast<std::uint8_t>(std::min(text.size(), N));
        std::copy_n(text.begin(), size_, chars_.begin());
    }

    constexpr std::string_view view() const { return {chars_.data(), size_}; }
    std::string str() const { return std::string(view()); }
    constexpr std::size_t size() const { return size_; }
    constexpr bool empty() const { return size_ == 0; }

    // Only the stored bytes are compared, so with N = 3 a value built from "abcd" equals "abc" but
    // not "abcd".
    friend constexpr bool operator==(const ShortText& a, const ShortText& b) {
        return a.view() == b.view();
    }
    friend constexpr bool operator==(const ShortText& a, std::string_view b) {
        return a.view() == b;
    }
    friend constexpr bool operator==(const ShortText& a, const char* b) {
        return a.view() == std::string_view(b);
    }

  private:
    static_assert(N < 256);
    std::array<char, N> chars_{};
    std::uint8_t size_ = 0;
};

}  // namespace genetics
