// SPDX-License-Identifier: GPL-3.0-or-later
// The hybrids' scoring. Generation 3 holds in slot 1 a plant that is "b" on both halves (the
// founder's second half: R, y, g, the dummy and min alleles) and in slot 2 one that is "a" on its
// first half and "b" on its second. Each hybrid joins "b" from slot 1 with one gamete of slot 2,
// so the strands of that gamete decide it, chromosome by chromosome:
//   chromosome 1: strand 0 adds 4 to the length sum, strand 1 takes 2 away; always red
//   chromosomes 2 to 5: strand 0 adds 2, strand 1 takes 2 away
//   chromosome 2, strand 1: "y" on both halves, so orange from level 2 on
//   chromosome 3, strand 0: one "G", a defect costing 10 length at level 3
// Length = 100 + 8 × sum + noise.
#include <gtest/gtest.h>

#include "session_fixture.h"

namespace game_testing {
namespace {

using Log = std::vector<std::string>;

constexpr Strands k196{0, 0, 0, 0, 0};
constexpr Strands k164{0, 0, 0, 0, 1};
constexpr Strands k148{1, 0, 0, 0, 0};
constexpr Strands k132{0, 0, 0, 1, 1};
constexpr Strands k20{1, 1, 1, 1, 1};
constexpr Strands kOrange164{0, 1, 0, 0, 0};
constexpr Strands kDefect164{0, 0, 0, 0, 1};  // 154 at level 3
constexpr Strands kNoDefect164{0, 0, 1, 0, 0};

// Ten hybrids of one kind and ten of another.
std::array<Strands, 20> tenAndTen(const Strands& first, const Strands& last) {
    std::array<Strands, 20> s;
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = i < 10 ? first : last;
    }
    return s;
}

std::array<Strands, 20> allOf(const Strands& every) {
    std::array<Strands, 20> s;
    s.fill(every);
    return s;
}

std::array<int, 20> noise(int every) {
    std::array<int, 20> n;
    n.fill(every);
    return n;
}

// The texts of the boxes and notices, in order.
Log messages(const Log& log) {
    Log out;
    for (const std::string& line : log) {
        if (line.rfind("info: ", 0) == 0 || line.rfind("notice ", 0) == 0 ||
            line.rfind("error: ", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

Log sounds(const Log& log) {
    Log out;
    for (const std::string& line : log) {
        if (line.rfind("sound: ", 0) == 0) {
            out.push_back(line.substr(7));
        }
    }
    return out;
}

class FinalStepTest : public SessionTest {
  protected:
    // Plays to generation 3 and advances into the given hybrids. The table's lengths (300) leave
    // no record to beat and its lowest score (10^6) is beyond reach, so nothing else draws.
    Log playHybrids(int level, const std::array<Strands, 20>& hybrids,
                    const std::array<int, 20>& noise, const Parentage& first = kBothSecond) {
        board.setAll(2, "300");
        board.set(1, 10, "1000000");
        reachGeneration3(level, first);
        ui.take();
        scriptHybrids(hybrids, noise);
        session.advanceGeneration();
        EXPECT_EQ(random.remaining(), 0);
        return ui.take();
    }

    void expectEnded() {
        EXPECT_EQ(session.generation(), 5);
        EXPECT_EQ(session.controls().advanceCaption, "L28");
        EXPECT_EQ(session.controls().fieldHint, "L29");
        EXPECT_TRUE(session.controls().advanceShown && session.controls().advanceEnabled);
        EXPECT_FALSE(session.controls().startShown);
        EXPECT_FALSE(session.controls().refreshEnabled);
        EXPECT_EQ(session.selectedCount(), 0);
    }
};

TEST_F(FinalStepTest, APenaltySetsTheScoreToZeroAndSkipsTheScoring) {
    // Slot 1 "a" on chromosome 1 and "b" elsewhere, on both halves: its hybrids are green where
    // slot 2's gamete also gives "a" on chromosome 1.
    const Parentage greenFirst{{0, 1, 1, 1, 1}, {0, 1, 1, 1, 1}};
    std::array<Strands, 20> threeGreen = allOf(k148);
    threeGreen[4] = threeGreen[9] = threeGreen[17] = k196;
    std::array<Strands, 20> oneGreen = allOf(k148);
    oneGreen[11] = k196;
    std::array<Strands, 20> nineteenOrange = allOf(kOrange164);
    nineteenOrange[12] = k164;
    std::array<Strands, 20> fiveDefects = allOf(kNoDefect164);
    for (int i : {0, 3, 6, 9, 12}) {
        fiveDefects[static_cast<std::size_t>(i)] = kDefect164;
    }
    std::array<Strands, 20> oneDefect = allOf(kNoDefect164);
    oneDefect[19] = kDefect164;
    std::array<Strands, 20> nineteenDefects = allOf(kDefect164);
    nineteenDefects[0] = kNoDefect164;
    std::array<Strands, 20> greenAndMixed = nineteenOrange;
    greenAndMixed[0] = k196;
    std::array<Strands, 20> mixedAndPartial = allOf(kOrange164);  // orange with the defect
    mixedAndPartial[12] = kNoDefect164;                           // red without

    struct Case {
        const char* name;
        int level;
        Parentage first;
        std::array<Strands, 20> hybrids;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"three green at level 1", 1, greenFirst, threeGreen, "L173L18"},
        {"one green at level 1", 1, greenFirst, oneGreen, "L171L18"},
        {"nineteen orange, one red at level 2", 2, kBothSecond, nineteenOrange, "L19"},
        {"five of twenty with the defect at level 3", 3, kBothSecond, fiveDefects, "L51"},
        {"one of twenty with the defect at level 3", 3, kBothSecond, oneDefect, "L51"},
        {"nineteen of twenty with the defect at level 3", 3, kBothSecond, nineteenDefects, "L51"},
        // With this first parent the hybrids of chromosome 2's strand 1 are yellow, not orange.
        {"green comes first at level 2", 2, greenFirst, greenAndMixed, "L172L18"},
        {"mixed colours come before the defect at level 3", 3, kBothSecond, mixedAndPartial, "L19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Log log = playHybrids(c.level, c.hybrids, noise(0), c.first);
        const Log shown = messages(log);
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].rfind("info: L16", 0), 0u);
        EXPECT_EQ(shown[1], "notice frustration: " + c.notice);
        EXPECT_EQ(sounds(log), Log{"o-oh.wav"});
        const int notice = indexOf(log, "notice frustration: " + c.notice);
        EXPECT_EQ(log[static_cast<std::size_t>(notice - 1)], "sound: o-oh.wav");
        EXPECT_EQ(log[static_cast<std::size_t>(notice + 1)], "Panel2 = 0");
        EXPECT_EQ(session.score(), 0);
        EXPECT_TRUE(board.insertions.empty());
        ASSERT_TRUE(session.scoreBreakdown());
        EXPECT_NE(session.scoreBreakdown()->penalty, game::Penalty::None);
        EXPECT_TRUE(session.scoreBreakdown()->rules.empty());
        EXPECT_EQ(session.scoreBreakdown()->score, 0);
        expectEnded();
        session.advanceGeneration();
        EXPECT_TRUE(session.scoreBreakdown()) << "kept after the game, until the next start";
    }
}

TEST_F(FinalStepTest, ScoringRulesAtTheirBoundariesAndTogether) {
    struct Case {
        const char* name;
        int level;
        std::array<Strands, 20> hybrids;
        std::array<int, 20> noise;
        int yield;
        std::string verdict;
        int score;
    };
    std::array<int, 20> oneMore = noise(2);
    oneMore[19] = 1;
    std::array<int, 20> oneOver = noise(4);
    oneOver[19] = 5;
    const std::vector<Case> cases = {
        {"mean exactly 150.0, deviation exactly 16.0: nothing", 1, tenAndTen(k132, k164),
         halves(2, 2), 9000, "L26", 9000},
        {"mean exactly 200.0 earns nothing; deviation 0 earns 250", 1, allOf(k196), noise(4), 12000,
         "L23\\r", 12250},
        {"deviation exactly 8.0: nothing", 1, allOf(k164), halves(-8, 8), 9840, "L26", 9840},
        {"short and even: -500 and +250", 1, allOf(k132), noise(0), 7920, "L20\\rL23\\r", 7670},
        {"mean 149.95 is short", 1, allOf(k148), oneMore, 8997, "L20\\rL23\\r", 8747},
        {"deviation 17.0 is uneven", 1, tenAndTen(k132, k164), halves(1, 3), 9000, "L21\\r", 8750},
        {"mean 200.05 is tall", 1, allOf(k196), oneOver, 12003, "L22\\rL23\\r", 13253},
        {"all orange at level 2", 2, allOf(kOrange164), noise(0), 13120, "L23\\rL24\\r", 13620},
        {"twenty red pass at level 2", 2, allOf(k164), noise(0), 9840, "L23\\r", 10090},
        {"defect in all twenty at level 3", 3, allOf(kDefect164), noise(0), 9240, "L23\\rL50\\r",
         9990},
        {"defect in none at level 3", 3, allOf(kNoDefect164), noise(0), 9840, "L23\\r", 10090},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Log log = playHybrids(c.level, c.hybrids, c.noise);
        EXPECT_EQ(indexOf(log, "Panel2 = " + std::to_string(c.yield)), 4);  // after the drawing
        EXPECT_TRUE(contains(log, "info: " + c.verdict));
        EXPECT_EQ(session.score(), c.score);
        EXPECT_TRUE(contains(log, "Panel2 = " + std::to_string(c.score)));
        const bool shortPlants = c.verdict.rfind("L20", 0) == 0;
        const bool nothing = c.verdict == "L26";
        Log expectedSounds;
        if (shortPlants) {
            expectedSounds.push_back("trumpet.wav");
        }
        if (nothing) {
            expectedSounds.push_back("hmm.wav");
        }
        EXPECT_EQ(sounds(log), expectedSounds);
        EXPECT_EQ(messages(log).back(), "info: L27");  // 10^6 is out of reach
        // The breakdown the player can read afterwards: the yield, the rules of the verdict in
        // its order, the score.
        const auto& breakdown = session.scoreBreakdown();
        ASSERT_TRUE(breakdown);
        EXPECT_EQ(breakdown->yield, c.yield);
        EXPECT_EQ(breakdown->score, c.score);
        EXPECT_EQ(breakdown->level, c.level);
        EXPECT_EQ(breakdown->penalty, game::Penalty::None);
        std::string verdict;
        std::int32_t total = breakdown->yield;
        for (const game::ScoringRule& rule : breakdown->rules) {
            verdict += "L" + std::to_string(rule.line) + "\\r";
            total += rule.scoreChange;
        }
        EXPECT_EQ(verdict, nothing ? "" : c.verdict);
        EXPECT_EQ(total, c.score);
        expectEnded();
        session.advanceGeneration();
    }
}

TEST_F(FinalStepTest, BoxesOfTheScoringComeInOrder) {
    const Log log = playHybrids(1, allOf(k132), noise(0));
    EXPECT_EQ(messages(log),
              (Log{"info: L16132.00, var: 0.00", "info: L20\\rL23\\r", "info: L27"}));
    const int verdict = indexOf(log, "info: L20\\rL23\\r");
    EXPECT_EQ(log[static_cast<std::size_t>(verdict - 1)], "save picture");
    EXPECT_EQ(log[static_cast<std::size_t>(verdict + 1)], "restore picture");
    EXPECT_LT(indexOf(log, "sound: trumpet.wav"), verdict);
    EXPECT_LT(indexOf(log, "Label6 = 132 ± 0.0", indexOf(log, "info: L16132.00, var: 0.00")),
              verdict);
}

TEST_F(FinalStepTest, LengthRecordNeedsAMeanAboveIt) {
    // Equal is no record.
    board.setAll(2, "100");
    board.set(2, 5, "164");
    board.set(1, 10, "1000000");
    reachGeneration3();
    scriptHybrids(k164, 0);
    session.advanceGeneration();
    Log log = ui.take();
    EXPECT_FALSE(session.newLengthRecord());
    EXPECT_DOUBLE_EQ(session.lengthRecord(), 164.0);
    EXPECT_EQ(indexOf(log, "notice money: L25"), -1);
    session.advanceGeneration();

    // With every length 0, a mean of 20 is a record.
    board.setAll(2, "0");
    reachGeneration3();
    ui.take();
    scriptHybrids(k20, 0);
    random.real(0.5);  // not below one half: the second sound
    session.advanceGeneration();
    log = ui.take();
    EXPECT_TRUE(session.newLengthRecord());
    EXPECT_DOUBLE_EQ(session.lengthRecord(), 20.0);
    const int notice = indexOf(log, "notice money: L25");
    ASSERT_GT(notice, 0);
    EXPECT_EQ(log[static_cast<std::size_t>(notice - 1)], "sound: yeahyeah.wav");
    EXPECT_EQ(log[static_cast<std::size_t>(notice + 1)], "sound: money.wav");
    // After the scoring rules' trumpet, before the verdict; the score is not touched.
    EXPECT_LT(indexOf(log, "sound: trumpet.wav"), notice);
    EXPECT_GT(indexOf(log, "info: L20\\rL23\\r"), notice);
    EXPECT_EQ(session.score(), 3 * 20 * 20 - 500 + 250);
}

TEST_F(FinalStepTest, AScoreEqualToTheLowestHighScoreDoesNotEnter) {
    board.setAll(2, "300");
    board.set(1, 10, "10090");
    reachGeneration3();
    ui.take();
    scriptHybrids(k164, 0);  // 9840 + 250
    session.advanceGeneration();
    const Log log = ui.take();
    EXPECT_EQ(session.score(), 10090);
    EXPECT_EQ(messages(log).back(), "info: L27");
    EXPECT_TRUE(board.insertions.empty());
    EXPECT_EQ(indexOf(log, "high scores: row 4"), -1);
}

TEST_F(FinalStepTest, AScoreAboveTheLowestEntersWithTheMeanRoundedHalfToEven) {
    struct Case {
        double chance;
        const char* sound;
        std::array<int, 20> noise;
        int meanShown;  // 164.5 rounds to 164, 165.5 to 166
        int score;
        // A game of this run set a length record first: that game's record must not keep this
        // one from line 7 and its sound.
        bool afterARecordGame = false;
    };
    for (const Case& c : {Case{0.2, "cooool.wav", halves(0, 1), 164, 9870 + 250},
                          Case{0.5, "mp_load.wav", halves(1, 2), 166, 9930 + 250},
                          Case{0.2, "cooool.wav", halves(0, 1), 164, 9870 + 250, true}}) {
        if (c.afterARecordGame) {
            board.setAll(2, "0");
            board.set(1, 10, "1000000");
            reachGeneration3();
            ui.take();
            scriptHybrids(k20, 0);
            random.real(0.5);  // the record's cheer
            session.advanceGeneration();
            ASSERT_TRUE(session.newLengthRecord());
            ASSERT_TRUE(board.insertions.empty());
            session.advanceGeneration();
        }
        board.setAll(2, "300");
        board.set(1, 10, "10089");
        reachGeneration3();
        ui.take();
        scriptHybrids(allOf(k164), c.noise);
        random.real(c.chance);
        session.advanceGeneration();
        const Log log = ui.take();
        const int entered = indexOf(log, "high scores: row 4");
        ASSERT_GT(entered, 0);
        // Before the list: the list's best in the side panel, after line 7 and its sound.
        EXPECT_EQ(log[static_cast<std::size_t>(entered - 1)], "Label4 = by: nobody");
        EXPECT_EQ(log[static_cast<std::size_t>(entered - 2)], "Label3 = High:10000");
        EXPECT_EQ(log[static_cast<std::size_t>(entered - 3)], "info: L7");
        EXPECT_EQ(log[static_cast<std::size_t>(entered - 4)], std::string("sound: ") + c.sound);
        EXPECT_EQ(log[static_cast<std::size_t>(entered - 5)], "controls: advance 'L4'");
        ASSERT_EQ(board.insertions.size(), 1u);
        EXPECT_EQ(board.insertions[0],
                  (FakeScoreBoard::Insertion{c.score, "Quinten", c.meanShown, 1}));
        board.insertions.clear();
        expectEnded();
        session.advanceGeneration();
    }
}

TEST_F(FinalStepTest, ALengthRecordEntersWithoutLine7) {
    board.set(1, 10, "0");
    board.set(1, 1, "0");
    reachGeneration3(2);
    ui.take();
    scriptHybrids(kOrange164, 0);
    random.real(0.1);
    session.advanceGeneration();
    const Log log = ui.take();
    EXPECT_EQ(sounds(log), (Log{"charge.wav", "money.wav"}));
    EXPECT_EQ(indexOf(log, "info: L7"), -1);
    EXPECT_EQ(board.insertions,
              (std::vector<FakeScoreBoard::Insertion>{{13620, "Quinten", 164, 2}}));
    // The side panel shows the new record once it is announced, and the list's best once the
    // game has entered it, before the list is shown.
    const int record = indexOf(log, "notice money: L25");
    ASSERT_GE(record, 0);
    EXPECT_GT(indexOf(log, "Label8 = 164.0", record), record);
    const int shownList = indexOf(log, "high scores: row 4");
    ASSERT_GE(shownList, 0);
    const int best = indexOf(log, "Label3 = High:0");
    EXPECT_GT(best, record);
    EXPECT_LT(best, shownList);
    EXPECT_EQ(indexOf(log, "Label4 = by: nobody"), best + 1);
}

TEST_F(FinalStepTest, ARefusedSaveIsReportedAndTheGameStillEnds) {
    board.setAll(2, "300");
    board.refuseWith = "Unable to write to /games/brixel.ini";
    reachGeneration3();
    ui.take();
    scriptHybrids(k164, 0);
    random.real(0.7);
    session.advanceGeneration();
    const Log log = ui.take();
    EXPECT_EQ(messages(log).back(), "error: Unable to write to /games/brixel.ini");
    for (const std::string& line : log) {
        EXPECT_EQ(line.rfind("high scores", 0), std::string::npos) << "the list is not shown";
    }
    EXPECT_EQ(log.back().rfind("controls: advance enabled, advance 'L28'", 0), 0u);
    expectEnded();
    session.advanceGeneration();
    EXPECT_EQ(session.populations().heldCount(), 0);
}

}  // namespace
}  // namespace game_testing
