// SPDX-License-Identifier: GPL-3.0-or-later
#include "genetics/breeding.h"

#include <stdexcept>
#include <string>

#include "genetics/meiosis.h"

namespace genetics {

// Only the first half carries the plant's name; the gametes' chromosome data is kept as given.
Plant joinGametes(const Genome& first, const Genome& second, std::string_view name) {
    Plant child;
    child.firstHalf = first;
    child.secondHalf = second;
    child.firstHalf.name = name;  // cut to the name's capacity
    return child;
}

namespace {

// The records of one plant's two meioses when the table keeps them, else nothing.
class PlantRecorder {
  public:
    // When the table keeps no records, first() and second() give null, so makeGamete records
    // nothing, and records() gives null to store.
    explicit PlantRecorder(const PopulationTable& table) : on_(table.keepsGameteRecords()) {}
    GameteRecord* first() { return on_ ? &records_.firstHalf : nullptr; }
    GameteRecord* second() { return on_ ? &records_.secondHalf : nullptr; }
    const GameteRecords* records() const { return on_ ? &records_ : nullptr; }

  private:
    bool on_;
    // Reused for every plant of a step. makeGamete resets each record before filling it, so when
    // store is called the records hold only the current plant's two meioses.
    GameteRecords records_;
};

}  // namespace

void makeStartPopulation(PopulationTable& table, const Plant& founder, RandomSource& random) {
    PlantRecorder recorder(table);
    for (int i = 1; i <= kFieldSlots; ++i) {
        // The two gametes draw from random in this order, first half then second, so the same
        // sequence of draws gives the same population.
        const Genome first = makeGamete(founder, random, recorder.first());
        Genome second = makeGamete(founder, random, recorder.second());
        // Only the locus name is overwritten; the rest of the locus is what the meiosis gave.
        second.chromosomes[kStartDefectChromosome].loci[kStartDefectSlot].name = "g";
        // 64 + i is the ASCII letter: i = 1 gives "A" and i = 20 gives "T". Generation 0 is stored
        // with no parent places.
        const char name[] = {static_cast<char>(64 + i), '\0'};
        table.store(0, i, joinGametes(first, second, name), {}, recorder.records());
    }
}

void breedOffspring(PopulationTable& table, int generation, const SelectionFlags& selection,
                    const std::function<void()>& clearSelection, RandomSource& random) {
    if (generation < 1 || generation > 3) {
        throw std::invalid_argument("offspring are bred into generations 1 to 3 only");
    }
    const int selected = countSelected(selection);
    if (selected == 0) {
        throw std::invalid_argument("offspring need at least one selected parent");
    }
    PlantRecorder recorder(table);
    // For example, with 3 plants selected, share is 6 and rest is 2: the first two selected slots
    // get 7 children and the third gets 6, filling all twenty places in nextSlot order.
    const int share = kFieldSlots / selected;
    int rest = kFieldSlots % selected;
    int nextSlot = 1;
    for (int j = 1; j <= kFieldSlots; ++j) {
        if (!selection[j]) {
            continue;
        }
        const Plant parent = table.at(generation - 1, j);  // our own copy
        int children = share;
        if (rest > 0) {
            ++children;
            --rest;
        }
        for (int m = 1; m <= children; ++m) {
            const Genome first = makeGamete(parent, random, recorder.first());
            const Genome second = makeGamete(parent, random, recorder.second());
            std::string name(parent.name());
            // The child's name is the parent's with one character appended: m = 1 gives '1', so
            // "A" makes "A1".
            name.push_back(static_cast<char>(48 + m));
            // This is a selfing, so both parent places name the same plant.
            const PlantPlace from{generation - 1, j};
            table.store(generation, nextSlot++, joinGametes(first, second, name), {from, from},
                        recorder.records());
        }
    }
    // An empty function is skipped; this function itself only reads the selection flags.
    if (clearSelection) {
        clearSelection();
    }
}

void breedHybrids(PopulationTable& table, const SelectionFlags& selection, RandomSource& random) {
    int parentSlots[2] = {0, 0};
    int found = 0;
    for (int j = 1; j <= kFieldSlots; ++j) {
        if (selection[j]) {
            // Slots are scanned upward, so parentSlots[0] is the lower slot. A third selected
            // plant throws as soon as it is met.
            if (found == 2) {
                throw std::invalid_argument("hybrids need exactly two selected parents");
            }
            parentSlots[found++] = j;
        }
    }
    if (found != 2) {
        throw std::invalid_argument("hybrids need exactly two selected parents");
    }
    const Plant parent1 = table.at(3, parentSlots[0]);
    const Plant parent2 = table.at(3, parentSlots[1]);
    PlantRecorder recorder(table);
    for (int k = 1; k <= kFieldSlots; ++k) {
        const Genome first = makeGamete(parent1, random, recorder.first());
        const Genome second = makeGamete(parent2, random, recorder.second());
        // The children are named "H-1" to "H-20", and both parents' places point into generation
        // 3.
        table.store(4, k, joinGametes(first, second, "H-" + std::to_string(k)),
                    {PlantPlace{3, parentSlots[0]}, PlantPlace{3, parentSlots[1]}},
                    recorder.records());
    }
}

}  // namespace genetics
