// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game_csv.h"

namespace game {
namespace {

// Values outside the four colours give an empty cell.
const char* colourName(genetics::FlowerColour colour) {
    switch (colour) {
        case genetics::FlowerColour::Green:
            return "green";
        case genetics::FlowerColour::Red:
            return "red";
        case genetics::FlowerColour::Yellow:
            return "yellow";
        case genetics::FlowerColour::Orange:
            return "orange";
    }
    return "";
}

// Fields are joined by commas, each quoted by csvField when it needs it, and every record ends
// with CR LF.
void appendRecord(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += csvField(fields[i]);
    }
    out += "\r\n";
}

std::string parentNames(const std::vector<GenerationRecord>& generations,
                        const genetics::Parents& parents) {
    // A missing place means a founder. A place whose generation is not in the history gives "?",
    // otherwise the name of the plant in that generation's slot.
    const auto nameAt = [&](const std::optional<genetics::PlantPlace>& place) -> std::string {
        if (!place) {
            return "founder";
        }
        for (const GenerationRecord& record : generations) {
            if (record.generation == place->generation) {
                return std::string(record.plants[place->slot].name());
            }
        }
        return "?";
    };
    const std::string first = nameAt(parents.firstHalf);
    const std::string second = nameAt(parents.secondHalf);
    // When both halves come from the same place, the name appears once; otherwise the cell reads
    // "first x second".
    return parents.firstHalf == parents.secondHalf ? first : first + " x " + second;
}

}  // namespace

// Quotes only fields holding a comma, quote, CR or LF, and doubles each quote inside: a"b becomes
// "a""b", while plain text passes unchanged.
std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    quoted += '"';
    return quoted;
}

std::string gameCsv(const GameHistory& history) {
    const std::vector<GenerationRecord>& generations = history.generations();
    std::vector<std::string> header = {"generation", "slot",   "name",   "parents",
                                       "selected",   "length", "colour", "defects"};
    // The loci as the first plant lists them; every plant of a game has the same layout.
    const genetics::Plant* layout = generations.empty() ? nullptr : &generations.front().plants[1];
    if (layout != nullptr) {
        for (int c = 1; c <= layout->firstHalf.chromosomeCount; ++c) {
            const genetics::Chromosome& chromosome = layout->firstHalf.chromosomes[c];
            for (int l = 1; l <= chromosome.locusCount; ++l) {
                header.push_back("chromosome " + std::to_string(c) + " at " +
                                 std::to_string(chromosome.loci[l].position) + " cM");
            }
        }
    }
    std::string out;
    appendRecord(out, header);
    for (const GenerationRecord& record : generations) {
        for (int slot = 1; slot <= genetics::kFieldSlots; ++slot) {
            const genetics::Plant& plant = record.plants[slot];
            const genetics::PlantResult& result = record.results[slot];
            // Each generation adds 20 rows, one per slot, in slot order.
            std::vector<std::string> fields = {std::to_string(record.generation),
                                               std::to_string(slot),
                                               std::string(plant.name()),
                                               parentNames(generations, record.parents[slot]),
                                               record.selected[slot] ? "yes" : "no",
                                               std::to_string(result.length),
                                               colourName(result.colour),
                                               std::to_string(result.defects)};
            // The loop body runs only when generations is non-empty, so layout is set here; every
            // row takes the same columns as the header.
            for (int c = 1; c <= layout->firstHalf.chromosomeCount; ++c) {
                const int loci = layout->firstHalf.chromosomes[c].locusCount;
                for (int l = 1; l <= loci; ++l) {
                    // A half with fewer chromosomes or loci than the layout gives an empty allele,
                    // so the row keeps the header's column count.
                    const auto allele = [&](const genetics::Genome& half) -> std::string {
                        if (c > half.chromosomeCount || l > half.chromosomes[c].locusCount) {
                            return "";
                        }
                        return half.chromosomes[c].loci[l].name.str();
                    };
                    // The cell holds both halves' alleles at this locus, joined as "first/second".
                    fields.push_back(allele(plant.firstHalf) + "/" + allele(plant.secondHalf));
                }
            }
            appendRecord(out, fields);
        }
    }
    return out;
}

}  // namespace game
