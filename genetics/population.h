// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>

#include "genetics/gamete_record.h"
#include "genetics/plant.h"
#include "genetics/slot_array.h"

namespace genetics {

inline constexpr int kFieldSlots = 20;
inline constexpr int kLastGeneration = 4;  // 0: start, 1..3: offspring, 4: hybrids

// One flag per field slot 1..20: a set flag marks a selected plant.
using SelectionFlags = SlotArray<bool, kFieldSlots>;

int countSelected(const SelectionFlags& flags);

// A place in the population table.
struct PlantPlace {
    int generation = 0;
    int slot = 0;

    friend bool operator==(const PlantPlace&, const PlantPlace&) = default;
};

// Where the two gametes of a plant came from: the plants in those places, or, when empty, the
// founder. A selfed plant has the same place twice; a hybrid its two parents, the giver of the
// first half first.
struct Parents {
    std::optional<PlantPlace> firstHalf;
    std::optional<PlantPlace> secondHalf;

    friend bool operator==(const Parents&, const Parents&) = default;
};

// The plants of the running game by generation 0..4 and slot 1..20. Each plant is allocated on
// its own and owned here until releaseAll.
//
// A table that keeps gamete records asks the breeding steps to record the meioses of every plant
// they make, and keeps those records with the plants.
class PopulationTable {
  public:
    PopulationTable() = default;
    PopulationTable(PopulationTable&&) noexcept = default;
    PopulationTable& operator=(PopulationTable&&) noexcept = default;

    void keepGameteRecords(bool keep) { keepsRecords_ = keep; }
    bool keepsGameteRecords() const { return keepsRecords_; }

    // Stores a copy of the plant in its place, with its parents and, when given, the records of
    // the meioses that made its two halves; a plant already there is released first.
    void store(int generation, int slot, const Plant& plant, const Parents& parents = {},
               const GameteRecords* records = nullptr);

    // The plant in that place, or nullptr when the place is empty.
    const Plant* find(int generation, int slot) const;
    // The plant in that place, which must be filled.
    const Plant& at(int generation, int slot) const;

    // The parents of the plant in that place, which must be filled.
    const Parents& parentsAt(int generation, int slot) const;
    // The records of the meioses that made the plant in that place, which must be filled;
    // nullptr when they were not recorded.
    const GameteRecords* recordsAt(int generation, int slot) const;

    bool isFilled(int generation) const;
    int heldCount() const;

    // Releases every plant of every generation and empties its place; returns how many.
    int releaseAll();

  private:
    std::unique_ptr<Plant>& place(int generation, int slot);
    const std::unique_ptr<Plant>& place(int generation, int slot) const;

    SlotArray<std::unique_ptr<Plant>, kFieldSlots> generations_[kLastGeneration + 1];
    SlotArray<Parents, kFieldSlots> parents_[kLastGeneration + 1];
    SlotArray<std::unique_ptr<GameteRecords>, kFieldSlots> records_[kLastGeneration + 1];
    bool keepsRecords_ = false;
};

}  // namespace genetics
