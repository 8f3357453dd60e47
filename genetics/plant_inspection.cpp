// SPDX-License-Identifier: GPL-3.0-or-later
#include "genetics/plant_inspection.h"

#include <algorithm>

#include "genetics/breeding.h"

namespace genetics {
namespace {

// An empty optional stands for the founder and gives no entry. An empty place still gives an
// entry, with an empty name, because find is used here rather than at, which would throw.
std::optional<PedigreeEntry> entryOf(const PopulationTable& table,
                                     const std::optional<PlantPlace>& place) {
    if (!place) {
        return std::nullopt;
    }
    const Plant* plant = table.find(place->generation, place->slot);
    return PedigreeEntry{*place, plant ? std::string(plant->name()) : std::string()};
}

// The line from a parent back to its starting plant.
std::vector<PedigreeEntry> lineFrom(const PopulationTable& table, PlantPlace parent) {
    std::vector<PedigreeEntry> line;
    std::optional<PlantPlace> at = parent;
    // Each step goes back one generation at least, so a line has at most five plants.
    while (at && line.size() <= kLastGeneration && table.find(at->generation, at->slot)) {
        line.push_back(*entryOf(table, at));
        // The line follows each plant's first-half giver only.
        const std::optional<PlantPlace> next = table.parentsAt(at->generation, at->slot).firstHalf;
        // A parent at the same or a later generation would loop, so the line ends after the plant
        // already added.
        if (next && next->generation >= at->generation) {
            break;
        }
        at = next;
    }
    return line;
}

// Each slot owns the stretch between the midpoints with its neighbours; the first stretch starts
// at 0 and the last ends at the drawn length. For loci at 10, 30 and 70 with length 100, the
// stretches are 0–20, 20–50 and 50–100.
HomologView homologView(const Chromosome& made, const ChromosomeRecord* record, double length) {
    HomologView view;
    // The clamp keeps loci indexing within 1..kMaxLoci whatever locusCount holds.
    const int count = std::clamp(made.locusCount, 0, kMaxLoci);
    auto position = [&](int l) { return static_cast<double>(made.loci[l].position); };
    auto middle = [&](int l) { return (position(l) + position(l + 1)) / 2.0; };
    for (int l = 1; l <= count; ++l) {
        Stretch s;
        s.from = l == 1 ? 0.0 : middle(l - 1);
        s.to = l == count ? length : middle(l);
        // Slots that are out of map order give reversed bounds; swapping them keeps from <= to.
        if (s.from > s.to) {
            std::swap(s.from, s.to);
        }
        // Origins are filled only for the slots the record covers. A switch after slot l is drawn
        // at the midpoint of the gap between slots l and l+1; the last slot has no gap after it.
        if (record != nullptr && l <= record->locusCount) {
            s.parentHomolog = record->origins[l].homolog;
            if (l < count && record->switchedAfter[l]) {
                view.crossovers.push_back(middle(l));
            }
        }
        view.stretches.push_back(s);
    }
    return view;
}

AlleleView alleleView(const Locus& locus, const ChromosomeRecord* record, int slot) {
    AlleleView a{locus.name.str(), locus.kind, locus.effect, {}};
    // With no record, or a slot past the recorded count, the origin stays empty.
    if (record != nullptr && slot <= record->locusCount) {
        a.origin.parentHomolog = record->origins[slot].homolog;
    }
    return a;
}

}  // namespace

std::vector<std::vector<PedigreeEntry>> pedigreeOf(const PopulationTable& table, int generation,
                                                   int slot) {
    const Parents& parents = table.parentsAt(generation, slot);
    std::vector<std::vector<PedigreeEntry>> lines;
    // Both halves from the founder give a single empty line.
    if (!parents.firstHalf && !parents.secondHalf) {
        lines.emplace_back();  // a starting plant: the founder is its parent
        return lines;
    }
    if (parents.firstHalf) {
        lines.push_back(lineFrom(table, *parents.firstHalf));
    }
    // A selfed plant has the same place twice, so it yields only one line.
    if (parents.secondHalf && parents.secondHalf != parents.firstHalf) {
        lines.push_back(lineFrom(table, *parents.secondHalf));  // a hybrid's second parent
    }
    return lines;
}

PlantInspection inspectPlant(const PopulationTable& table, int generation, int slot, int level,
                             std::optional<PlantResult> shown) {
    const Plant& plant = table.at(generation, slot);
    const Parents& parents = table.parentsAt(generation, slot);
    // A nullptr here leaves every origin and crossover empty and sets recorded to false.
    const GameteRecords* records = table.recordsAt(generation, slot);

    PlantInspection in;
    in.place = {generation, slot};
    in.name = std::string(plant.name());
    in.level = level;
    in.recorded = records != nullptr;
    in.firstParent = entryOf(table, parents.firstHalf);
    in.secondParent = entryOf(table, parents.secondHalf);
    in.shown = shown;
    in.reasons = explainPhenotype(plant, level);
    in.pedigree = pedigreeOf(table, generation, slot);

    const int pairs = std::clamp(plant.pairCount(), 0, kMaxChromosomes);
    for (int n = 1; n <= pairs; ++n) {
        const Chromosome& first = plant.firstHalf.chromosomes[n];
        const Chromosome& second = plant.secondHalf.chromosomes[n];
        // A record that covers fewer chromosomes than the plant gives nullptr for the missing
        // pairs.
        const ChromosomeRecord* firstRecord = records && n <= records->firstHalf.chromosomeCount
                                                  ? &records->firstHalf.chromosomes[n]
                                                  : nullptr;
        const ChromosomeRecord* secondRecord = records && n <= records->secondHalf.chromosomeCount
                                                   ? &records->secondHalf.chromosomes[n]
                                                   : nullptr;
        ChromosomePairView view;
        view.number = n;
        const int count = std::clamp(first.locusCount, 0, kMaxLoci);
        for (int l = 1; l <= count; ++l) {
            // The drawn length is at least 100 and reaches 10 cM past the farthest locus: loci at
            // 40 and 95 give 105. The second homolog's positions count only up to its own
            // locusCount.
            view.length = std::max(view.length, first.loci[l].position + 10.0);
            if (l <= second.locusCount) {
                view.length = std::max(view.length, second.loci[l].position + 10.0);
            }
        }
        // The slots, and the positions shown, follow the first homolog's count.
        for (int l = 1; l <= count; ++l) {
            LocusView locus;
            locus.slot = l;
            locus.position = first.loci[l].position;
            locus.first = alleleView(first.loci[l], firstRecord, l);
            locus.second = alleleView(second.loci[l], secondRecord, l);
            // In generation 0, the second-half allele at the start defect locus is marked as given
            // at the start.
            if (generation == 0 && n == kStartDefectChromosome && l == kStartDefectSlot) {
                locus.second.origin.setAtStart = true;
            }
            view.loci.push_back(locus);
        }
        view.first = homologView(first, firstRecord, view.length);
        view.second = homologView(second, secondRecord, view.length);
        in.pairs.push_back(view);
    }
    return in;
}

}  // namespace genetics
