// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "game/game_history.h"

namespace game {

// One field of a CSV record (RFC 4180): as it stands, or between double quotes, with each
// quote doubled, when it holds a comma, a quote, a carriage return or a line feed.
std::string csvField(std::string_view text);

// Every plant of every recorded generation as CSV text (RFC 4180: CRLF after each record),
// UTF-8. A header record names the columns:
//   generation, slot, name, parents, selected, length, colour, defects,
//   then one column per locus, "chromosome c at p cM", holding "first/second" allele names.
// parents: "founder" for generation 0; the one parent of a selfed plant; "A x B" for a hybrid
// of A and B (the giver of the first half first). selected: "yes" for the plants chosen to
// breed the next generation, otherwise "no". colour: green, red, yellow or orange. The column
// names and values are data, the same in every language.
std::string gameCsv(const GameHistory& history);

}  // namespace game
