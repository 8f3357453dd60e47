// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the genetics engine. Run: build/release-bench/bench/genetics_bench (see README.md).
#include <benchmark/benchmark.h>

#include "genetics/breeding.h"
#include "genetics/founder.h"
#include "genetics/meiosis.h"
#include "genetics/phenotype.h"
#include "genetics/seeded_random.h"

namespace {

using genetics::RandomSource;

// Through the interface, as the engine draws.
RandomSource& source(genetics::SeededRandom& r) {
    return r;
}

void BM_FounderGamete(benchmark::State& state) {
    const genetics::Plant founder = genetics::buildFounderPlant();
    genetics::SeededRandom random(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(genetics::makeGamete(founder, source(random)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FounderGamete);

// The same with the record of where every slot came from, as the game keeps it.
void BM_FounderGameteRecorded(benchmark::State& state) {
    const genetics::Plant founder = genetics::buildFounderPlant();
    genetics::SeededRandom random(1);
    genetics::GameteRecord record;
    for (auto _ : state) {
        benchmark::DoNotOptimize(genetics::makeGamete(founder, source(random), &record));
        benchmark::DoNotOptimize(record);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FounderGameteRecorded);

// The draws one founder gamete takes, alone: one integer per pair, one real per locus.
void BM_FounderGameteDrawsOnly(benchmark::State& state) {
    genetics::SeededRandom random(1);
    RandomSource& r = source(random);
    const int loci[] = {3, 3, 3, 2, 2};
    for (auto _ : state) {
        for (int n : loci) {
            benchmark::DoNotOptimize(r.uniformInt(2));
            for (int l = 0; l < n; ++l) {
                benchmark::DoNotOptimize(r.uniformReal());
            }
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FounderGameteDrawsOnly);

genetics::SelectionFlags firstSlots(int n) {
    genetics::SelectionFlags flags;
    for (int s = 1; s <= n; ++s) {
        flags[s] = true;
    }
    return flags;
}

// Breeding and evaluation of generations 0 to 4 of one game.
// With keepRecords, the table keeps every meiosis's record, as the game's table does.
void wholeGameBreeding(benchmark::State& state, bool keepRecords) {
    const genetics::Plant founder = genetics::buildFounderPlant();
    genetics::SeededRandom random(1);
    RandomSource& r = source(random);
    for (auto _ : state) {
        genetics::PopulationTable table;
        table.keepGameteRecords(keepRecords);
        genetics::makeStartPopulation(table, founder, r);
        benchmark::DoNotOptimize(genetics::evaluatePopulation(table, 0, 3, r));
        const int selected[] = {5, 3, 1};
        for (int g = 1; g <= 3; ++g) {
            genetics::breedOffspring(table, g, firstSlots(selected[g - 1]), nullptr, r);
            benchmark::DoNotOptimize(genetics::evaluatePopulation(table, g, 3, r));
        }
        genetics::breedHybrids(table, firstSlots(2), r);
        benchmark::DoNotOptimize(genetics::evaluatePopulation(table, 4, 3, r));
        table.releaseAll();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_WholeGameBreeding(benchmark::State& state) {
    wholeGameBreeding(state, false);
}
BENCHMARK(BM_WholeGameBreeding);

void BM_WholeGameBreedingRecorded(benchmark::State& state) {
    wholeGameBreeding(state, true);
}
BENCHMARK(BM_WholeGameBreedingRecorded);

}  // namespace
