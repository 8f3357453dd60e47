// SPDX-License-Identifier: GPL-3.0-or-later
#include "genetics/population.h"

#include <stdexcept>
#include <string>

namespace genetics {

// Every flag in the array is counted, so the result is 0..20.
int countSelected(const SelectionFlags& flags) {
    int count = 0;
    for (bool flag : flags) {
        count += flag ? 1 : 0;
    }
    return count;
}

std::unique_ptr<Plant>& PopulationTable::place(int generation, int slot) {
    // A place outside generations 0..4 or slots 1..20 throws std::out_of_range before any array is
    // touched.
    if (generation < 0 || generation > kLastGeneration || slot < 1 || slot > kFieldSlots) {
        throw std::out_of_range("no population place " + std::to_string(generation) + "/" +
                                std::to_string(slot));
    }
    return generations_[generation][slot];
}

const std::unique_ptr<Plant>& PopulationTable::place(int generation, int slot) const {
    // The const overload reuses the checked mutable one; it only reads and returns a const
    // reference.
    return const_cast<PopulationTable*>(this)->place(generation, slot);
}

void PopulationTable::store(int generation, int slot, const Plant& plant, const Parents& parents,
                            const GameteRecords* records) {
    // place() checks the bounds before parents_ and records_ are written, so a bad place leaves
    // the table unchanged. Assigning the new pointer releases any plant already there.
    place(generation, slot) = std::make_unique<Plant>(plant);
    parents_[generation][slot] = parents;
    // A null pointer clears any records left by the earlier plant in that place.
    records_[generation][slot] = records ? std::make_unique<GameteRecords>(*records) : nullptr;
}

const GameteRecords* PopulationTable::recordsAt(int generation, int slot) const {
    // at throws std::out_of_range for a bad place and std::logic_error for an empty one, so the
    // parents and records of empty places are never returned.
    at(generation, slot);  // checks the place and that it is filled
    return records_[generation][slot].get();
}

const Parents& PopulationTable::parentsAt(int generation, int slot) const {
    at(generation, slot);  // checks the place and that it is filled
    return parents_[generation][slot];
}

const Plant* PopulationTable::find(int generation, int slot) const {
    return place(generation, slot).get();
}

const Plant& PopulationTable::at(int generation, int slot) const {
    const Plant* plant = find(generation, slot);
    if (plant == nullptr) {
        throw std::logic_error("population place " + std::to_string(generation) + "/" +
                               std::to_string(slot) + " is empty");
    }
    return *plant;
}

bool PopulationTable::isFilled(int generation) const {
    for (int slot = 1; slot <= kFieldSlots; ++slot) {
        // find throws for a generation outside 0..4.
        if (find(generation, slot) == nullptr) {
            return false;
        }
    }
    return true;
}

int PopulationTable::heldCount() const {
    int count = 0;
    for (const auto& generation : generations_) {
        for (const auto& plant : generation) {
            count += plant ? 1 : 0;
        }
    }
    return count;
}

// The records are dropped together with the plants. The parents stay in place, but they cannot be
// reached until store overwrites them, because parentsAt requires a filled place.
int PopulationTable::releaseAll() {
    for (auto& generation : records_) {
        for (auto& records : generation) {
            records.reset();
        }
    }
    int released = 0;
    for (auto& generation : generations_) {
        for (auto& plant : generation) {
            // Only filled places are counted, so a second call returns 0.
            if (plant) {
                plant.reset();
                ++released;
            }
        }
    }
    return released;
}

}  // namespace genetics
