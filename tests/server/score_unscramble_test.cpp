// SPDX-License-Identifier: GPL-3.0-or-later
// The game's scramble and the server's unscramble together, and the whole upload address read
// back by the server's query parsing and checks.
#include "online/score_unscramble.h"

#include <gtest/gtest.h>

#include "genetics/seeded_random.h"
#include "online/query_parsing.h"
#include "online/score_scramble.h"
#include "online/upload_address.h"
#include "server/upload_validation.h"

namespace {

// Checks that the server's unscramble gives back each score the game's scramble produced, and that
// it refuses text not in the scrambled form. It also checks that a full upload address built by
// the game passes the server's query parsing and checks, with every field as the game sent it. The
// random sources are seeded with 7 and 11, so each run draws the same letters and scores.
TEST(ScoreUnscramble, InvertsTheGamesScramble) {
    genetics::SeededRandom random(7);
    std::vector<std::string> scores = {
        "0", "9", "10", "100", "12345", "536870911", "-12", "007", std::string("\x00\xFF~ ", 4)};
    for (int i = 0; i < 200; ++i) {
        scores.push_back(std::to_string(random.uniformInt((1 << 29) - 1)));
    }
    for (const std::string& score : scores) {
        const std::string scrambled = scores::scrambleScore(score, random);
        // An empty score is scrambled but not checked, since the unscramble refuses anything of
        // six bytes or fewer.
        if (score.empty()) {
            continue;
        }
        EXPECT_EQ(score_server::unscrambleScore(scrambled), score) << scrambled;
    }
}

TEST(ScoreUnscramble, RefusesWhatIsNotInTheScrambledForm) {
    // These are too short, have the wrong first two characters, or have a letter past O, lower
    // case or a non-letter among the four letters.
    const std::string refused[] = {
        "", ")8", ")8ABCD", "(8ABCDJ", ")9ABCDJ", ")8ABCPJ", ")8abcdJ", ")8AB@DJ", "J", "8)ABCDJ",
    };
    for (const std::string& text : refused) {
        EXPECT_EQ(score_server::unscrambleScore(text), std::nullopt) << text;
    }
}

TEST(UploadRoundTrip, TheServerReadsBackExactlyTheRowTheGameSent) {
    struct Case {
        scores::UploadEntry row;
        std::string storedName;
    };
    // Spaces in a name come back as underscores, while &, = and % in a name must stay in the name
    // and must not split it into further query fields.
    const Case cases[] = {
        {{"12345", "87", "2", "Q. Plantmeier", "1-2-2024"}, "Q._Plantmeier"},
        {{"0", "-1000", "1", "Tom & Jerry", "12/03/2024"}, "Tom_&_Jerry"},
        {{"536870911", "1000", "3", "a=b&score=)8AAAAJ", "3 Mar 2024"}, "a=b&score=)8AAAAJ"},
        {{"100", "91", "1", "Zo\xC3\xAB 50%+?#", "2024-06-01"}, "Zo\xC3\xAB_50%+?#"},
    };
    genetics::SeededRandom random(11);
    for (const Case& c : cases) {
        const std::string address = scores::uploadAddress("http://127.0.0.1:8642/", c.row, random);
        const auto check =
            score_server::checkUpload(score_server::parseQuery(score_server::queryOf(address)));
        ASSERT_TRUE(check.ok()) << address << ": " << check.problems.front();
        EXPECT_EQ(check.entry.name, c.storedName);
        EXPECT_EQ(std::to_string(check.entry.score), c.row.score);
        EXPECT_EQ(std::to_string(check.entry.length), c.row.length);
        EXPECT_EQ(std::to_string(check.entry.level), c.row.level);
        EXPECT_EQ(check.entry.date, c.row.date);
    }
}

}  // namespace
