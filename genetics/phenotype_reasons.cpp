#include "genetics/phenotype_reasons.h"

#include <algorithm>

namespace genetics {

PhenotypeReasons explainPhenotype(const Plant& plant, int level) {
    PhenotypeReasons r;
    r.yellowCounts = level == 2 || level == 3;
    const int pairs = std::clamp(plant.firstHalf.chromosomeCount, 0, kMaxChromosomes);
    for (int n = 1; n <= pairs; ++n) {
        const Chromosome& first = plant.firstHalf.chromosomes[n];
        const Chromosome& second = plant.secondHalf.chromosomes[n];
        const int slots = std::clamp(first.locusCount, 0, kMaxLoci);
        for (int l = 1; l <= slots; ++l) {
            const Locus& x = first.loci[l];
            const Locus& y = second.loci[l];
            if (x.kind == kLengthDominant || y.kind == kLengthDominant) {
                r.lengths.push_back(
                    {n, l, LengthContribution::Rule::Dominant, 2.0 * std::max(x.effect, y.effect)});
            }
            if (x.kind == kLengthRecessive && y.kind == kLengthRecessive) {
                r.lengths.push_back({n, l, LengthContribution::Rule::Recessive, y.effect});
            }
            if (x.kind == kColour) {
                if (x.name == "R") {
                    r.redAlleles.push_back({n, l, 0});
                }
                if (y.name == "R") {
                    r.redAlleles.push_back({n, l, 1});
                }
                if (r.yellowCounts && x.name == "y" && y.name == "y") {
                    r.yellowPairs.push_back(n);
                }
            }
            if (level == 3 && x.kind == kDefect) {
                if (x.name == "G") {
                    r.defectAlleles.push_back({n, l, 0});
                }
                if (y.name == "G") {
                    r.defectAlleles.push_back({n, l, 1});
                }
            }
        }
    }
    // Summed in the order evaluatePlant sums, so the rounding is the same.
    for (const LengthContribution& c : r.lengths) {
        r.lengthSum += c.amount;
    }
    const bool red = !r.redAlleles.empty();
    const bool yellow = !r.yellowPairs.empty();
    r.colour = red && yellow ? FlowerColour::Orange
               : red         ? FlowerColour::Red
               : yellow      ? FlowerColour::Yellow
                             : FlowerColour::Green;
    r.lengthBeforeNoise = roundHalfEven(r.lengthSum * 8.0 + 100.0);
    r.defectCost = 10 * static_cast<std::int32_t>(r.defectAlleles.size());
    r.expectedLength = r.lengthBeforeNoise - r.defectCost;
    return r;
}

}  // namespace genetics
