// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "genetics/plant.h"
#include "genetics/slot_array.h"

namespace genetics {

// Where one slot of a recombined chromosome was copied from: homolog 0 is the parent's first
// half, 1 its second half; slot is the slot of that homolog.
struct LocusOrigin {
    std::int8_t homolog = 0;
    std::int8_t slot = 0;

    friend bool operator==(const LocusOrigin&, const LocusOrigin&) = default;
};

// What one walk over a chromosome pair did: the origin of every copied slot, and after which
// copied slots the walk switched strands. A switch after the last copied slot is recorded too;
// it has no effect on the chromosome.
struct ChromosomeRecord {
    std::int32_t locusCount = 0;
    SlotArray<LocusOrigin, kMaxLoci> origins;
    SlotArray<bool, kMaxLoci> switchedAfter;

    friend bool operator==(const ChromosomeRecord&, const ChromosomeRecord&) = default;
};

// What one meiosis did, chromosome pair by pair.
struct GameteRecord {
    std::int32_t chromosomeCount = 0;
    SlotArray<ChromosomeRecord, kMaxChromosomes> chromosomes;

    friend bool operator==(const GameteRecord&, const GameteRecord&) = default;
};

// The records of the two meioses that made a plant: its first half, then its second.
struct GameteRecords {
    GameteRecord firstHalf;
    GameteRecord secondHalf;

    friend bool operator==(const GameteRecords&, const GameteRecords&) = default;
};

}  // namespace genetics
