// SPDX-License-Identifier: GPL-3.0-or-later
#include "genetics/meiosis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace genetics {
namespace {

double haldane(double distance) {
    return 0.5 * (1.0 - std::exp(-0.02 * distance));
}

// Map positions are whole centimorgans, so the walk's distances are integers; the fractions for
// the usual range are computed once, on first use (so also for a gamete made while another
// file's statics are being initialised), with the same expression as for any other distance.
constexpr int kTabledDistance = 1000;

std::array<double, 2 * kTabledDistance + 1> makeFractionTable() {
    std::array<double, 2 * kTabledDistance + 1> t{};
    for (int d = -kTabledDistance; d <= kTabledDistance; ++d) {
        t[static_cast<std::size_t>(d + kTabledDistance)] = haldane(d);
    }
    return t;
}

const std::array<double, 2 * kTabledDistance + 1>& fractionTable() {
    static const std::array<double, 2 * kTabledDistance + 1> table = makeFractionTable();
    return table;
}

double fractionForWholeDistance(long long distance) {
    if (distance >= -kTabledDistance && distance <= kTabledDistance) {
        return fractionTable()[static_cast<std::size_t>(distance + kTabledDistance)];
    }
    return haldane(static_cast<double>(distance));
}

int usedSlots(const Chromosome& c) {
    return std::clamp(c.locusCount, 0, kMaxLoci);
}

// True when the walk over a and b takes slot l of one homolog for every slot l: both list the
// same positions, and every step but the last goes forward along the map. Then the other strand
// always stops at the next slot, and the distance is that between consecutive slots.
bool walksSlotBySlot(const Chromosome& a, const Chromosome& b, int count) {
    if (usedSlots(b) != count) {
        return false;
    }
    for (int l = 1; l <= count; ++l) {
        if (a.loci[l].position != b.loci[l].position) {
            return false;
        }
    }
    for (int l = 1; l + 2 <= count; ++l) {
        if (a.loci[l + 1].position <= a.loci[l].position) {
            return false;
        }
    }
    return true;
}

// Writes a walk's record when there is one; the walk itself never reads it. The walk is compiled
// twice over, with and without a record, so the walk without one carries no test of it.
template <bool kRecording>
struct WalkRecorder {
    ChromosomeRecord* record;

    void copied(int k, int strand, int slot) {
        if constexpr (kRecording) {
            record->origins[k] = {static_cast<std::int8_t>(strand), static_cast<std::int8_t>(slot)};
            record->locusCount = k;
        }
    }
    void drew(int k, bool switched) {
        if constexpr (kRecording) {
            record->switchedAfter[k] = switched;
        }
    }
};

// The same walk for homologs that walk slot by slot: the draws are the same, one real per slot.
template <bool kRecording>
void recombineSlotBySlot(Chromosome& result, const Chromosome& a, const Chromosome& b, int count,
                         int strand, RandomSource& random, WalkRecorder<kRecording> recorder) {
    const Chromosome* strands[2] = {&a, &b};
    for (int l = 1; l <= count; ++l) {
        result.loci[l] = strands[strand]->loci[l];
        recorder.copied(l, strand, l);
        const long long distance =
            l < count ? static_cast<long long>(a.loci[l + 1].position) - a.loci[l].position : 0;
        const int switched = random.uniformReal() < fractionForWholeDistance(distance) ? 1 : 0;
        recorder.drew(l, switched != 0);
        strand ^= switched;
    }
    result.locusCount = count;
}

// The walk, writing into result, which must be an empty chromosome.
template <bool kRecording>
void recombineInto(Chromosome& result, const Chromosome& a, const Chromosome& b,
                   RandomSource& random, WalkRecorder<kRecording> recorder) {
    int strand = random.uniformInt(2);  // 0: start on a, 1: start on b
    result.name = a.name;

    const int countA = usedSlots(a);
    const int countB = usedSlots(b);
    if (countA == 0 || countB == 0) {
        return;  // nothing to walk; unused slots are never read
    }
    if (walksSlotBySlot(a, b, countA)) {
        recombineSlotBySlot(result, a, b, countA, strand, random, recorder);
        return;
    }

    // Strand 0 is a, strand 1 is b; each has its current slot.
    const Chromosome* strands[2] = {&a, &b};
    const int counts[2] = {countA, countB};
    int current[2] = {1, 1};
    int k = 1;
    for (;;) {
        const int other = 1 - strand;
        const Locus& copied = strands[strand]->loci[current[strand]];
        result.loci[k] = copied;
        result.locusCount = k;
        recorder.copied(k, strand, current[strand]);

        // Move the other strand past every locus at or before the copied one, but never past
        // its own last locus; the distance keeps its sign.
        const Chromosome& otherStrand = *strands[other];
        int& next = current[other];
        while (otherStrand.loci[next].position <= copied.position && next < counts[other]) {
            ++next;
        }
        const long long distance =
            static_cast<long long>(otherStrand.loci[next].position) - copied.position;
        ++current[strand];

        const int switched = random.uniformReal() < fractionForWholeDistance(distance) ? 1 : 0;
        recorder.drew(k, switched != 0);
        strand ^= switched;
        ++k;

        // A walk over homologs with different positions could find more loci than a
        // chromosome holds; it ends when the result is full.
        if (current[0] > countA || current[1] > countB || k > kMaxLoci) {
            return;
        }
    }
}

template <bool kRecording>
Genome gameteOf(const Plant& plant, RandomSource& random, GameteRecord* record) {
    Genome gamete;
    const int pairs = std::clamp(plant.firstHalf.chromosomeCount, 0, kMaxChromosomes);
    for (int n = 1; n <= pairs; ++n) {
        ChromosomeRecord* chromosomeRecord = nullptr;
        if constexpr (kRecording) {
            chromosomeRecord = &record->chromosomes[n];
            *chromosomeRecord = ChromosomeRecord{};
            record->chromosomeCount = n;
        }
        recombineInto(gamete.chromosomes[n], plant.firstHalf.chromosomes[n],
                      plant.secondHalf.chromosomes[n], random,
                      WalkRecorder<kRecording>{chromosomeRecord});
        gamete.chromosomeCount = n;
    }
    return gamete;
}

}  // namespace

double recombinationFraction(double distance) {
    return haldane(distance);
}

Chromosome recombineChromosomePair(const Chromosome& a, const Chromosome& b, RandomSource& random) {
    Chromosome result;
    recombineInto(result, a, b, random, WalkRecorder<false>{nullptr});
    return result;
}

Genome makeGamete(const Plant& plant, RandomSource& random, GameteRecord* record) {
    if (record == nullptr) {
        return gameteOf<false>(plant, random, nullptr);
    }
    *record = GameteRecord{};
    return gameteOf<true>(plant, random, record);
}

}  // namespace genetics
