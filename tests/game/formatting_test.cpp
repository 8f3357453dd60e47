// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLocale>

#include "fake_score_board.h"
#include "game/number_format.h"
#include "game/score_board.h"
#include "game/text_prefix.h"
#include "session_fixture.h"

namespace game_testing {
namespace {

// Width pads with spaces on the left to that many characters, counting sign, separator and
// decimals, and never cuts a longer text: 5.0 at width 5 becomes "  5.0", while 8.0 at width 2
// stays "8.0". 38.3797 at one decimal rounds to 38.4, and width 0 pads nothing.
TEST(NumberFormat, FixedDecimalsWithTheSeparatorAndAMinimumWidth) {
    struct Case {
        std::string separator;
        double value;
        int decimals;
        int width;
        std::string text;
    };
    const std::vector<Case> cases = {
        {".", 164.0, 2, 3, "164.00"},
        {".", 0.0, 2, 3, "0.00"},
        {".", 8.0, 1, 2, "8.0"},
        {".", 5.0, 1, 5, "  5.0"},
        {".", 38.3797, 1, 2, "38.4"},
        {".", -3.5, 2, 3, "-3.50"},
        {",", 164.5, 2, 3, "164,50"},
        {",", 12345.67, 1, 0, "12345,7"},
        {"\u066b", 1.0, 1, 4, " 1\u066b0"},  // a separator of two bytes is one character
    };
    // Each case builds its own formatter, so no separator carries over from one case to the next.
    for (const Case& c : cases) {
        EXPECT_EQ(game::NumberFormat(c.separator).fixed(c.value, c.decimals, c.width), c.text);
    }
}

// The separator comes from the locale: a comma for German (Germany) and a point for English
// (United States). With no width given, these values come out with no padding.
TEST(NumberFormat, TakesTheSeparatorOfTheLocale) {
    EXPECT_EQ(game::NumberFormat::fromLocale(QLocale(QLocale::German, QLocale::Germany))
                  .fixed(12345.25, 2),
              "12345,25");
    EXPECT_EQ(game::NumberFormat::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates))
                  .fixed(12345.25, 2),
              "12345.25");
}

// The count is in characters, not bytes. "Zoë" is three characters but four UTF-8 bytes, and each
// "€" takes three bytes. A count past the end gives the whole text, and a count of 0 gives an
// empty text.
TEST(TextPrefix, CutsWholeCharacters) {
    EXPECT_EQ(game::firstCharacters("Wilhelmina van Oranje", 11), "Wilhelmina ");
    EXPECT_EQ(game::firstCharacters("short", 11), "short");
    EXPECT_EQ(game::firstCharacters("", 3), "");
    EXPECT_EQ(game::firstCharacters("abc", 0), "");
    EXPECT_EQ(game::firstCharacters("Zoë Ørsted", 3), "Zoë");
    EXPECT_EQ(game::firstCharacters("€€€€", 2), "€€");
}

// Surrounding spaces and one leading sign are accepted. Anything else reads as 0: empty or blank
// text, letters, trailing junk, decimals, two signs, or a space after the sign. A value one above
// the int maximum (2147483648) also reads as 0 rather than wrapping.
TEST(ScoreBoardCells, NumbersAndEverythingElse) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"123", 123},      {"  42 ", 42},
        {"-5", -5},        {"+7", 7},
        {"", 0},           {"   ", 0},
        {"abc", 0},        {"12x", 0},
        {"1.5", 0},        {"+-3", 0},
        {"- 3", 0},        {"2147483647", 2147483647},
        {"2147483648", 0}, {"1073741803", 1073741803},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(game::cellNumber(text), number) << "'" << text << "'";
    }
}

// On an empty fake board the reads fall back to 1000 and 100. Once cells hold non-numbers or -7,
// both reads drop to 0. Column 2 then feeds the longest length: the "x" adds nothing and "12"
// wins.
TEST(ScoreBoardCells, DefaultReadsOfTheLowestScoreAndTheLongestLength) {
    FakeScoreBoard board;
    EXPECT_EQ(board.lowestScore(), 1000);
    EXPECT_EQ(board.largestLength(), 100);
    board.set(1, 10, "none");
    board.setAll(2, "-7");
    EXPECT_EQ(board.lowestScore(), 0);
    EXPECT_EQ(board.largestLength(), 0);
    board.set(2, 10, "x");
    board.set(2, 9, "12");
    EXPECT_EQ(board.largestLength(), 12);
}

// A session built with a comma separator shows the board's 163 in column 2 as "163,0". The last
// line written also uses the comma.
TEST_F(SessionTest, NumbersUseTheLocaleDecimalSeparator) {
    game::GameSession german(ui, language, board, random, founder, game::NumberFormat(","));
    board.set(2, 4, "163");
    scriptPlants(random, kKeepHalves);
    scriptNoise(random, 0);
    german.startGame();
    const auto log = ui.take();
    EXPECT_TRUE(contains(log, "Label8 = 163,0"));
    EXPECT_EQ(log.back(), "Label6 = 196 ± 0,0");
}

}  // namespace
}  // namespace game_testing
