// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fake_score_board.h"
#include "game/game_session.h"
#include "game_script.h"
#include "genetics/founder.h"
#include "recording_front_end.h"
#include "support/scripted_random.h"
#include "text/language_table.h"

namespace game_testing {

// Lines "L0" to "L53", or fewer.
shell::LanguageTable numberedLines(int count = 54);

// A session wired to a recording front end, a fake score board, scripted draws and numbered
// language lines, with "." as the decimal separator.
class SessionTest : public ::testing::Test {
  protected:
    SessionTest() = default;

    // Starts a game at the given level: twenty plants that keep the founder's halves (red),
    // with no length noise.
    void startRedField(int level = 1);
    // Selects the plant in slot 1 and advances, breeding the given plants with no noise.
    void advanceFromSlot1(const std::array<Parentage, 20>& plants);
    // From the start to generation 3, with `first` and `second` in slots 1 and 2 of generation
    // 3 (bred from a plant that keeps the founder's halves), both selected.
    void reachGeneration3(int level = 1, const Parentage& first = kBothSecond,
                          const Parentage& second = kKeepHalves);
    // The draws of the hybrids: hybrid k joins a gamete of the plant in slot 1 (its first
    // halves) with a gamete of the plant in slot 2 that copies `second[k]`; then the noise.
    void scriptHybrids(const std::array<Strands, 20>& second, const std::array<int, 20>& noise);
    void scriptHybrids(const Strands& every, int noise);

    // Position of the first logged line equal to `line` at or after `from`, or -1.
    static int indexOf(const std::vector<std::string>& log, const std::string& line, int from = 0);
    static bool contains(const std::vector<std::string>& log, const std::string& line) {
        return indexOf(log, line) >= 0;
    }

    shell::LanguageTable language = numberedLines();
    RecordingFrontEnd ui;
    FakeScoreBoard board;
    testing_support::ScriptedRandom random;
    genetics::Plant founder = genetics::buildFounderPlant();
    game::GameSession session{ui, language, board, random, founder, game::NumberFormat(".")};
};

}  // namespace game_testing
