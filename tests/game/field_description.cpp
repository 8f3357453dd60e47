// SPDX-License-Identifier: GPL-3.0-or-later
#include "field_description.h"

#include <sstream>

#include "support/colour_letter.h"

namespace game_testing {

// Slots 1 to 20 are read; plantResults() is indexed from 1. The name comes from the given
// generation, but the results are the session's current ones. No space follows slot 20.
std::string describeField(const game::GameSession& session, int generation) {
    std::ostringstream out;
    for (int s = 1; s <= 20; ++s) {
        const genetics::PlantResult& r = session.plantResults()[s];
        out << session.populations().at(generation, s).name() << ":" << r.length
            << testing_support::colourLetter(r.colour) << (r.defects > 0 ? "*" : "")
            << (s < 20 ? " " : "");
    }
    return out.str();
}

}  // namespace game_testing
