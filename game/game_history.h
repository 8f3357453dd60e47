// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "genetics/phenotype.h"
#include "genetics/plant.h"
#include "genetics/population.h"

namespace game {

// One generation of a game as it was bred and measured: its twenty plants with their parents,
// what the evaluation found, and which plants the player chose to breed the next generation.
struct GenerationRecord {
    int generation = 0;
    genetics::SlotArray<genetics::Plant, genetics::kFieldSlots> plants;
    genetics::SlotArray<genetics::Parents, genetics::kFieldSlots> parents;
    genetics::PlantResults results;
    // The parents of the next generation; all clear while no next generation was bred.
    genetics::SelectionFlags selected;
    bool bredNext = false;
};

// The record of the running or last game, generation by generation: what the statistics and
// the export read. It keeps its own copies, so it outlives the population table's plants, which
// the end of a game releases, until the next game begins.
class GameHistory {
  public:
    // A new game at the level: the record of the last one is dropped.
    void begin(int level);
    // Generation g has been bred and evaluated (g = 0, or one more than the last recorded).
    void recordGeneration(int generation, const genetics::PopulationTable& table,
                          const genetics::PlantResults& results);
    // The plants of the last recorded generation selected to breed the next one.
    void recordSelection(const genetics::SelectionFlags& selected);

    int level() const { return level_; }
    bool empty() const { return records_.empty(); }
    // The record of generation g, or nullptr while it has not been evaluated.
    const GenerationRecord* find(int generation) const;
    const std::vector<GenerationRecord>& generations() const { return records_; }

  private:
    int level_ = 1;
    std::vector<GenerationRecord> records_;
};

}  // namespace game
