// SPDX-License-Identifier: GPL-3.0-or-later
#include "genetics/phenotype_reasons.h"

#include "genetics/locus_rules.h"

namespace genetics {

namespace {

// Keeps where each locus rule found something, for showing the reasons.
struct ReasonCollector {
    PhenotypeReasons& r;

    void length(int n, int l, LengthRule rule, double amount) {
        r.lengths.push_back({n, l, rule, amount});
    }
    void redAllele(int n, int l, int half) { r.redAlleles.push_back({n, l, half}); }
    void yellowPair(int n, int) { r.yellowPairs.push_back(n); }
    void defectAllele(int n, int l, int half) { r.defectAlleles.push_back({n, l, half}); }
};

}  // namespace

PhenotypeReasons explainPhenotype(const Plant& plant, int level) {
    PhenotypeReasons r;
    r.yellowCounts = level == 2 || level == 3;
    visitLocusRules(plant, level, ReasonCollector{r});
    // Summed in the order evaluatePlant sums, so the rounding is the same.
    for (const LengthContribution& c : r.lengths) {
        r.lengthSum += c.amount;
    }
    r.colour = flowerColourFor(!r.redAlleles.empty(), !r.yellowPairs.empty());
    r.lengthBeforeNoise = lengthBeforeNoiseFor(r.lengthSum);
    r.defectCost = defectCostFor(static_cast<std::int32_t>(r.defectAlleles.size()));
    r.expectedLength = r.lengthBeforeNoise - r.defectCost;
    return r;
}

}  // namespace genetics
