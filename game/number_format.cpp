// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/number_format.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace game {

NumberFormat::NumberFormat(std::string decimalSeparator)
    : decimalSeparator_(std::move(decimalSeparator)) {}

NumberFormat NumberFormat::fromLocale(const QLocale& locale) {
    // Only the locale's decimal point is taken; digits and grouping follow the rules of fixed.
    return NumberFormat(locale.decimalPoint().toStdString());
}

NumberFormat NumberFormat::system() {
    return fromLocale(QLocale::system());
}

std::string NumberFormat::fixed(double value, int decimals, int width) const {
    std::string text;
    if (!std::isfinite(value)) {
        // Non-finite values get a fixed text with no separator, then are padded like any other
        // value.
        text = std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
    } else {
        // to_chars is independent of the C library's locale, which the window may have set.
        std::array<char, 400> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed, decimals);
        // With 0 decimals, to_chars writes no point, so no separator is put in.
        text.assign(buffer.data(), result.ptr);
        const auto point = text.find('.');
        if (point != std::string::npos) {
            text.replace(point, 1, decimalSeparator_);
        }
    }
    // Width counts characters: a separator of several bytes is one character.
    const auto separatorExtra = text.find(decimalSeparator_) != std::string::npos
                                    ? static_cast<int>(decimalSeparator_.size()) - 1
                                    : 0;
    // For example, 3.14159 with 2 decimals, width 6 and separator "," becomes "3,14": 4 characters
    // are shown, so 2 blanks go in front. A text already at or over the width is left as it is.
    const int shown = static_cast<int>(text.size()) - separatorExtra;
    if (shown < width) {
        text.insert(0, static_cast<std::size_t>(width - shown), ' ');
    }
    return text;
}

}  // namespace game
