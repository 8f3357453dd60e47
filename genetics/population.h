#pragma once

#include <memory>

#include "genetics/plant.h"
#include "genetics/slot_array.h"

namespace genetics {

inline constexpr int kFieldSlots = 20;
inline constexpr int kLastGeneration = 4;  // 0: start, 1..3: offspring, 4: hybrids

// One flag per field slot 1..20: a set flag marks a selected plant.
using SelectionFlags = SlotArray<bool, kFieldSlots>;

int countSelected(const SelectionFlags& flags);

// The plants of the running game by generation 0..4 and slot 1..20. Each plant is allocated on
// its own and owned here until releaseAll.
class PopulationTable {
  public:
    // Stores a copy of the plant in its place; a plant already there is released first.
    void store(int generation, int slot, const Plant& plant);

    // The plant in that place, or nullptr when the place is empty.
    const Plant* find(int generation, int slot) const;
    // The plant in that place, which must be filled.
    const Plant& at(int generation, int slot) const;

    bool isFilled(int generation) const;
    int heldCount() const;

    // Releases every plant of every generation and empties its place; returns how many.
    int releaseAll();

  private:
    std::unique_ptr<Plant>& place(int generation, int slot);
    const std::unique_ptr<Plant>& place(int generation, int slot) const;

    SlotArray<std::unique_ptr<Plant>, kFieldSlots> generations_[kLastGeneration + 1];
};

}  // namespace genetics
