// SPDX-License-Identifier: GPL-3.0-or-later
// The export of a game: RFC 4180 text that a CSV reader turns back into the plants the session
// holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "breeder_picks.h"
#include "fake_score_board.h"
#include "game/game_csv.h"
#include "game/game_session.h"
#include "genetics/founder.h"
#include "genetics/seeded_random.h"
#include "recording_front_end.h"
#include "session_fixture.h"

namespace game_testing {
namespace {

using game_testing::tallestInFlower;

using Record = std::vector<std::string>;

// A strict RFC 4180 reader: records end in CRLF, a quoted field may hold commas, CR, LF and
// doubled quotes. Anything else fails the test.
std::vector<Record> readCsv(const std::string& text) {
    // fieldStarted is true once a field has any character or a closed quote. A quote is therefore
    // taken as an opening quote only at the very start of a field.
    std::vector<Record> records;
    Record record;
    std::string field;
    std::size_t i = 0;
    bool fieldStarted = false;
    while (i < text.size()) {
        const char c = text[i];
        if (!fieldStarted && c == '"') {
            ++i;
            while (true) {
                if (i >= text.size()) {
                    ADD_FAILURE() << "unterminated quoted field";
                    return records;
                }
                // Inside quotes, a doubled quote appends one quote character; a single quote
                // closes the field.
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            fieldStarted = true;
            // Only a comma, a CR or the end of the text may follow a closing quote, so "a"b fails
            // here.
            if (i < text.size() && text[i] != ',' && text[i] != '\r') {
                ADD_FAILURE() << "text after a closing quote at " << i;
                return records;
            }
            // The quoted field is not stored yet; the comma or CRLF branch that follows pushes it.
            continue;
        }
        // A comma ends the field. Two commas in a row store an empty field.
        if (c == ',') {
            record.push_back(field);
            field.clear();
            fieldStarted = false;
            ++i;
        } else if (c == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n') {
                ADD_FAILURE() << "a CR not followed by LF at " << i;
                return records;
            }
            record.push_back(field);
            records.push_back(record);
            record.clear();
            field.clear();
            fieldStarted = false;
            i += 2;
        } else if (c == '"' || c == '\n') {
            ADD_FAILURE() << "a bare quote or LF at " << i;
            return records;
        } else {
            field += c;
            fieldStarted = true;
            ++i;
        }
    }
    // The text must end right after a CRLF. Empty text gives no records and passes.
    EXPECT_TRUE(record.empty() && field.empty()) << "the last record lacks its CRLF";
    return records;
}

// Only fields holding a comma, quote, CR or LF get quoted, with each inner quote doubled. An empty
// field stays empty, and UTF-8 bytes pass untouched. Each field, ended with CRLF, must read back
// as one record holding just the original text.
TEST(GameCsv, FieldsAreQuotedOnlyWhereRfc4180NeedsIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"R182", "R182"},
        {"", ""},
        {"chromosome 1, 20 cM", "\"chromosome 1, 20 cM\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"gr\xC3\xBCn", "gr\xC3\xBCn"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(game::csvField(text), expected) << text;
        EXPECT_EQ(readCsv(game::csvField(text) + "\r\n"), (std::vector<Record>{{text}}));
    }
}

// Indexed by the enum's value, in the order green, red, yellow, orange.
std::string colourName(genetics::FlowerColour c) {
    const char* names[] = {"green", "red", "yellow", "orange"};
    return names[static_cast<int>(c)];
}

// Gives "first/second": the locus names at chromosome c, locus l, from the plant's two halves.
std::string genotype(const genetics::Plant& plant, int c, int l) {
    return plant.firstHalf.chromosomes[c].loci[l].name.str() + "/" +
           plant.secondHalf.chromosomes[c].loci[l].name.str();
}

// Plays a level-3 game from seed 20261212 through four advances, keeping 3, 2, 2 and 2 plants
// chosen by tallestInFlower. toggleSelection takes the slot's x position, 25 pixels per slot.
TEST(GameCsv, AWholeGameReadsBackAsThePlantsTheSessionHolds) {
    const shell::LanguageTable language = numberedLines();
    RecordingFrontEnd ui;
    FakeScoreBoard board;
    genetics::SeededRandom random(20261212);
    const genetics::Plant founder = genetics::buildFounderPlant();
    game::GameSession session(ui, language, board, random, founder, game::NumberFormat("."));
    session.startUp();
    session.chooseLevel(3);
    session.startGame();
    std::vector<std::vector<int>> kept;
    for (const std::size_t keep : {3u, 2u, 2u, 2u}) {
        kept.push_back(tallestInFlower(session, keep));
        for (const int slot : kept.back()) {
            session.toggleSelection(25 * slot);
        }
        session.advanceGeneration();
    }
    ASSERT_EQ(session.generation(), 5) << "the game reached its end, with every plant held";

    const std::vector<Record> rows = readCsv(game::gameCsv(session.history()));
    // One header row, then 20 rows for each of generations 0 to 4.
    ASSERT_EQ(rows.size(), 1u + 5 * 20);
    const Record& header = rows[0];
    // Eight fixed columns, then 13 genotype columns, one per locus. Column 8 is the first locus
    // and column 20 the last.
    ASSERT_EQ(header.size(), 8u + 13);
    EXPECT_EQ(Record(header.begin(), header.begin() + 8),
              (Record{"generation", "slot", "name", "parents", "selected", "length", "colour",
                      "defects"}));
    EXPECT_EQ(header[8], "chromosome 1 at 20 cM");
    EXPECT_EQ(header[20], "chromosome 5 at 80 cM");

    const auto& generations = session.history().generations();
    ASSERT_EQ(generations.size(), 5u);
    for (int g = 0; g <= 4; ++g) {
        for (int slot = 1; slot <= 20; ++slot) {
            SCOPED_TRACE("generation " + std::to_string(g) + " slot " + std::to_string(slot));
            // Header first, then rows in generation order: generation 2, slot 3 is row 1 + 40 + 2
            // = 43.
            const Record& row = rows[static_cast<std::size_t>(1 + g * 20 + slot - 1)];
            ASSERT_EQ(row.size(), header.size());
            const genetics::Plant& plant = session.populations().at(g, slot);
            EXPECT_EQ(row[0], std::to_string(g));
            EXPECT_EQ(row[1], std::to_string(slot));
            EXPECT_EQ(row[2], plant.name());
            const genetics::Parents& parents = session.populations().parentsAt(g, slot);
            // Generation 0 names the founder. Generations 1 to 3 name the previous generation's
            // plant at the first half's slot. The hybrids of generation 4 name both parents from
            // generation 3, joined by " x ".
            if (g == 0) {
                EXPECT_EQ(row[3], "founder");
            } else if (g < 4) {
                EXPECT_EQ(row[3], session.populations().at(g - 1, parents.firstHalf->slot).name());
            } else {
                EXPECT_EQ(
                    row[3],
                    std::string(session.populations().at(3, parents.firstHalf->slot).name()) +
                        " x " +
                        std::string(session.populations().at(3, parents.secondHalf->slot).name()));
            }
            // Generation 4 is never selected from, so all its rows read "no".
            const bool wasKept = g < 4 && std::count(kept[static_cast<std::size_t>(g)].begin(),
                                                     kept[static_cast<std::size_t>(g)].end(), slot);
            EXPECT_EQ(row[4], wasKept ? "yes" : "no");
            const genetics::PlantResult& result =
                generations[static_cast<std::size_t>(g)].results[slot];
            EXPECT_EQ(row[5], std::to_string(result.length));
            EXPECT_EQ(row[6], colourName(result.colour));
            EXPECT_EQ(row[7], std::to_string(result.defects));
            // Genotype columns run chromosome by chromosome, then locus by locus, each chromosome
            // taking as many columns as its first half's locusCount.
            std::size_t column = 8;
            for (int c = 1; c <= 5; ++c) {
                for (int l = 1; l <= plant.firstHalf.chromosomes[c].locusCount; ++l) {
                    EXPECT_EQ(row[column++], genotype(plant, c, l));
                }
            }
        }
    }
    // The hybrids' results are what the session shows on the field.
    EXPECT_EQ(generations[4].results, session.plantResults());
}

// With no game, only the eight fixed columns appear; no chromosome columns and no rows follow.
TEST(GameCsv, NoGameIsAHeaderAlone) {
    const game::GameHistory empty;
    EXPECT_EQ(game::gameCsv(empty),
              "generation,slot,name,parents,selected,length,colour,defects\r\n");
}

}  // namespace
}  // namespace game_testing
