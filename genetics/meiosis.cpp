#include "genetics/meiosis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace genetics {
namespace {

double haldane(double distance) { return 0.5 * (1.0 - std::exp(-0.02 * distance)); }

// Map positions are whole centimorgans, so the walk's distances are integers; the fractions for
// the usual range are computed once, with the same expression as for any other distance.
constexpr int kTabledDistance = 1000;

const std::array<double, 2 * kTabledDistance + 1>& fractionTable() {
    static const auto table = [] {
        std::array<double, 2 * kTabledDistance + 1> t{};
        for (int d = -kTabledDistance; d <= kTabledDistance; ++d) {
            t[static_cast<std::size_t>(d + kTabledDistance)] = haldane(d);
        }
        return t;
    }();
    return table;
}

double fractionForWholeDistance(long long distance) {
    if (distance >= -kTabledDistance && distance <= kTabledDistance) {
        return fractionTable()[static_cast<std::size_t>(distance + kTabledDistance)];
    }
    return haldane(static_cast<double>(distance));
}

int usedSlots(const Chromosome& c) { return std::clamp(c.locusCount, 0, kMaxLoci); }

}  // namespace

double recombinationFraction(double distance) { return haldane(distance); }

Chromosome recombineChromosomePair(const Chromosome& a, const Chromosome& b, RandomSource& random) {
    Chromosome result;
    int strand = random.uniformInt(2);  // 0: start on a, 1: start on b
    result.name = a.name;

    const int countA = usedSlots(a);
    const int countB = usedSlots(b);
    if (countA == 0 || countB == 0) {
        return result;  // nothing to walk; unused slots are never read
    }

    int ia = 1;
    int ib = 1;
    int k = 1;
    for (;;) {
        result.loci[k] = strand == 0 ? a.loci[ia] : b.loci[ib];
        result.locusCount = k;
        ++k;

        // Move the other strand past every locus at or before the copied one, but never past
        // its own last locus; the distance keeps its sign.
        long long distance;
        if (strand == 0) {
            while (b.loci[ib].position <= a.loci[ia].position && ib < countB) {
                ++ib;
            }
            distance = static_cast<long long>(b.loci[ib].position) - a.loci[ia].position;
            ++ia;
        } else {
            while (a.loci[ia].position <= b.loci[ib].position && ia < countA) {
                ++ia;
            }
            distance = static_cast<long long>(a.loci[ia].position) - b.loci[ib].position;
            ++ib;
        }

        if (random.uniformReal() < fractionForWholeDistance(distance)) {
            strand = 1 - strand;
        }
        // A walk over homologs with different positions could find more loci than a
        // chromosome holds; it ends when the result is full.
        if (ia > countA || ib > countB || k > kMaxLoci) {
            return result;
        }
    }
}

Genome makeGamete(const Plant& plant, RandomSource& random) {
    Genome gamete;
    const int pairs = std::clamp(plant.firstHalf.chromosomeCount, 0, kMaxChromosomes);
    for (int n = 1; n <= pairs; ++n) {
        gamete.chromosomes[n] = recombineChromosomePair(plant.firstHalf.chromosomes[n],
                                                        plant.secondHalf.chromosomes[n], random);
        gamete.chromosomeCount = n;
    }
    return gamete;
}

}  // namespace genetics
