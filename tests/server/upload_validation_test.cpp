// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/upload_validation.h"

#include <gtest/gtest.h>

#include "online/query_parsing.h"

namespace {

using score_server::checkUpload;
using score_server::parseQuery;

// ")8ABCD" followed by "12345" reversed and raised by 25.
constexpr const char* kScore12345 = ")8ABCDNMLKJ";

// Builds the five fields in the game's order. Values are pasted in raw, so callers percent-escape
// them themselves, as with "x%26y".
std::string query(const std::string& naam, const std::string& lengte, const std::string& level,
                  const std::string& datum, const std::string& score) {
    return "naam=" + naam + "&lengte=" + lengte + "&level=" + level + "&datum=" + datum +
           "&score=" + score;
}

// Each case goes through parseQuery and then checkUpload, and every field of the resulting entry
// is compared.
TEST(UploadValidation, AcceptsEntriesAtTheBounds) {
    struct Case {
        std::string query;
        score_server::ScoreEntry entry;
    };
    // "Z", a two-byte ö, 22 x's and a three-byte € make 25 characters but 28 bytes; its acceptance
    // shows that the name limit counts characters.
    const std::string name25 = "Z\xC3\xB6" + std::string(22, 'x') + "\xE2\x82\xAC";
    // "%2B5" decodes to "+5", which is taken as 5. The unknown "extra" field is ignored, and the
    // escapes in naam and datum are decoded before they are stored.
    const Case cases[] = {
        {query("Q._Plantmeier", "87", "2", "1-2-2024", kScore12345),
         {2, 12345, 87, "Q._Plantmeier", "1-2-2024"}},
        {query("a", "-1000", "1", "d", ")8OOOOI"), {1, 0, -1000, "a", "d"}},
        // 2^29 - 1 = 536870911, sent reversed: 119078635.
        {query("a", "1000", "3", std::string(20, '9'), ")8AAAAJJRIPQOLN"),
         {3, 536870911, 1000, "a", std::string(20, '9')}},
        {query(name25, "%2B5", "1", "d", ")8AAAAIIJ"), {1, 100, 5, name25, "d"}},
        {query("x%26y", "0", "1", "3%20Mar", ")8AAAAI") + "&extra=1", {1, 0, 0, "x&y", "3 Mar"}},
    };
    for (const Case& c : cases) {
        const auto check = checkUpload(parseQuery(c.query));
        ASSERT_TRUE(check.ok()) << c.query << ": " << check.problems.front();
        EXPECT_EQ(check.entry.level, c.entry.level) << c.query;
        EXPECT_EQ(check.entry.score, c.entry.score) << c.query;
        EXPECT_EQ(check.entry.length, c.entry.length) << c.query;
        EXPECT_EQ(check.entry.name, c.entry.name) << c.query;
        EXPECT_EQ(check.entry.date, c.entry.date) << c.query;
    }
}

// Each query has exactly one fault. A message passes if it starts with the expected text (rfind at
// 0), so "lengte: not a whole number" also matches the longer range message.
TEST(UploadValidation, SaysWhatIsWrong) {
    struct Case {
        std::string query;
        std::string problem;
    };
    // The bounds are exact: 1000 and -1000 pass while 1001 and -1001 fail. The level must be
    // exactly "1", "2" or "3", so "01" fails. ")8AAAAKJRIPQOLN" is 536870912, one past the largest
    // score.
    const Case cases[] = {
        {"lengte=1&level=1&datum=d&score=)8AAAAI", "naam: missing"},
        {query("", "1", "1", "d", ")8AAAAI"), "naam: empty"},
        {query(std::string(26, 'n'), "1", "1", "d", ")8AAAAI"), "naam: longer than 25"},
        {query("a%0Ab", "1", "1", "d", ")8AAAAI"), "naam: not UTF-8 text without control"},
        {query("a%E9", "1", "1", "d", ")8AAAAI"), "naam: not UTF-8"},
        {query("a", "1", "1", "d", ")8AAAAI") + "&naam=b", "naam: given more than once"},
        {query("a", "1001", "1", "d", ")8AAAAI"), "lengte: not a whole number from -1000"},
        {query("a", "-1001", "1", "d", ")8AAAAI"), "lengte: not a whole number"},
        {query("a", "1.5", "1", "d", ")8AAAAI"), "lengte: not a whole number"},
        {query("a", "", "1", "d", ")8AAAAI"), "lengte: not a whole number"},
        {query("a", "+-5", "1", "d", ")8AAAAI"), "lengte: not a whole number"},
        {query("a", "99999999999999999999", "1", "d", ")8AAAAI"), "lengte: not a whole number"},
        {query("a", "1", "0", "d", ")8AAAAI"), "level: not 1, 2 or 3"},
        {query("a", "1", "4", "d", ")8AAAAI"), "level: not 1, 2 or 3"},
        {query("a", "1", "01", "d", ")8AAAAI"), "level: not 1, 2 or 3"},
        {query("a", "1", "1", std::string(21, 'd'), ")8AAAAI"), "datum: longer than 20"},
        {query("a", "1", "1", "", ")8AAAAI"), "datum: empty"},
        {query("a", "1", "1", "d", "12345"), "score: not in the game's scrambled form"},
        {query("a", "1", "1", "d", ")8AAAA"), "score: not in the game's scrambled form"},
        {query("a", "1", "1", "d", ")8AAAZI"), "score: not in the game's scrambled form"},
        {query("a", "1", "1", "d", ")8AAAAF"), "score: not a whole number"},  // "-"
        {query("a", "1", "1", "d", ")8AAAAz"), "score: not a whole number"},  // "a"
        {query("a", "1", "1", "d", ")8AAAAIIIIIIIIIIIIIJ"), "score: not from 0 to 536870911"},
        {query("a", "1", "1", "d", ")8AAAAKJRIPQOLN"), "score: not from 0 to 536870911"},
        {query("a", "1", "1", "d", ")8AAAAIIIIIIIIIK"), "score: not from 0 to 536870911"},
    };
    for (const Case& c : cases) {
        const auto check = checkUpload(parseQuery(c.query));
        ASSERT_EQ(check.problems.size(), 1u) << c.query;
        EXPECT_EQ(check.problems[0].rfind(c.problem, 0), 0u)
            << c.query << " gave " << check.problems[0];
    }
}

// Checking does not stop at the first fault: every missing field is reported, in field order.
TEST(UploadValidation, ListsEveryProblemOfAnEmptyQuery) {
    const auto check = checkUpload(parseQuery(""));
    EXPECT_EQ(check.problems,
              std::vector<std::string>({"naam: missing", "lengte: missing", "level: missing",
                                        "datum: missing", "score: missing"}));
}

// Repeated keys are all kept (count of "a" is 2), and a key without '=' gets an empty value.
// Malformed escapes such as "%zz" and a truncated "%4" stay literal, and '+' becomes a space.
TEST(QueryParsing, DecodesEscapesAndSplitsFields) {
    const auto fields = parseQuery("a=1&b=x%26y%3Dz&&c&d=%zz%4&e=1+2&a=2");
    EXPECT_EQ(fields.count("a"), 2u);
    EXPECT_EQ(fields.find("b")->second, "x&y=z");
    EXPECT_EQ(fields.find("c")->second, "");
    EXPECT_EQ(fields.find("d")->second, "%zz%4");
    EXPECT_EQ(fields.find("e")->second, "1 2");
    // queryOf takes what follows '?', drops the "#frag" part, and gives an empty string when there
    // is no '?'.
    EXPECT_EQ(score_server::queryOf("/upload_score.php?a=1#frag"), "a=1");
    EXPECT_EQ(score_server::queryOf("/thehighscore.php"), "");
}

}  // namespace
