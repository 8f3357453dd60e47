// SPDX-License-Identifier: GPL-3.0-or-later
#include "genetics/founder.h"

namespace genetics {
namespace {

// Builds one locus from its parts; effect is 0 unless it is given.
Locus locus(const char* name, char kind, std::int32_t position, double effect = 0.0) {
    Locus l;
    l.name = name;
    l.kind = kind;
    l.position = position;
    l.effect = effect;
    return l;
}

// Fills slots from 1 in the order given and sets locusCount to how many loci there are. Slot 0 is
// left untouched, as are slots past the count.
void setChromosome(Genome& half, int n, std::initializer_list<Locus> loci) {
    Chromosome& c = half.chromosomes[n];
    int slot = 0;
    for (const Locus& l : loci) {
        c.loci[++slot] = l;
    }
    c.locusCount = slot;
}

}  // namespace

Plant buildFounderPlant() {
    Plant p;
    Genome& a = p.firstHalf;
    Genome& b = p.secondHalf;
    a.chromosomeCount = kMaxChromosomes;
    b.chromosomeCount = kMaxChromosomes;

    // For each pair, the two halves list their loci at the same positions, slot for slot. This
    // lets meiosis take its slot-by-slot walk for these pairs.
    setChromosome(a, 1,
                  {locus("plus", 'Q', 20, 2.0), locus("r", 'k', 70), locus("dummy", 'q', 80, 0.0)});
    setChromosome(a, 2,
                  {locus("plus", 'Q', 20, 1.0), locus("Y", 'k', 35), locus("dummy", 'q', 80, 0.0)});
    setChromosome(a, 3,
                  {locus("plus", 'Q', 20, 1.0), locus("G", 'g', 90), locus("dummy", 'q', 80, 0.0)});
    setChromosome(a, 4, {locus("plus", 'Q', 40, 1.0), locus("dummy", 'q', 80, 0.0)});
    setChromosome(a, 5, {locus("plus", 'Q', 40, 1.0), locus("dummy", 'q', 80, 0.0)});

    setChromosome(b, 1,
                  {locus("dummy", 'q', 20, 0.0), locus("R", 'k', 70), locus("min", 'Q', 80, -1.0)});
    setChromosome(b, 2,
                  {locus("dummy", 'q', 20, 0.0), locus("y", 'k', 35), locus("min", 'Q', 80, -1.0)});
    // Slot 2 here is the place that kStartDefectChromosome and kStartDefectSlot name, so the start
    // population's second halves keep a "g" there.
    setChromosome(b, 3,
                  {locus("dummy", 'q', 20, 0.0), locus("g", 'g', 90), locus("min", 'Q', 80, -1.0)});
    setChromosome(b, 4, {locus("dummy", 'q', 40, 0.0), locus("min", 'Q', 80, -1.0)});
    setChromosome(b, 5, {locus("dummy", 'q', 40, 0.0), locus("min", 'Q', 80, -1.0)});
    return p;
}

}  // namespace genetics
