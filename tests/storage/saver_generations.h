// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "storage/decimal_text.h"

// What the settings saver (settings_saver_main.cpp) writes in its generation g: a high-score row
// whose five cells all carry g, so that a row mixed from two saves is told apart from either,
// and the sound and language settings, which carry g too.
namespace scores_testing::saver {

// Generation g enters the table at row 1: its score beats every earlier one.
inline int scoreOf(int g) {
    return 1000 + g;
}
inline int lengthOf(int g) {
    return 100 + g;
}
inline int levelOf(int g) {
    return g;
}
inline std::string nameOf(int g) {
    return "breeder " + std::to_string(g);
}
inline std::string dateOf(int g) {
    return "1-1-" + std::to_string(2000 + g);
}
inline int soundOf(int g) {
    return g;
}
inline std::string languageOf(int g) {
    return std::to_string(g) + "_";
}

// The five cells of a row as the table shows them: score, length, level, name, date.
using Row = std::array<std::string, 5>;

inline Row rowOf(int g) {
    return {std::to_string(scoreOf(g)), std::to_string(lengthOf(g)), std::to_string(levelOf(g)),
            nameOf(g), dateOf(g)};
}

// The generation whose row this is, or nothing when it is no generation's whole row.
inline std::optional<int> generationOfRow(const Row& row) {
    const std::optional<int> level = scores::parseInt32(row[2]);
    if (!level || rowOf(*level) != row) {
        return std::nullopt;
    }
    return level;
}

inline std::optional<int> generationOfLanguage(const std::string& language) {
    if (!language.ends_with('_')) {
        return std::nullopt;
    }
    const std::optional<int> g =
        scores::parseInt32(std::string_view(language).substr(0, language.size() - 1));
    if (!g || languageOf(*g) != language) {
        return std::nullopt;
    }
    return g;
}

}  // namespace scores_testing::saver
