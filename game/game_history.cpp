// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game_history.h"

namespace game {

void GameHistory::begin(int level) {
    level_ = level;
    records_.clear();
}

void GameHistory::recordGeneration(int generation, const genetics::PopulationTable& table,
                                   const genetics::PlantResults& results) {
    // A generation recorded again (never in a game's course) replaces its record and drops the
    // later ones, so the record stays one generation after another from 0.
    while (!records_.empty() && records_.back().generation >= generation) {
        records_.pop_back();
    }
    GenerationRecord record;
    record.generation = generation;
    for (int slot = 1; slot <= genetics::kFieldSlots; ++slot) {
        record.plants[slot] = table.at(generation, slot);
        record.parents[slot] = table.parentsAt(generation, slot);
    }
    record.results = results;
    records_.push_back(std::move(record));
}

const GenerationRecord* GameHistory::find(int generation) const {
    for (const GenerationRecord& record : records_) {
        if (record.generation == generation) {
            return &record;
        }
    }
    return nullptr;
}

void GameHistory::recordSelection(const genetics::SelectionFlags& selected) {
    if (!records_.empty()) {
        records_.back().selected = selected;
        records_.back().bredNext = true;
    }
}

}  // namespace game
