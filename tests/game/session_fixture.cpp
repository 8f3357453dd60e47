// SPDX-License-Identifier: GPL-3.0-or-later
#include "session_fixture.h"

namespace game_testing {

shell::LanguageTable numberedLines(int count) {
    std::string text;
    for (int n = 0; n < count; ++n) {
        text += "L" + std::to_string(n) + "\r\n";
    }
    return shell::LanguageTable::fromBytes(text);
}

void SessionTest::startRedField(int level) {
    if (level != session.level()) {
        session.chooseLevel(level);
    }
    // These are exactly the draws a start consumes: twenty plants, then one noise value of 0 each.
    // The remaining() check fails if the start used fewer draws than were scripted.
    scriptPlants(random, kKeepHalves);
    scriptNoise(random, 0);
    session.startGame();
    ASSERT_EQ(random.remaining(), 0);
    // While a game runs, startShown is false, so a true value here means startGame did not get the
    // game going.
    ASSERT_FALSE(session.controls().startShown) << "the start failed";
}

void SessionTest::advanceFromSlot1(const std::array<Parentage, 20>& plants) {
    // Slot s is centred at x = 25 s, so 25 clicks slot 1. Its plant is selected before the draws
    // of its offspring are scripted.
    session.toggleSelection(25);
    scriptPlants(random, plants);
    scriptNoise(random, 0);
    const int before = session.generation();
    session.advanceGeneration();
    ASSERT_EQ(random.remaining(), 0);
    ASSERT_EQ(session.generation(), before + 1);
}

void SessionTest::reachGeneration3(int level, const Parentage& first, const Parentage& second) {
    std::array<Parentage, 20> keep;
    keep.fill(kKeepHalves);
    startRedField(level);
    advanceFromSlot1(keep);
    advanceFromSlot1(keep);
    // Only the third advance differs: `first` and `second` take slots 1 and 2 of generation 3. The
    // clicks at x = 25 and 50 then select both slots, because breeding clears the selection and
    // the cross needs exactly two plants.
    advanceFromSlot1(withFirstTwo(first, second, kKeepHalves));
    session.toggleSelection(25);
    session.toggleSelection(50);
    ASSERT_EQ(session.selectedCount(), 2);
}

void SessionTest::scriptHybrids(const std::array<Strands, 20>& second,
                                const std::array<int, 20>& noise) {
    // For each hybrid, the slot-1 gamete (its first halves) comes before the gamete that copies
    // second[k]. All twenty gamete pairs are scripted before any of the twenty noise values.
    for (const Strands& s : second) {
        scriptGamete(random, kFirstHalves);
        scriptGamete(random, s);
    }
    scriptNoise(random, noise);
}

// Gives every hybrid the same second gamete and the same noise.
void SessionTest::scriptHybrids(const Strands& every, int noise) {
    std::array<Strands, 20> second;
    second.fill(every);
    std::array<int, 20> noises;
    noises.fill(noise);
    scriptHybrids(second, noises);
}

int SessionTest::indexOf(const std::vector<std::string>& log, const std::string& line, int from) {
    // A negative `from` is treated as 0. The search returns -1 when nothing matches or when `from`
    // lies past the end.
    for (int i = std::max(from, 0); i < static_cast<int>(log.size()); ++i) {
        if (log[static_cast<std::size_t>(i)] == line) {
            return i;
        }
    }
    return -1;
}

}  // namespace game_testing
