// SPDX-License-Identifier: GPL-3.0-or-later
// Golden games: the same selections on the same random source give the same game. A game with a
// class challenge code starts from the code's seed; a game without one is pinned as it was
// before codes existed, draw for draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "breeder_picks.h"
#include "fake_score_board.h"
#include "field_description.h"
#include "game/game_session.h"
#include "genetics/founder.h"
#include "genetics/seeded_random.h"
#include "online/challenge_code.h"
#include "recording_front_end.h"
#include "session_fixture.h"

namespace game_testing {
namespace {

struct GameRecord {
    std::string start;    // generation 0
    std::string hybrids;  // generation 4, or empty when the game ended before
    int score = -1;
    std::uint64_t nextDraw = 0;  // the source's next raw output after the game
};

// A whole game at the level: three plants kept from generation 0, two from generations 1 and
// 2, the two tallest of generation 3 crossed.
GameRecord playGame(genetics::SeededRandom& random, int level) {
    const shell::LanguageTable language = numberedLines();
    RecordingFrontEnd ui;
    FakeScoreBoard board;
    const genetics::Plant founder = genetics::buildFounderPlant();
    game::GameSession session(ui, language, board, random, founder, game::NumberFormat("."));
    session.startUp();
    session.chooseLevel(level);
    session.startGame();
    GameRecord record;
    record.start = describeField(session, 0);
    for (const std::size_t keep : {3u, 2u, 2u, 2u}) {
        if (session.controls().startShown) {
            break;  // all green: the game is over
        }
        for (const int slot : tallestInFlower(session, keep)) {
            session.toggleSelection(25 * slot);
        }
        session.advanceGeneration();
    }
    if (session.generation() == 5) {
        record.hybrids = describeField(session, genetics::kLastGeneration);
        record.score = session.score();
    }
    record.nextDraw = random.next();
    return record;
}

// Pinned before class challenge codes existed: a game without a code breeds, measures and
// scores exactly as it did, and draws nothing more from its source.
TEST(GoldenGame, WithoutACodeIsTheGameItWasBeforeCodes) {
    struct Case {
        int level;
        const char* start;
        const char* hybrids;
        int score;
    };
    const Case cases[] = {
        {1,
         "A:164r B:135r C:156r D:156r E:159g F:133r G:125r H:177r I:173r J:157r K:188r L:196r "
         "M:174g N:160g O:106r P:116r Q:167r R:123r S:159g T:171g",
         "H-1:168r H-2:155r H-3:173r H-4:174r H-5:175r H-6:178r H-7:177r H-8:153r H-9:182r "
         "H-10:171r H-11:157r H-12:175r H-13:161r H-14:187r H-15:173r H-16:181r H-17:183r "
         "H-18:174r H-19:170r H-20:177r",
         10332},
        {3,
         "A:154r* B:125r* C:146r* D:156r E:159g F:133r G:125o H:167r* I:173r J:147r* K:188r "
         "L:186r* M:174g N:160g O:96o* P:106r* Q:167r R:123r S:159g T:171g",
         "H-1:168y H-2:155y H-3:157y H-4:158y H-5:159y H-6:162y H-7:161y H-8:169y H-9:166y "
         "H-10:171y H-11:157y H-12:159y H-13:161y H-14:171y H-15:157y H-16:165y H-17:167y "
         "H-18:158y H-19:170y H-20:161y",
         19762},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        genetics::SeededRandom random(20261212);
        const GameRecord game = playGame(random, c.level);
        EXPECT_EQ(game.start, c.start);
        EXPECT_EQ(game.hybrids, c.hybrids);
        EXPECT_EQ(game.score, c.score);
        EXPECT_EQ(game.nextDraw, 5915146162241467681u) << "the game drew more or less than it did";
    }
}

TEST(ChallengeCode, IsUpToTwelveLettersAndDigitsKeptUpperCase) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"class7", "CLASS7"},
        {"  Class7\t", "CLASS7"},
        {"ABCDEFGHIJ12", "ABCDEFGHIJ12"},
        {"", ""},
        {"   ", ""},
        {"ABCDEFGHIJ123", std::nullopt},  // thirteen
        {"class 7", std::nullopt},
        {"bio-3", std::nullopt},
        {"gr\xC3\xBCn", std::nullopt},  // letters of A to Z only, the same on every machine
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(game::normaliseChallengeCode(text), expected) << text;
    }
    EXPECT_EQ(game::normaliseChallengeCode(std::string_view("a\0b", 3)), std::nullopt);
}

TEST(ChallengeCode, SeedIsFnv1aOfTheCode) {
    // FNV-1a 64: the empty text gives the offset basis; "a" is the published test vector.
    EXPECT_EQ(game::challengeSeed(""), 14695981039346656037u);
    EXPECT_EQ(game::challengeSeed("a"), 0xaf63dc4c8601ec8cu);
    EXPECT_EQ(game::challengeSeed("CLASS7"), game::challengeSeed("CLASS7"));
    EXPECT_NE(game::challengeSeed("CLASS7"), game::challengeSeed("CLASS8"));
}

// Everyone who plays with the code "class7" and keeps the same plants plays this game, on every
// machine: the seed and the generator are our own, fixed arithmetic.
TEST(GoldenGame, WithTheCodeClass7) {
    const auto code = game::normaliseChallengeCode(" class7 ");
    ASSERT_TRUE(code);
    genetics::SeededRandom random(game::challengeSeed(*code));
    const GameRecord game = playGame(random, 1);
    EXPECT_EQ(game.start,
              "A:151r B:155r C:165r D:106g E:162r F:127r G:177r H:179r I:159r J:139r K:157g "
              "L:98g M:141g N:171r O:135r P:138r Q:143r R:150r S:127r T:156g");
    EXPECT_EQ(game.hybrids,
              "H-1:194r H-2:202r H-3:188r H-4:186r H-5:192r H-6:204r H-7:191r H-8:200r H-9:195r "
              "H-10:198r H-11:199r H-12:187r H-13:205r H-14:201r H-15:190r H-16:197r H-17:204r "
              "H-18:202r H-19:201r H-20:187r");
    EXPECT_EQ(game.score, 12019);

    genetics::SeededRandom again(game::challengeSeed("CLASS7"));
    const GameRecord second = playGame(again, 1);
    EXPECT_EQ(second.start, game.start);
    EXPECT_EQ(second.hybrids, game.hybrids);
    EXPECT_EQ(second.score, game.score);
}

TEST(GameHistory, OutlivesTheEndOfItsGameUntilTheNextStart) {
    const shell::LanguageTable language = numberedLines();
    RecordingFrontEnd ui;
    FakeScoreBoard board;
    genetics::SeededRandom random(game::challengeSeed("CLASS7"));
    const genetics::Plant founder = genetics::buildFounderPlant();
    game::GameSession session(ui, language, board, random, founder, game::NumberFormat("."));
    session.startUp();
    session.startGame();
    session.toggleSelection(25 * 3);  // C, red (D is green)
    session.advanceGeneration();
    ASSERT_EQ(session.generation(), 1);
    const auto& history = session.history().generations();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_TRUE(history[0].bredNext);
    EXPECT_TRUE(history[0].selected[3]);
    EXPECT_EQ(genetics::countSelected(history[0].selected), 1);
    EXPECT_FALSE(history[1].bredNext);
    EXPECT_EQ(history[1].plants[1].name(), session.populations().at(1, 1).name());
    EXPECT_EQ(history[1].results, session.plantResults());

    const std::string lastName(session.populations().at(1, 20).name());
    session.resetGame();  // every plant released
    EXPECT_EQ(session.populations().heldCount(), 0);
    ASSERT_EQ(session.history().generations().size(), 2u);
    EXPECT_EQ(session.history().generations()[1].plants[20].name(), lastName);

    session.startGame();
    EXPECT_EQ(session.history().generations().size(), 1u) << "a new game, a new record";
}

}  // namespace
}  // namespace game_testing
